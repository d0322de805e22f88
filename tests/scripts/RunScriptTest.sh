#!/usr/bin/env bash
# scripts/run.sh as a person starts it, with a stand-in for the program that records what it
# was given: --demo starts the simulator, points COM1 at its pseudo-terminal, and the simulator
# is gone once the program has ended. Arguments: the repository and the built simulator.
set -euo pipefail
repo="$1"
simulator="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The stand-in program: its environment, its arguments, and the simulator started beside it
# (a child of the same script, found through /proc so no extra tool is needed).
cat >"$work/program" <<'STAND_IN'
#!/usr/bin/env bash
out="$STAND_IN_OUT"
echo "${KOPRANA_COM1-unset}" >"$out/com1"
echo "$*" >"$out/args"
[[ -c "${KOPRANA_COM1-}" ]] && echo yes >"$out/pty_exists"
for stat in /proc/[0-9]*/stat; do
    read -r pid comm _ ppid _ <"$stat" 2>/dev/null || continue
    [[ "$ppid" == "$PPID" && "$comm" == "(koprana_simulat)" ]] && echo "$pid" >"$out/sim_pid"
done
exit 3
STAND_IN
chmod +x "$work/program"

export STAND_IN_OUT="$work"
export KOPRANA_NO_BUILD=1 KOPRANA_PROGRAM="$work/program" KOPRANA_SIMULATOR="$simulator"

# --demo
status=0
(unset KOPRANA_COM1; bash "$repo/scripts/run.sh" --demo /1 >"$work/log" 2>&1) || status=$?
[[ $status == 3 ]] || fail "the program's exit status is passed on (got $status)"
grep -q "^Simulated head-end on /dev/" "$work/log" || fail "the simulator's lines are shown"
[[ "$(cat "$work/com1")" == /dev/* ]] || fail "KOPRANA_COM1 names the pseudo-terminal"
[[ -f "$work/pty_exists" ]] || fail "the pseudo-terminal exists while the program runs"
[[ "$(cat "$work/args")" == "/1" ]] || fail "arguments after --demo go to the program"
[[ -s "$work/sim_pid" ]] || fail "the simulator runs while the program runs"
if kill -0 "$(cat "$work/sim_pid")" 2>/dev/null; then
    fail "the simulator is gone once the program has ended"
fi

# Without --demo: the program alone, its arguments as given.
rm -f "$work/com1" "$work/sim_pid"
status=0
(unset KOPRANA_COM1; bash "$repo/scripts/run.sh" a b >"$work/log" 2>&1) || status=$?
[[ $status == 3 ]] || fail "the program alone: its exit status (got $status)"
[[ "$(cat "$work/com1")" == unset ]] || fail "the program alone: no COM1 set"
[[ "$(cat "$work/args")" == "a b" ]] || fail "the program alone: its arguments"
[[ ! -s "$work/sim_pid" ]] || fail "the program alone: no simulator"

# The simulator's own options.
"$simulator" --help | grep -q "Usage: koprana_simulator" || fail "--help prints the usage"
status=0
"$simulator" --bogus 2>"$work/err" || status=$?
[[ $status == 2 ]] || fail "an unknown option ends with status 2 (got $status)"
grep -q 'unknown option "--bogus"' "$work/err" || fail "an unknown option is named"
echo "run.sh: all checks passed"
