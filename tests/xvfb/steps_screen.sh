# Full screen and focus under a real X server with no window manager, sourced by first_level.sh
# after lib.sh, which calls xv_steps_screen. The game's picture stays 1:1 in the middle of the screen, so a point of the game
# is on the screen at the point minus the centring origin, ((1024, 600) - screen) / 2 each way.

XS_GAME_W=1024
XS_GAME_H=600
# Where the battle clock's digits are drawn, in the game's own coordinates.
XS_CLOCK="282 558 344 586"
XS_CLOCK_S=10  # a running clock shows another second within this

# The screen point of a game point in full screen on the current X server.
xs_screen_x() { echo $(($1 - (XS_GAME_W - XS_SCREEN_W) / 2)); }
xs_screen_y() { echo $(($1 - (XS_GAME_H - XS_SCREEN_H) / 2)); }

# The pointer onto a screen point from a pixel away, so the game sees it move even when it was
# already there (a window shown under a still mouse has no hover until the mouse moves).
xs_move_screen() {
    xdotool mousemove "$(($1 - 1))" "$(($2 - 1))"
    xdotool mousemove --sync "$1" "$2" 2>/dev/null || xdotool mousemove "$1" "$2"
}

xs_click_screen() {
    xs_move_screen "$1" "$2"
    xdotool click 1
}

# A game point clicked in full screen, through the centring offset.
xs_click_full() {
    xs_click_screen "$(xs_screen_x "$1")" "$(xs_screen_y "$2")"
}

# A game point clicked in the window, wherever the window is now.
xs_click_windowed() {
    xv_find_window
    xs_click_screen "$((XV_WIN_X + $1))" "$((XV_WIN_Y + $2))"
}

# A fingerprint of a rectangle of the screen (left top right bottom, screen pixels).
xs_region_sum() {
    local x0=$1 y0=$2 x1=$3 y1=$4 xwd_file=$XV_SCRATCH/region.xwd bmp=$XV_SCRATCH/region.bmp
    local w h row y
    xwd -root -silent -out "$xwd_file" && "$XV_HELPER" xwd2bmp "$xwd_file" "$bmp" ||
        xv_fail "no picture of the screen for a region"
    read -r w h < <(od -An -tu4 -j18 -N8 "$bmp")
    row=$(((w * 3 + 3) / 4 * 4))
    for ((y = y0; y < y1; y++)); do
        dd if="$bmp" iflag=skip_bytes,count_bytes skip=$((54 + (h - 1 - y) * row + 3 * x0)) \
            count=$((3 * (x1 - x0))) status=none
    done | md5sum | cut -d' ' -f1
}

# Waits at most the seconds for the rectangle to look other than the fingerprint; false if not.
xs_wait_region_change() {
    local sum=$1 seconds=$2 x0=$3 y0=$4 x1=$5 y1=$6 i
    for ((i = 0; i < seconds * 4; i++)); do
        [ "$(xs_region_sum "$x0" "$y0" "$x1" "$y1")" != "$sum" ] && return 0
        sleep 0.25
    done
    return 1
}

# Polls for the window to reach a geometry (the switch goes through the game's frames): left
# top width height.
xs_wait_geometry() {
    local x=$1 y=$2 w=$3 h=$4 what=$5 i
    for ((i = 0; i < XV_STEP_S * 10; i++)); do
        xv_find_window
        ((XV_WIN_X == x && XV_WIN_Y == y && XV_WIN_W == w && XV_WIN_H == h)) && return 0
        sleep 0.1
    done
    xv_fail "$what: the window is at $XV_WIN_X,$XV_WIN_Y size ${XV_WIN_W}x$XV_WIN_H, not at $x,$y size ${w}x$h"
}

xs_wait_full_screen() {
    xs_wait_geometry 0 0 "$XS_SCREEN_W" "$XS_SCREEN_H" "$1"
}

# True once Config.ini holds the line (the options' OK writes the file), within the seconds.
xs_ini_has() {
    local line=$1 seconds=$2 i
    for ((i = 0; i < seconds * 10; i++)); do
        tr -d '\r' <"$XV_BASE/Config.ini" 2>/dev/null | grep -qix -- "$line" && return 0
        sleep 0.1
    done
    return 1
}

xs_wait_ini() {
    xs_ini_has "$1" "$XV_STEP_S" || xv_fail "$2: no \"$1\" in Config.ini"
}

xs_forget_option() {
    sed -i "/^$1=/Id" "$XV_BASE/Config.ini"
}

# The game on the copy with FullScreen 1, to its title (a first run answers the name prompt).
xs_start_full_screen() {
    xv_set_option FullScreen 1
    xv_start_game
    xv_wait_log "Scene load:(Title)" "$XV_START_S"
    if [ ! -f "$XV_BASE/UserData/Users.dat" ]; then
        xs_move_screen "$((XS_SCREEN_W / 2))" "$((XS_SCREEN_H / 2))"
        xv_type Warden
        xv_key Return
    fi
}

# Start, and the prologue on the title's map, which goes on into the first level by itself; the
# clicker is xs_click_full or xs_click_windowed.
xs_to_first_level() {
    xv_mark
    "$1" 853 268  # the title's Start
    xv_wait_log "Scene load:(1: The First Watch)" 180
}

# SIGTERM ends the game (its exit code is the signal steps' to hold).
xs_end_game() {
    kill -TERM "$XV_GAME_PID" 2>/dev/null
    xv_wait_exit 10 || xv_fail "the game did not end on SIGTERM"
}

# The title's Options button, and in the options the full-screen box and OK.
XS_TITLE_OPTIONS="853 368"
XS_OPTION_FULL_SCREEN="458 326"
XS_OPTION_OK="442 426"

# FullScreen 1 covers the screen; the options open at their button's point plus the offset;
# they switch to the 1024 x 600 window in the middle of the screen and back to full screen.
xs_step_full_screen() {
    XS_SCREEN_W=$1 XS_SCREEN_H=$2
    xv_start_x "$XS_SCREEN_W" "$XS_SCREEN_H"
    xs_start_full_screen
    xs_wait_full_screen "FullScreen 1 at the start"
    xv_shot full_screen_title

    # The options' OK writes the volumes: their line coming back shows window 103 was open.
    xs_forget_option MusicValue
    # shellcheck disable=SC2086
    xs_click_full $XS_TITLE_OPTIONS
    sleep 1
    xv_shot full_screen_options
    # shellcheck disable=SC2086
    xs_click_full $XS_OPTION_FULL_SCREEN
    # shellcheck disable=SC2086
    xs_click_full $XS_OPTION_OK
    xs_wait_ini "FullScreen=0" "the options to the window"
    xs_wait_ini "MusicValue=50" "the options at the offset point"
    xs_wait_geometry $(((XS_SCREEN_W - XS_GAME_W) / 2)) $(((XS_SCREEN_H - XS_GAME_H) / 2)) \
        $XS_GAME_W $XS_GAME_H "back to the window"
    xv_shot full_screen_windowed

    # shellcheck disable=SC2086
    xs_click_windowed $XS_TITLE_OPTIONS
    sleep 1
    # shellcheck disable=SC2086
    xs_click_windowed $XS_OPTION_FULL_SCREEN
    # shellcheck disable=SC2086
    xs_click_windowed $XS_OPTION_OK
    xs_wait_ini "FullScreen=1" "the options to full screen"
    xs_wait_full_screen "full screen again"
    xv_shot full_screen_again
    xs_end_game
}

# On a screen smaller than the game the edges are cut, and the middle of the screen is the
# game's (512, 300): there, in a level's menu (Esc), is the Options button. Until the level
# takes Esc, the clicks only take the loading screen and the level's start on.
xs_step_small_screen() {
    XS_SCREEN_W=$1 XS_SCREEN_H=$2
    local i
    xv_start_x "$XS_SCREEN_W" "$XS_SCREEN_H"
    xs_start_full_screen
    xs_wait_full_screen "full screen on ${XS_SCREEN_W}x$XS_SCREEN_H"
    xv_shot small_screen_title
    xs_to_first_level xs_click_full
    xs_forget_option MusicValue
    for ((i = 0; i < 20; i++)); do
        xv_key Escape
        sleep 0.5
        xs_click_screen "$((XS_SCREEN_W / 2))" "$((XS_SCREEN_H / 2))"
        sleep 0.5
        xv_shot small_screen_options
        # shellcheck disable=SC2086
        xs_click_full $XS_OPTION_OK
        xs_ini_has "MusicValue=50" 2 && break
    done
    ((i < 20)) || xv_fail "the options did not open from the middle of the screen"
    xs_end_game
}

# The battle clock's rectangle on the screen, in the window where it is now: XS_X0 XS_Y0 XS_X1 XS_Y1.
xs_clock_rect() {
    xv_find_window
    # shellcheck disable=SC2086
    set -- $XS_CLOCK
    XS_X0=$((XV_WIN_X + $1)) XS_Y0=$((XV_WIN_Y + $2)) XS_X1=$((XV_WIN_X + $3)) XS_Y1=$((XV_WIN_Y + $4))
}

xs_clock_sum() {
    xs_region_sum "$XS_X0" "$XS_Y0" "$XS_X1" "$XS_Y1"
}

# True once the clock looks other than the fingerprint, within the seconds.
xs_clock_changes() {
    xs_wait_region_change "$1" "$2" "$XS_X0" "$XS_Y0" "$XS_X1" "$XS_Y1"
}

# True once the battle clock shows another second, within the seconds.
xs_clock_runs() {
    xs_clock_rect
    xs_clock_changes "$(xs_clock_sum)" "$1"
}

# A second X client taking the focus stops the battle clock; the focus back runs it. The game
# is in a battle whose clock runs (the first level once the Mage is on the field), in a window
# that xv_find_window finds.
xs_step_focus() {
    local sum game clock="" clock_pid i
    command -v xclock >/dev/null 2>&1 || xv_skip "xclock is missing (tools/install-deps.sh installs x11-apps)"
    game=$(xdotool search --name '^Corvane$' | head -n 1)
    [ -n "$game" ] || xv_fail "no window Corvane to focus"
    xdotool windowfocus --sync "$game"
    xs_clock_runs "$XS_CLOCK_S" || xv_fail "the battle clock does not run with the focus"

    # Away from the clock, in the screen's top left corner.
    xclock -geometry 120x120+0+0 >/dev/null 2>&1 &
    clock_pid=$!
    for ((i = 0; i < 50; i++)); do
        clock=$(xdotool search --name '^xclock$' 2>/dev/null | head -n 1)
        [ -n "$clock" ] && break
        sleep 0.1
    done
    [ -n "$clock" ] || { kill "$clock_pid"; xv_fail "xclock showed no window"; }
    xdotool windowfocus --sync "$clock"
    # SDL reports the loss after a short delay of its own; the next frame stops the world.
    sleep 1
    sum=$(xs_clock_sum)
    xv_shot focus_lost
    if xs_clock_changes "$sum" 3; then
        kill "$clock_pid"
        xv_fail "the battle clock ran on without the focus"
    fi

    xdotool windowfocus --sync "$game"
    if ! xs_clock_changes "$sum" "$XS_CLOCK_S"; then
        kill "$clock_pid"
        xv_fail "the battle clock stayed stopped with the focus back"
    fi
    xv_shot focus_back
    kill "$clock_pid"
    wait "$clock_pid" 2>/dev/null
}

# Each on a run of its own, from a fresh copy of the run folder.
xv_steps_screen() {
    xv_copy_run "$XV_RUN" screen
    xs_step_full_screen 1280 1024
    xs_step_small_screen 800 600
}
