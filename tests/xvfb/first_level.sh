#!/usr/bin/env bash
# The first level as a player meets it under a real X server: the window, the mouse and keys by
# xdotool, the close box as a window manager sends it, pictures of the screen by xwd.
#   first_level.sh <run folder> <X helper> <picture folder> <scratch folder>
set -u
here=$(cd "$(dirname "$0")" && pwd)
XV_RUN=$(realpath "$1")
XV_HELPER=$2
XV_OUT=$3
XV_SCRATCH=$4
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=steps_screen.sh
source "$here/steps_screen.sh"
xv_need_tools
rm -rf "$XV_SCRATCH"
mkdir -p "$XV_SCRATCH" "$XV_OUT"

SCREEN_W=1280
SCREEN_H=1024
GAME_W=1024
GAME_H=600

t_start=$(date +%s)

# The window opens at the game's size in the middle of the screen.
step_window() {
    xv_find_window
    xv_note "window at $XV_WIN_X,$XV_WIN_Y size ${XV_WIN_W}x$XV_WIN_H"
    [ "$XV_WIN_W" = $GAME_W ] && [ "$XV_WIN_H" = $GAME_H ] ||
        xv_fail "the window is ${XV_WIN_W}x$XV_WIN_H, not ${GAME_W}x$GAME_H"
}

xv_start_x $SCREEN_W $SCREEN_H
xv_copy_run "$XV_RUN" game
xv_start_game
step_window
xv_wait_log "Scene load:(Title)" "$XV_START_S"
xv_shot splash

xv_stop_game
xv_copy_run "$XV_RUN" screen
xs_step_full_screen $SCREEN_W $SCREEN_H
xs_step_small_screen 800 600

xv_note "done in $(($(date +%s) - t_start)) s"
