# Fails when a program folder includes a window-system, Vulkan or shader
# compiler header directly: those belong behind platform/.
set(program_folders figure render app view frame doc res)
set(forbidden_pattern "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/|vulkan/|glslang/|SPIRV/|X11/|xcb/)")

set(violations "")
foreach(folder IN LISTS program_folders)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false
        "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.inc")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" lines REGEX "${forbidden_pattern}")
        foreach(line IN LISTS lines)
            file(RELATIVE_PATH rel "${ROOT}" "${source}")
            string(APPEND violations "  ${rel}: ${line}\n")
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Program folders include platform-only headers:\n${violations}")
endif()
message(STATUS "No program folder includes a Qt, Vulkan or glslang header.")
