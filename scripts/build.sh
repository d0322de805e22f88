#!/usr/bin/env bash
# Configures and builds koprana into ./build (warnings are errors). Without arguments it builds
# everything (program, tests, benchmarks); with target names only those.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if (($# > 0)); then
    cmake --build build -j "$(nproc)" --target "$@"
else
    cmake --build build -j "$(nproc)"
fi
