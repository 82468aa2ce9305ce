# Validates the AppStream metadata strictly. The only findings allowed are
# those the fixed application id forces: its domain part is not a known
# top-level domain (cid-maybe-not-rdns) and it holds capitals
# (cid-contains-uppercase-letter). Anything else fails.
# Usage: cmake -DAPPSTREAMCLI=<path> -DMETAINFO=<file> -P CheckMetainfo.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed cid-maybe-not-rdns cid-contains-uppercase-letter)
execute_process(
    COMMAND ${APPSTREAMCLI} validate --no-net --strict --pedantic ${METAINFO}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
string(REGEX MATCHALL "(^|\n)[EWIP]: [^\n]*" findings "${output}")
set(unexpected "")
foreach(finding IN LISTS findings)
    string(STRIP "${finding}" finding)
    string(REGEX MATCH "^[EWIP]: [^ ]+ ([^ ]+)" _ "${finding}")
    if(NOT CMAKE_MATCH_1 IN_LIST allowed)
        string(APPEND unexpected "  ${finding}\n")
    endif()
endforeach()
if(unexpected)
    message(FATAL_ERROR "AppStream findings beyond those of the fixed id:\n${unexpected}")
endif()
if(NOT result EQUAL 0 AND NOT findings)
    message(FATAL_ERROR "appstreamcli failed without findings:\n${output}")
endif()
message(STATUS "Valid apart from the fixed id's findings: ${findings}")
