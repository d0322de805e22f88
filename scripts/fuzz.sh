#!/usr/bin/env bash
# Builds the fuzz targets with clang 16 (libFuzzer, address and undefined-behaviour sanitizers)
# into build-fuzz/ and runs them, each for the given seconds (default 300):
#
#   bash scripts/fuzz.sh [target] [seconds]
#
# The checked-in corpus (fuzz/corpus/<target>) seeds each run; what the fuzzer learns goes
# to build-fuzz/corpus/<target>. A failing input is written into fuzz/corpus/<target>, so the
# ordinary test run replays it from then on. Ends with status 1 when a target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang 16: the first to take structured bindings into lambdas, as the code does.
if ! command -v clang++-16 >/dev/null; then
    sudo=""
    [[ $(id -u) == 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq clang-16 libclang-rt-16-dev
fi
bash scripts/setup.sh

targets=(project_file settings_files xml_reply config_table line_answer bc_frames sat_file
    lcn_file zip_entries ftp_listing bc_file_index)
if [[ -n "${1:-}" ]]; then targets=("$1"); fi
seconds="${2:-300}"

CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKOPRANA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

failed=0
for t in "${targets[@]}"; do
    work="build-fuzz/corpus/$t"
    mkdir -p "$work"
    echo "== $t ($seconds s)"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="fuzz/corpus/$t/" "$work" "fuzz/corpus/$t" \
        2>&1 | tee "build-fuzz/$t.log" | grep -E "^(#[0-9]+ +DONE|stat::|==[0-9]+==ERROR|SUMMARY|fuzz rule)"; then
        :
    fi
    if grep -qE "^==[0-9]+==ERROR|fuzz rule broken|SUMMARY: (Address|Undefined|libFuzzer)" "build-fuzz/$t.log"; then
        echo "$t: FAILED (input in fuzz/corpus/$t/, log build-fuzz/$t.log)"
        failed=1
    fi
done
exit "$failed"
