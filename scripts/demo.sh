#!/bin/sh
# Installs what is missing, builds, starts the demo platform server and the client against it.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR=${VARNO_BUILD_DIR:-build}
JOBS=$(nproc 2>/dev/null || echo 4)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$JOBS" --target varno varno-demo-server
PORT=${VARNO_DEMO_PORT:-7890}
"$BUILD_DIR/tools/fakeplatform/varno-demo-server" --port "$PORT" &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT INT TERM
# The client keeps its folders (Data, Temp, Cache, ...) beside the executable.
"$BUILD_DIR/src/app/varno" --server "127.0.0.1:$PORT" --update-server "127.0.0.1:$PORT" "$@"
