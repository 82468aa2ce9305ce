# Configures and builds the fuzz targets with clang.
# -DSOURCE_DIR -DBINARY_DIR -DPROJECT_ROOT -DCXX -DGENERATOR -DMAKE_PROGRAM
set(configure_args -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" "-DKINETROPE_ROOT=${PROJECT_ROOT}" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if(MAKE_PROGRAM)
    list(APPEND configure_args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" ${configure_args} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the fuzz targets failed: ${result}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" -j 2 RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the fuzz targets failed: ${result}")
endif()
