# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a fuzz target for a while from a fresh copy of its reader's fixture files (FUZZER, SEEDS,
# SEED_REGEX, CORPUS, SECONDS). Any crash, leak, sanitizer report or input that runs out of time
# or memory fails the test; libFuzzer then saves the input in the working directory.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
file(COPY ${SEEDS}/ DESTINATION ${CORPUS} FILES_MATCHING REGEX "${SEED_REGEX}")
execute_process(
    COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=6144
            -close_fd_mask=3 -print_final_stats=1 ${CORPUS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result})")
endif()
