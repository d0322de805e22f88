#!/usr/bin/env bash
# Builds everything but the benchmarks under the address and undefined-behaviour sanitizers,
# with the standard library's own checks, into build-sanitize/ and runs every test there:
#
#   bash scripts/sanitize.sh
#
# Takes about three times as long as scripts/test.sh. Ends with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# -O1 keeps the run fast; at that level the compiler loses track of some values and warns of
# uninitialised reads and cut formats that cannot happen, so those two warnings are off here.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
flags+=" -D_GLIBCXX_ASSERTIONS -Wno-maybe-uninitialized -Wno-format-truncation"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOPRANA_WITH_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-sanitize -j "$(nproc)"
cd build-sanitize
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$(nproc)" --timeout 900
