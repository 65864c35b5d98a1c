#!/usr/bin/env bash
# Builds and runs every test through CTest: the Release tree first, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the concurrency, DSP and AAX library
# tests under ThreadSanitizer, then the engine tests under the real-time sanitizer. Display tests
# run under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

# Each tree's tests run in a session of their own, and the run fails when they leave a process
# running (scripts/run-leaving-no-process.sh).
run_ctest() {
    local dir=$1; shift
    (cd "$dir" && ../scripts/run-leaving-no-process.sh \
        xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j"${TEST_JOBS:-4}" --timeout 600 "$@")
}

scripts/build.sh build Release
run_ctest build

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_odr_violation=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
scripts/build.sh build-asan RelWithDebInfo -DLUTORA_SANITIZE=address,undefined
run_ctest build-asan

# ThreadSanitizer: only the programs whose tests run threads against the audio path, the AAX
# library's packet dispatch driven from two threads, the AAX plug-in in the test host (chunk calls
# from two threads among them) and the plug-in scanner's threads.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
scripts/build.sh build-tsan RelWithDebInfo -DLUTORA_SANITIZE=thread -- concurrency_tests dsp_tests aax_tests acfhost_tests lutora-acfhost hosting_tests
run_ctest build-tsan -L 'concurrency|dsp|aax|acfhost|scanner'

# Real-time sanitizer (Debian's clang 22): the engine tests with processBlock declared
# non-blocking, so any allocation, lock or system call inside it, in steady state, under
# automation from the audio thread or while it takes up a new impulse response, fails the run.
export RTSAN_OPTIONS="halt_on_error=1:external_symbolizer_path=/usr/lib/llvm-22/bin/llvm-symbolizer"
scripts/build.sh build-rtsan RelWithDebInfo -DLUTORA_SANITIZE=realtime \
    -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 -- engine_tests
(cd build-rtsan && ../scripts/run-leaving-no-process.sh ctest --output-on-failure -j"${TEST_JOBS:-4}" --timeout 600 -L engine)
