#!/bin/bash
# Exec to the first window and to the first picture on screen, of one release run folder or of
# two side by side (A B A B ...), under an X server of its own. Each run starts on a copy of the
# folder with no profile, log or settings, as a first start does. Prints every run and then the
# median of each column: the probe loaded (libraries and static set-up), the window made, the
# first frame presented (black), the first frame presented showing the splash, in milliseconds
# from exec. The last is the one that counts.
#
#   bench/startup/first_frame.sh RUN_FOLDER [RUN_FOLDER_B] [runs (9)]
#   FIRST_FRAME_DISPLAY=:91 names the X server (one is started there when none answers; a server
#   of your own should run with -noreset, as below).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
HERE=$ROOT/bench/startup
FOLDERS=("$(cd "$1" && pwd)")
if [ $# -ge 2 ] && [ -d "$2" ]; then
    FOLDERS+=("$(cd "$2" && pwd)")
    shift
fi
RUNS=${2:-9}
DISPLAY_NUM=${FIRST_FRAME_DISPLAY:-:91}

WORK=$(mktemp -d /tmp/corvane_first_frame.XXXXXX)
XVFB_PID=""
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

g++ -std=c++20 -O2 -shared -fPIC "$HERE/FirstFrameProbe.cpp" -o "$WORK/libfirstframe.so" -ldl
g++ -std=c++20 -O2 "$HERE/FirstFrameRun.cpp" -o "$WORK/first_frame_run"

if ! DISPLAY=$DISPLAY_NUM xdpyinfo >/dev/null 2>&1 && ! DISPLAY=$DISPLAY_NUM xdotool getdisplaygeometry >/dev/null 2>&1; then
    # -noreset: a desktop's server stays as it is between programs, while a bare Xvfb resets when
    # its last client leaves and has the next one wait while it builds its keymap again.
    Xvfb "$DISPLAY_NUM" -noreset -screen 0 1280x800x24 >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
fi

for i in "${!FOLDERS[@]}"; do
    [ -x "${FOLDERS[$i]}/corvane" ] || { echo "no game in ${FOLDERS[$i]}" >&2; exit 1; }
    mkdir -p "$WORK/run$i"
    cp -a "${FOLDERS[$i]}/." "$WORK/run$i/"
done

# One warm-up each, not counted, then the counted runs in turn.
for ((r = 0; r <= RUNS; ++r)); do
    for i in "${!FOLDERS[@]}"; do
        dir=$WORK/run$i
        rm -rf "$dir/UserData" "$dir/Log" "$dir/Config.ini"
        out=$WORK/out$i.txt
        [ "$r" = 0 ] && out=$WORK/warmup.txt
        DISPLAY=$DISPLAY_NUM "$WORK/first_frame_run" "$WORK/libfirstframe.so" "$dir" "$out" >/dev/null 2>&1 || true
    done
done

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
for i in "${!FOLDERS[@]}"; do
    echo "${FOLDERS[$i]}: loaded window frame splash (ms from exec), $(wc -l <"$WORK/out$i.txt") runs"
    sed 's/^/  /' "$WORK/out$i.txt"
    echo "  median: $(awk '{print $1}' "$WORK/out$i.txt" | median) $(awk '{print $2}' "$WORK/out$i.txt" | median)" \
        "$(awk '{print $3}' "$WORK/out$i.txt" | median) $(awk '{print $4}' "$WORK/out$i.txt" | median)"
done
