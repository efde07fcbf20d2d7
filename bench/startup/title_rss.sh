#!/bin/bash
# Resident memory of the headless release game at the title: the splash clicked away and a first
# name typed by tools/IdleInput.cpp, then VmRSS a few seconds on. One run folder, or two side by
# side (A B A B ...), each run on a copy with no profile. Prints every run's MB and the median.
#
#   bench/startup/title_rss.sh RUN_FOLDER [RUN_FOLDER_B] [runs (5)]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
FOLDERS=("$(cd "$1" && pwd)")
if [ $# -ge 2 ] && [ -d "$2" ]; then
    FOLDERS+=("$(cd "$2" && pwd)")
    shift
fi
RUNS=${2:-5}
AT_S=7  # the name goes in at 4.3 s

WORK=$(mktemp -d /tmp/corvane_title_rss.XXXXXX)
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

g++ -std=c++20 -O2 -shared -fPIC -I"$ROOT" "$ROOT/tools/IdleInput.cpp" -o "$WORK/libidleinput.so" -ldl

for i in "${!FOLDERS[@]}"; do
    [ -x "${FOLDERS[$i]}/corvane" ] || { echo "no game in ${FOLDERS[$i]}" >&2; exit 1; }
    mkdir -p "$WORK/run$i"
    cp -a "${FOLDERS[$i]}/." "$WORK/run$i/"
    : >"$WORK/out$i.txt"
done

for ((r = 1; r <= RUNS; ++r)); do
    for i in "${!FOLDERS[@]}"; do
        dir=$WORK/run$i
        rm -rf "$dir/UserData" "$dir/Log" "$dir/Config.ini"
        (cd "$dir" && CORVANE_HEADLESS=1 LD_PRELOAD="$WORK/libidleinput.so" exec ./corvane >/dev/null 2>&1) &
        GAME_PID=$!
        sleep "$AT_S"
        kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status")
        kill -TERM "$GAME_PID"
        wait "$GAME_PID" || true
        GAME_PID=""
        grep -q "Scene load:(Title)" "$dir/Log/Log.txt" || echo "warning: ${FOLDERS[$i]} never showed the title" >&2
        echo "scale=1; $kb / 1024" | bc >>"$WORK/out$i.txt"
    done
done

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
for i in "${!FOLDERS[@]}"; do
    echo "${FOLDERS[$i]}: title VmRSS (MB) $(tr '\n' ' ' <"$WORK/out$i.txt")median $(median <"$WORK/out$i.txt")"
done
