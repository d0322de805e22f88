#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it; arguments go to the program.
#
#   bash scripts/run.sh [--demo] [program arguments]
#
# --demo also starts the simulated head-end, points COM1 at its pseudo-terminal and COM2 at
# its modem's, and ends the simulator when the program ends (also on Ctrl+C).
#
# KOPRANA_NO_BUILD=1 skips the build; KOPRANA_PROGRAM and KOPRANA_SIMULATOR name other
# executables to start (the script's own test uses them).
set -euo pipefail
cd "$(dirname "$0")/.."

demo=0
if [[ "${1:-}" == "--demo" ]]; then
    demo=1
    shift
fi

targets=(koprana)
((demo)) && targets+=(koprana_simulator)
[[ -n "${KOPRANA_NO_BUILD:-}" ]] || bash scripts/build.sh "${targets[@]}"

program="${KOPRANA_PROGRAM:-./build/src/koprana}"
((demo)) || exec "$program" "$@"

simulator="${KOPRANA_SIMULATOR:-./build/tools/simulator/koprana_simulator}"
coproc SIM { exec "$simulator"; }
sim_pid=$SIM_PID
stop_simulator() {
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
}
trap stop_simulator EXIT
trap 'exit 130' INT TERM

# The simulator names its pseudo-terminal in its first line and the bus controller in its last.
pty=""
modem=""
while IFS= read -r -t 20 line <&"${SIM[0]}"; do
    echo "$line"
    [[ "$line" == "Simulated head-end on "* ]] && pty="${line#Simulated head-end on }"
    [[ "$line" == "Simulated modem on "* ]] && modem="${line#Simulated modem on }"
    [[ "$line" == "Bus controller on "* || "$line" == "Port "* ]] && break
done
if [[ -z "$pty" ]]; then
    echo "The simulated head-end did not start." >&2
    exit 1
fi

status=0
[[ -n "$modem" ]] && export KOPRANA_COM2="$modem"
KOPRANA_COM1="$pty" "$program" "$@" || status=$?
exit "$status"
