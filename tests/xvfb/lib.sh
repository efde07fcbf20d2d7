# The X tests' shared steps, sourced by each script: an X server of the test's own, the game on
# a copy of a run folder, waits on the game's own log lines, input by xdotool, pictures by xwd.
# A script sets these before it calls anything:
#   XV_HELPER   the X helper the build makes (close box, window geometry, xwd to BMP, save info)
#   XV_OUT      the folder the pictures go to, as xvfb_<step>.bmp
#   XV_SCRATCH  a folder of the test's own; emptied first
# Every wait has a timeout and fails with the reason and the tail of the game's log; nothing
# sleeps a fixed time where the game can say it is ready. A script's steps are functions that
# return non-zero (after xv_fail) on failure; xv_fail exits, so a step may just call it.

XV_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
XV_DISPLAY_FIRST=91    # display numbers tried: never :0, which may be a person's desktop
XV_DISPLAY_LAST=160
XV_START_S=240         # the sanitized game on a slow machine may take minutes to show its title
XV_STEP_S=90           # any other state the game is waiting to reach
# A signal ends the game within this; the sanitized build's leak scan at the exit takes
# seconds of its own on a loaded machine, so its test passes a longer bound.
XV_EXIT_S=${XV_EXIT_S:-2}

XV_X_PID=
XV_GAME_PID=
XV_GAME_EXIT=
XV_BASE=
XV_LOG=
XV_MARK=0
# The game's client area on the root window, once xv_find_window has seen it.
XV_WIN_X=0
XV_WIN_Y=0
XV_WIN_W=0
XV_WIN_H=0

xv_skip() {
    echo "SKIP: $*"
    exit 77
}

# Which tools the tests need, and the package that brings each.
xv_need_tools() {
    local pair
    for pair in Xvfb:xvfb xdotool:xdotool xwd:x11-apps; do
        command -v "${pair%%:*}" >/dev/null 2>&1 ||
            xv_skip "${pair%%:*} is missing (tools/install-deps.sh installs ${pair#*:})"
    done
    [ -x "$XV_HELPER" ] || xv_skip "the X helper $XV_HELPER is not built"
}

xv_log_tail() {
    if [ -n "$XV_LOG" ] && [ -f "$XV_LOG" ]; then
        echo "--- the game's log, last lines ($XV_LOG):"
        tail -n 25 "$XV_LOG" | sed 's/^/    /'
    fi
    if [ -n "$XV_BASE" ] && [ -s "$XV_BASE/stderr.txt" ]; then
        echo "--- the game's stderr, last lines:"
        tail -n 15 "$XV_BASE/stderr.txt" | sed 's/^/    /'
    fi
}

xv_fail() {
    echo "FAIL: $*"
    xv_log_tail
    xv_stop_game
    xv_stop_x
    exit 1
}

xv_note() {
    echo "[$(date +%H:%M:%S)] $*"
}

# --- The X server.

# Xvfb at the given size on the first free display from XV_DISPLAY_FIRST; exports DISPLAY.
xv_start_x() {
    local width=$1 height=$2 n i
    xv_stop_x
    for ((n = XV_DISPLAY_FIRST; n <= XV_DISPLAY_LAST; n++)); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "${width}x${height}x24" -nolisten tcp -noreset \
            >"$XV_SCRATCH/xvfb-$n.txt" 2>&1 &
        XV_X_PID=$!
        for ((i = 0; i < 100; i++)); do
            if [ -e "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XV_X_PID" 2>/dev/null || break
            sleep 0.1
        done
        # Another server won the number meanwhile: try the next.
        kill "$XV_X_PID" 2>/dev/null
        wait "$XV_X_PID" 2>/dev/null
        XV_X_PID=
    done
    xv_fail "no X server could be started on :$XV_DISPLAY_FIRST..:$XV_DISPLAY_LAST"
}

xv_stop_x() {
    [ -n "$XV_X_PID" ] || return 0
    kill "$XV_X_PID" 2>/dev/null
    wait "$XV_X_PID" 2>/dev/null
    XV_X_PID=
}

# --- The game.

# A copy of the run folder as the game's base folder (its UserData, Log and Config.ini are the
# copy's), so the run folder the build made stays clean. The next xv_start_game runs there.
xv_copy_run() {
    local run_dir=$1 name=$2
    [ -x "$run_dir/corvane" ] || xv_fail "no game in $run_dir"
    XV_BASE=$XV_SCRATCH/$name
    rm -rf "$XV_BASE"
    mkdir -p "$XV_BASE"
    cp -r "$run_dir/." "$XV_BASE/" || xv_fail "cannot copy $run_dir to $XV_BASE"
    XV_LOG=$XV_BASE/Log/Log.txt
}

# Sets a key of the copy's Config.ini [option] section before the game starts.
xv_set_option() {
    local key=$1 value=$2 ini=$XV_BASE/Config.ini
    if [ ! -f "$ini" ] || ! grep -q '^\[option\]' "$ini"; then
        printf '[option]\r\n' >>"$ini"
    fi
    if grep -qi "^$key=" "$ini"; then
        sed -i "s/^$key=.*/$key=$value\r/I" "$ini"
    else
        sed -i "/^\[option\]/a $key=$value\r" "$ini"
    fi
}

# The game on the base folder under the test's X server. The log mark moves to the log's end,
# so the next waits see only what this run writes.
xv_start_game() {
    [ -z "$XV_GAME_PID" ] || xv_fail "a game is still running"
    xv_mark
    # A real window: nothing may send the game headless.
    (cd "$XV_BASE" && unset CORVANE_HEADLESS SDL_VIDEODRIVER WAYLAND_DISPLAY &&
        LSAN_OPTIONS=suppressions=$XV_LIB_DIR/lsan.supp:print_suppressions=0 \
        exec ./corvane >>"$XV_BASE/stderr.txt" 2>&1) &
    XV_GAME_PID=$!
    XV_GAME_EXIT=
}

xv_game_running() {
    [ -n "$XV_GAME_PID" ] && kill -0 "$XV_GAME_PID" 2>/dev/null &&
        [ "$(cut -d' ' -f3 "/proc/$XV_GAME_PID/stat" 2>/dev/null)" != Z ]
}

# Waits at most the given seconds (default XV_EXIT_S) for the game to end; XV_GAME_EXIT is its
# exit code. False when it still runs.
xv_wait_exit() {
    local seconds=${1:-$XV_EXIT_S}
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    while xv_game_running && (($(date +%s%N) < deadline)); do
        sleep 0.05
    done
    xv_game_running && return 1
    wait "$XV_GAME_PID" 2>/dev/null
    XV_GAME_EXIT=$?
    XV_GAME_PID=
    return 0
}

# Whatever is left of the game goes, by its own id.
xv_stop_game() {
    [ -n "$XV_GAME_PID" ] || return 0
    kill -KILL "$XV_GAME_PID" 2>/dev/null
    wait "$XV_GAME_PID" 2>/dev/null
    XV_GAME_PID=
}

# --- The game's log.
# The waits read the log in order: each looks only at the lines after the mark and moves the
# mark to the line it found, so a wait for B after a wait for A finds a B written after A.

# From here on the waits look only at lines written after this.
xv_mark() {
    XV_MARK=0
    [ -f "$XV_LOG" ] && XV_MARK=$(wc -l <"$XV_LOG")
}

# The number of the first line after the mark that holds the text; nothing when none does.
xv_find_line() {
    [ -f "$XV_LOG" ] || return 1
    local n
    n=$(awk -v m="$XV_MARK" -v t="$1" 'NR > m && index($0, t) { print NR; exit }' "$XV_LOG")
    [ -n "$n" ] && echo "$n"
}

# True when a line after the mark holds the text; the mark stays.
xv_logged() {
    xv_find_line "$1" >/dev/null
}

# Waits for a line after the mark holding the text, and moves the mark to it. Fails after the
# seconds (XV_STEP_S), or at once when the game ends first.
xv_wait_log() {
    local text=$1 seconds=${2:-$XV_STEP_S} n
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        if n=$(xv_find_line "$text"); then
            XV_MARK=$n
            return 0
        fi
        if ! xv_game_running; then
            n=$(xv_find_line "$text") && { XV_MARK=$n; return 0; }
            xv_fail "the game ended before \"$text\""
        fi
        sleep 0.1
    done
    xv_fail "no \"$text\" in the game's log within ${seconds} s"
}

# Does the action (a command and its words) once a second or so until a line holding the text
# comes; at most the given tries. Fails with what was tried.
xv_act_until() {
    local text=$1 tries=$2 what=$3 t i n
    shift 3
    for ((t = 0; t < tries; t++)); do
        "$@"
        for ((i = 0; i < 10; i++)); do
            if n=$(xv_find_line "$text"); then
                XV_MARK=$n
                return 0
            fi
            xv_game_running || xv_fail "the game ended before \"$text\""
            sleep 0.1
        done
    done
    xv_fail "no \"$text\" after $tries $what"
}

# Clicks the point until a line holding the text comes (a splash that takes a click once it
# has drawn, a button that shows before it takes presses); at most the given tries (30).
xv_click_until() {
    xv_act_until "$3" "${4:-30}" "clicks at $1,$2" xv_click "$1" "$2"
}

# The same with a key (xdotool's name for it).
xv_key_until() {
    xv_act_until "$2" "${3:-30}" "presses of $1" xv_key "$1"
}

# --- The window and the input.

# Waits for the game's window "Corvane" and reads its client area on the screen.
xv_find_window() {
    local seconds=${1:-$XV_START_S} geo
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        if geo=$("$XV_HELPER" geometry Corvane 2>/dev/null); then
            read -r XV_WIN_X XV_WIN_Y XV_WIN_W XV_WIN_H <<<"$geo"
            return 0
        fi
        xv_game_running || xv_fail "the game ended before its window showed"
        sleep 0.1
    done
    xv_fail "no window \"Corvane\" within ${seconds} s"
}

# The pointer to a point of the game's client area (its own coordinates, 0..1023 × 0..599).
xv_move() {
    xdotool mousemove --sync "$((XV_WIN_X + $1))" "$((XV_WIN_Y + $2))" 2>/dev/null ||
        xdotool mousemove "$((XV_WIN_X + $1))" "$((XV_WIN_Y + $2))"
}

# Moves there first, as a hand does, then presses and lets go.
xv_click() {
    xv_move "$1" "$2"
    xdotool click 1
}

xv_right_click() {
    xv_move "$1" "$2"
    xdotool click 3
}

# Pressed at the first point, carried over in steps, let go at the second.
xv_drag() {
    local x0=$1 y0=$2 x1=$3 y1=$4 steps=8 s
    xv_move "$x0" "$y0"
    xdotool mousedown 1
    for ((s = 1; s <= steps; s++)); do
        xv_move "$((x0 + (x1 - x0) * s / steps))" "$((y0 + (y1 - y0) * s / steps))"
        sleep 0.02
    done
    xdotool mouseup 1
}

# The pointer over every point of a grid over a rectangle of the client area, row by row, as a
# player sweeps the field: left top right bottom step. One xdotool for the whole sweep, a few
# milliseconds a point, so that the game sees the mouse at each.
xv_sweep() {
    local left=$1 top=$2 right=$3 bottom=$4 step=$5 x y
    local args=()
    for ((y = top; y <= bottom; y += step)); do
        for ((x = left; x <= right; x += step)); do
            args+=(mousemove "$((XV_WIN_X + x))" "$((XV_WIN_Y + y))" sleep 0.004)
        done
    done
    xdotool "${args[@]}"
}

# Typed text and named keys (xdotool's names: Return, Escape, 1...) go to the game's window.
xv_type() {
    xdotool type --delay 60 -- "$1"
}

xv_key() {
    xdotool key -- "$@"
}

# The keyboard to the game's window, as a window manager gives it on a click (there is none).
xv_focus() {
    "$XV_HELPER" focus Corvane || xv_fail "no window \"Corvane\" to focus"
}

# The close box: a WM_DELETE_WINDOW client message, as a window manager sends it.
xv_close_box() {
    "$XV_HELPER" close Corvane || xv_fail "no window \"Corvane\" to close"
}

# --- Pictures.

# The whole screen as $XV_OUT/xvfb_<step>.bmp.
xv_shot() {
    local name=$1 xwd_file=$XV_SCRATCH/shot.xwd
    mkdir -p "$XV_OUT"
    xwd -root -silent -out "$xwd_file" || xv_fail "xwd could not take the picture $name"
    "$XV_HELPER" xwd2bmp "$xwd_file" "$XV_OUT/xvfb_$name.bmp" || xv_fail "the picture $name did not convert"
    rm -f "$xwd_file"
}

# Everything started here goes when the script ends, however it ends.
xv_cleanup() {
    xv_stop_game
    xv_stop_x
}
trap xv_cleanup EXIT
