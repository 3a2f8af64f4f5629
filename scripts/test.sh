#!/bin/sh
# Installs what is missing, checks the formatting, builds everything and runs every test headless:
# once as built for users, once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/check-format.sh

JOBS=$(nproc 2>/dev/null || echo 4)
export QT_QPA_PLATFORM=offscreen

BUILD_DIR=${VARNO_BUILD_DIR:-build}
# The benchmarks are built here too (not run: they are run by hand), so that none of them falls behind the code.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNO_WERROR=ON -DVARNO_BUILD_TESTS=ON \
    -DVARNO_BUILD_BENCH=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300

if [ "${VARNO_SKIP_SANITIZE:-0}" != "1" ]; then
    SAN_DIR=${VARNO_SANITIZE_BUILD_DIR:-build-sanitize}
    cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNO_WERROR=ON -DVARNO_BUILD_TESTS=ON \
        -DVARNO_SANITIZE=ON
    cmake --build "$SAN_DIR" -j "$JOBS"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$SAN_DIR" --output-on-failure -j "$JOBS" --timeout 600
fi

# The messaging client's threads once more under ThreadSanitizer: only the messaging tests and what
# they link are built for it. Qt and GLib are not built with the checker; scripts/tsan.supp says why
# their insides are left out.
if [ "${VARNO_SKIP_TSAN:-0}" != "1" ]; then
    TSAN_DIR=${VARNO_TSAN_BUILD_DIR:-build-tsan}
    cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNO_WERROR=ON -DVARNO_BUILD_TESTS=ON \
        -DVARNO_TSAN=ON
    cmake --build "$TSAN_DIR" -j "$JOBS" --target messaging_tests
    TSAN_OPTIONS=suppressions=$(pwd)/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1 \
        "$TSAN_DIR/tests/messaging_tests" --gtest_brief=1
fi
