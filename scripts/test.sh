#!/bin/sh
# Installs what is missing, builds everything and runs every test, headless.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR=${VARNO_BUILD_DIR:-build}
JOBS=$(nproc 2>/dev/null || echo 4)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNO_WERROR=ON -DVARNO_BUILD_TESTS=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300
