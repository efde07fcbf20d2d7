#!/bin/bash
# Resident memory and idle CPU of the release game at the title and in a battle, headless and
# under Xvfb, each run on its own copy of the run folder (a new profile, so nothing is left in
# the one given). The game is played to the title (splash clicked away, a name typed), measured,
# then Start, the prologue and a click on level 101's view, and measured again in its battle.
# Under Xvfb xdotool gives the input; headless, tools/IdleInput.cpp posts the same steps from
# inside the game. Resident memory is VmRSS at the end of a span, CPU is utime + stime over it.
#
#   tools/measure_idle.sh [run folder (build/release/run)] [seconds per span (20)]
#   MEASURE_ONLY=headless|xvfb limits it to one; MEASURE_SHOTS=<folder> keeps Xvfb's pictures.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
RUN=$(cd "${1:-$ROOT/build/release/run}" && pwd)
SPAN_S=${2:-20}
DISPLAY_NUM=${MEASURE_DISPLAY:-:78}
SETTLE_S=5        # after the name, before the title's span
PROLOGUE_S=45     # Start to the level's view, with room to spare
BATTLE_SETTLE_S=5 # the view's click to the battle's span

TITLE_FROM_S=$SETTLE_S
START_S=$((TITLE_FROM_S + SPAN_S + 1))
BEGIN_S=$((START_S + PROLOGUE_S))
BATTLE_FROM_S=$((BEGIN_S + BATTLE_SETTLE_S))

[ -x "$RUN/corvane" ] || { echo "no game in $RUN (make run-folder)" >&2; exit 1; }
WORK=$(mktemp -d /tmp/corvane_idle.XXXXXX)
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

g++ -std=c++20 -O2 -shared -fPIC -I"$ROOT" "$ROOT/tools/IdleInput.cpp" -o "$WORK/libidleinput.so" -ldl
TICK=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# Sleeps until second $1 of the run that started at $T0.
until_s() {
    local now
    now=$(date +%s.%N)
    local wait
    wait=$(echo "$T0 + $1 - $now" | bc)
    if [ "$(echo "$wait > 0" | bc)" = 1 ]; then sleep "$wait"; fi
}

# "<MB> <CPU %>" of the game over one span from second $1.
span() {
    until_s "$1"
    local t0 c0 t1 c1
    t0=$(date +%s.%N)
    c0=$(cpu_ticks "$GAME_PID")
    sleep "$SPAN_S"
    c1=$(cpu_ticks "$GAME_PID")
    t1=$(date +%s.%N)
    echo "$(echo "scale=1; $(rss_kb "$GAME_PID") / 1024" | bc) $(echo "scale=1; ($c1 - $c0) * 100 / $TICK / ($t1 - $t0)" | bc)"
}

xdo() { DISPLAY=$DISPLAY_NUM xdotool "$@"; }

shot() {
    [ -n "${MEASURE_SHOTS:-}" ] || return 0
    mkdir -p "$MEASURE_SHOTS"
    DISPLAY=$DISPLAY_NUM xwd -root -silent >"$MEASURE_SHOTS/idle_$1.xwd"
}

# Plays one run: $1 headless or xvfb. Prints "title: <MB> <CPU>" and "battle: <MB> <CPU>".
run_game() {
    local mode=$1 dir=$WORK/$1 title battle
    mkdir -p "$dir"
    cp -a "$RUN/." "$dir/"
    rm -rf "$dir/UserData" "$dir/Log" "$dir/Config.ini"
    T0=$(date +%s.%N)
    if [ "$mode" = headless ]; then
        (cd "$dir" && CORVANE_HEADLESS=1 LD_PRELOAD="$WORK/libidleinput.so" IDLE_START_MS=$((START_S * 1000)) \
            IDLE_BEGIN_MS=$((BEGIN_S * 1000)) exec ./corvane >"$dir/out.txt" 2>&1) &
        GAME_PID=$!
    else
        (cd "$dir" && DISPLAY=$DISPLAY_NUM exec ./corvane >"$dir/out.txt" 2>&1) &
        GAME_PID=$!
        local w
        w=$(xdo search --sync --onlyvisible --name '^Corvane$' | head -1)
        xdo windowfocus --sync "$w" || true
        for at in 1 1.5 2; do
            until_s $at
            xdo mousemove --window "$w" 512 300 click 1
        done
        until_s 4
        xdo type --delay 50 Bench
        xdo key Return
        title=$(span "$TITLE_FROM_S")
        shot title
        until_s "$START_S"
        xdo mousemove --window "$w" 852 267 click 1
        until_s "$BEGIN_S"
        xdo mousemove --window "$w" 512 150 click 1
        battle=$(span "$BATTLE_FROM_S")
        shot battle
    fi
    if [ "$mode" = headless ]; then
        title=$(span "$TITLE_FROM_S")
        battle=$(span "$BATTLE_FROM_S")
    fi
    kill -TERM "$GAME_PID"
    local rc=0
    wait "$GAME_PID" || rc=$?
    GAME_PID=""
    # What was reached, from the log: the title's load, then the level's.
    local log=$dir/Log/Log.txt
    grep -q "Scene load:(Title)" "$log" || echo "warning: $mode never showed the title" >&2
    grep -q "Scene load:(1: The First Watch)" "$log" || echo "warning: $mode never entered level 101" >&2
    [ "$rc" = 0 ] || echo "warning: $mode exited $rc on SIGTERM" >&2
    echo "title: $title"
    echo "battle: $battle"
}

declare -A RESULT
for mode in headless xvfb; do
    [ -n "${MEASURE_ONLY:-}" ] && [ "$MEASURE_ONLY" != "$mode" ] && continue
    if [ "$mode" = xvfb ] && ! DISPLAY=$DISPLAY_NUM xdotool getdisplaygeometry >/dev/null 2>&1; then
        Xvfb "$DISPLAY_NUM" -screen 0 1280x1024x24 >/dev/null 2>&1 &
        XVFB_PID=$!
        sleep 1
    fi
    out=$(run_game "$mode")
    RESULT[$mode.title]=$(echo "$out" | awk '/^title:/ {print $2 " MB, " $3 " %"}')
    RESULT[$mode.battle]=$(echo "$out" | awk '/^battle:/ {print $2 " MB, " $3 " %"}')
done

echo "| $SPAN_S s idle | headless | Xvfb 1280 × 1024 |"
echo "|---|---|---|"
for where in title battle; do
    label="at the title"
    [ "$where" = battle ] && label="in a battle (101, first tip)"
    echo "| resident memory, CPU $label | ${RESULT[headless.$where]:--} | ${RESULT[xvfb.$where]:--} |"
done
