# Runs one libFuzzer target for a bounded time; any crash, sanitizer report,
# leak or timeout fails the test.
# -DFUZZER -DCORPUS (working corpus, written to) -DSEEDS (;-list) -DSECONDS
# -DOPTIONS (;-list of further libFuzzer options, optional)
file(MAKE_DIRECTORY "${CORPUS}")
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=1:allocator_may_return_null=1")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/leak-suppressions.txt:print_suppressions=0")
execute_process(
    COMMAND "${FUZZER}" "-max_total_time=${SECONDS}" -timeout=10 -rss_limit_mb=2048
        -print_final_stats=1 ${OPTIONS} "${CORPUS}" ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a fault (exit ${result}); the input that caused it is named above")
endif()
