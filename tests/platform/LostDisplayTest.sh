#!/usr/bin/env bash
# A desktop session ending takes the X server and sends SIGTERM to the whole process group.
# Six games, each under its own Xvfb, meet that as soon as their window is open: half with the
# signal and the server's end at once, half with the server gone first and the signal after.
# Each must end within a bound, not through Xlib's own exit, and no game started from this
# scratch folder may be left running.
#   LostDisplayTest.sh <game executable> <scratch folder>
set -u
game=$(realpath "$1")
scratch=$2
runs=6
start_ticks=600  # tenths of a second for the game to open its window
end_ticks=100    # tenths of a second for it to end once the session has gone

for tool in xvfb-run Xvfb xauth setsid; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing (tools/install-deps.sh installs xvfb and xauth)"
        exit 77
    fi
done
# The game must open a real window for the display to be lost.
unset CORVANE_HEADLESS SDL_VIDEODRIVER WAYLAND_DISPLAY

run_dir=$(dirname "$game")
rm -rf "$scratch"
mkdir -p "$scratch"

# Polls for the file to hold the text, for at most the given tenths of a second.
wait_for_text() {
    local file=$1 text=$2 ticks=$3
    for ((i = 0; i < ticks; i++)); do
        grep -qF -- "$text" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# The process group's X server, which SIGTERM ends.
x_server_of() {
    cat /proc/[0-9]*/stat 2>/dev/null | awk -v g="$1" '$2 == "(Xvfb)" && $5 == g { print $1 }'
}

running() {
    local state
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

# One session: a game in a base folder of its own (log, profiles) over the run folder's data,
# under its own X server in a process group of its own.
sequence() {
    local base=$scratch/run$1
    mkdir -p "$base"
    ln -s "$run_dir/Data" "$base/Data"
    ln -s "$run_dir/Help" "$base/Help"
    (cd "$base" && exec setsid xvfb-run -a sh -c 'echo $$ >pid; exec "$0"' "$game" >stderr.txt 2>&1) &
    local group=$!
    # "InitGame..." comes after the main window is made and shown.
    if ! wait_for_text "$base/Log/Log.txt" "InitGame..." $start_ticks; then
        kill -KILL -- -"$group" 2>/dev/null
        echo "run$1: the game never opened its window" >"$base/result"
        return
    fi
    if grep -q "running headless" "$base/stderr.txt"; then
        kill -KILL -- -"$group" 2>/dev/null
        echo "run$1: SDL video did not start under Xvfb" >"$base/result"
        return
    fi
    local pid
    pid=$(cat "$base/pid")
    local t0=$(date +%s%N)
    if [ "$2" = "server first" ]; then
        local server
        server=$(x_server_of "$group")
        [ -n "$server" ] && kill -TERM "$server"
        for ((i = 0; i < end_ticks; i++)); do
            [ -n "$server" ] && running "$server" || break
            sleep 0.1
        done
    fi
    kill -TERM -- -"$group"
    for ((i = 0; i < end_ticks; i++)); do
        running "$pid" || break
        sleep 0.1
    done
    local ms=$((($(date +%s%N) - t0) / 1000000))
    if running "$pid"; then
        echo "run$1 ($2): still running ${ms} ms after the session ended" >"$base/result"
    elif grep -qE "^XIO: |^X connection to .* broken" "$base/stderr.txt"; then
        # Xlib's own answer: exit(), whose handlers then meet the dead connection (and spin
        # there unless SDL happens to give up).
        echo "run$1 ($2): Xlib ended the game through the exit handlers" >"$base/result"
    else
        echo "ok run$1 ($2): ended ${ms} ms after the session ended" >"$base/result"
    fi
}

for ((n = 1; n <= runs; n++)); do
    if ((n % 2)); then
        sequence $n "together" &
    else
        sequence $n "server first" &
    fi
done
wait

failed=0
for ((n = 1; n <= runs; n++)); do
    result=$(cat "$scratch/run$n/result" 2>/dev/null || echo "run$n: no result")
    echo "$result"
    case "$result" in
    ok*) ;;
    *)
        failed=1
        tail -n 5 "$scratch/run$n/stderr.txt" 2>/dev/null | sed 's/^/    /'
        ;;
    esac
done

# Whatever is left of a game started here is killed, and fails the test.
scratch_real=$(realpath "$scratch")
for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$game" ] || continue
    case "$(readlink "$proc/cwd" 2>/dev/null)" in
    "$scratch_real"/*)
        echo "left running: pid ${proc#/proc/} in $(readlink "$proc/cwd")"
        kill -KILL "${proc#/proc/}" 2>/dev/null
        failed=1
        ;;
    esac
done
exit $failed
