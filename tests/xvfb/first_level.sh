#!/usr/bin/env bash
# The first level as a player meets it under a real X server: the window, the mouse and keys by
# xdotool, the close box as a window manager sends it, pictures of the screen by xwd. The game
# runs on real time here, so every wait is on the game's own log lines, with a timeout.
#   first_level.sh <run folder> <X helper> <picture folder> <scratch folder>
# The save reader xvfb_save lies beside the helper. Steps of other scripts (steps_*.sh here)
# are sourced and run after these, each defining its own xv_steps_<name> function.
set -u
here=$(cd "$(dirname "$0")" && pwd)
XV_RUN=$(realpath "$1")
XV_HELPER=$(realpath -m "$2")
XV_OUT=$(realpath -m "$3")
XV_SCRATCH=$(realpath -m "$4")
XV_SAVE=$(dirname "$XV_HELPER")/xvfb_save
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=steps_screen.sh
source "$here/steps_screen.sh"  # its focus step runs inside the first level
xv_need_tools
[ -x "$XV_SAVE" ] || xv_skip "the save reader $XV_SAVE is not built"
rm -rf "$XV_SCRATCH"
mkdir -p "$XV_SCRATCH" "$XV_OUT"

SCREEN_W=1280
SCREEN_H=1024
GAME_W=1024
GAME_H=600

# The game's windows by number (world/WndId.h), as its log names them.
WND_SPLASH=86
WND_PROMPT=83
WND_TITLE=101
WND_LOADING=85
WND_START_BATTLE=70
WND_NEW_SUMMON=71
WND_FINISH_LEVEL=73
WND_MSG_BOX=80
PHASE_BATTLE=11
PHASE_WON=12
PHASE_LOST=13
SCENE_TITLE="Scene load:(Title)"
SCENE_101="Scene load:(1: The First Watch)"
SCENE_102="Scene load:(2: Runners at Dawn)"

# Points of the game's client area. From the window script (data/Script/Window_EN.res):
# Anywhere on the splash; there the prompt's edit comes (its window 360 x 160 centred, the edit
# at 80,72 200 x 24), so a click that comes after the splash has gone lands on the edit.
SPLASH_POINT="512 304"
TITLE_START="853 268"    # MainMenu at x 683, its Start at 90,250 160 x 36
TITLE_QUIT="853 418"     # its Quit at 90,400
MSG_CANCEL="572 360"     # the 380 x 180 box centred, Cancel at 202,136 96 x 28
LOADING_POINT="512 300"  # the loading screen takes a click anywhere
BATTLE_BEGIN="512 539"   # StartBattle at 402,525, its Start at 62,0 96 x 28
TIP_BAR="512 568"        # the tip bar across the bottom, 0,536 1024 x 64
# From the first level's lesson (scene/SceneStoryTutorial.cpp), where its hands point:
MIDDLE_ROW_CELL="800 440"  # the middle row right of the camp, pointed at while carrying
# Measured once in the headless first level (PlayDriver's CentreOf the head and CellPoint of
# the placement tiles, the camp at tile 96,95, the rows 91..99 two tiles apart):
MAGE_HEAD="983 48"         # the only head of the first level
BOTTOM_ROW_CELL="800 316"  # tile 101,99: the bottom row right of the camp
# Free cells right of the camp for the heroes after the lesson, row by row.
FIELD_CELLS=("672 380" "736 412" "608 348" "736 348" "800 380" "672 316" "608 412" "672 444"
    "864 348" "736 284" "544 316" "864 412")
# The field the energy elements fall on, swept in a grid: left top right bottom step.
FIELD_SWEEP="24 110 1000 520 28"

log_shown() { echo "CWndMgr::OnWndShown, $1 shown"; }
log_hidden() { echo "CWndMgr::OnWndShown, $1 hidden"; }
log_step() { echo "CSceneStory::SetStep, step $1"; }
log_phase() { echo "CSceneMgr::ChangeSceneModule, phase $1"; }

# "<name> <furthest scene>" of the profile the game folder holds, as the game reads it.
save_info() {
    LSAN_OPTIONS=suppressions=$XV_LIB_DIR/lsan.supp:print_suppressions=0 "$XV_SAVE" "$XV_BASE" \
        2>"$XV_SCRATCH/save_info.txt" || { cat "$XV_SCRATCH/save_info.txt"; return 1; }
}

# The window opens at the game's size in the middle of the screen.
step_window() {
    xv_find_window
    xv_note "window at $XV_WIN_X,$XV_WIN_Y size ${XV_WIN_W}x$XV_WIN_H"
    [ "$XV_WIN_W" = $GAME_W ] && [ "$XV_WIN_H" = $GAME_H ] ||
        xv_fail "the window is ${XV_WIN_W}x$XV_WIN_H, not ${GAME_W}x$GAME_H"
    local want_x=$(((SCREEN_W - GAME_W) / 2)) want_y=$(((SCREEN_H - GAME_H) / 2))
    [ "$XV_WIN_X" = $want_x ] && [ "$XV_WIN_Y" = $want_y ] ||
        xv_fail "the window is at $XV_WIN_X,$XV_WIN_Y, not centred at $want_x,$want_y"
}

# Start-up to the splash, which clicks skip; shot as <name>_splash.
step_start_to_splash() {
    xv_start_game
    step_window
    xv_focus
    xv_move 0 0  # the clicks come with a move, as a hand's do
    xv_wait_log "$(log_shown $WND_SPLASH)" "$XV_START_S"
    xv_shot "$1_splash"
    # shellcheck disable=SC2086
    xv_click_until $SPLASH_POINT "$(log_hidden $WND_SPLASH)"
}

# The first run: no profile, so the name prompt; "Warden" typed and Enter gives the title.
step_first_title() {
    xv_wait_log "$(log_shown $WND_PROMPT)"
    xv_shot first_prompt
    # shellcheck disable=SC2086
    xv_click $SPLASH_POINT
    xv_type Warden
    xv_shot first_prompt_typed
    xv_key Return
    # The title's menu is there behind the prompt already.
    xv_wait_log "CUserMgr::LoadUser, Save1 of Warden, furthest scene 0"
    xv_wait_log "$(log_hidden $WND_PROMPT)"
    sleep 1  # the name drawn
    xv_shot first_title
}

# Start plays the prologue on the title's map, which goes on into the first level by itself.
step_prologue() {
    # shellcheck disable=SC2086
    xv_click_until $TITLE_START "$(log_step 1)"
    xv_shot prologue
    xv_wait_log "$SCENE_101" 180
}

# The loading screen and the start button, then the battle.
step_enter_level() {
    xv_wait_log "$(log_shown $WND_LOADING)"
    xv_shot "$1_loading"
    # shellcheck disable=SC2086
    xv_click_until $LOADING_POINT "$(log_hidden $WND_LOADING)" 60
    # The start button, where the level shows one (the first lesson starts by itself).
    local deadline=$((SECONDS + XV_STEP_S))
    while ! xv_logged "$(log_phase $PHASE_BATTLE)"; do
        ((SECONDS < deadline)) || xv_fail "no battle within ${XV_STEP_S} s of the loading screen"
        xv_game_running || xv_fail "the game ended before the battle"
        # shellcheck disable=SC2086
        xv_logged "$(log_shown $WND_START_BATTLE)" && xv_click $BATTLE_BEGIN
        sleep 0.5
    done
    xv_wait_log "$(log_phase $PHASE_BATTLE)" 1
}

# The tip bar clicked until the lesson takes the click.
click_tip_until_step() {
    # shellcheck disable=SC2086
    xv_click_until $TIP_BAR "$(log_step "$1")"
}

# A hero carried from its head onto a cell as the game carries it: a click on the head picks it
# up, the cursor carries it over, a click on the cell puts it down.
drag_head() {
    local from=($1) to=($2) s
    xv_click "${from[0]}" "${from[1]}"
    for ((s = 1; s <= 6; s++)); do
        xv_move "$((from[0] + (to[0] - from[0]) * s / 6))" "$((from[1] + (to[1] - from[1]) * s / 6))"
        sleep 0.03
    done
    xv_click "${to[0]}" "${to[1]}"
}

# The field swept until the text is logged, within the seconds.
sweep_until() {
    local text=$1 seconds=$2 t0=$SECONDS
    while ! xv_logged "$text"; do
        ((SECONDS - t0 < seconds)) || xv_fail "no \"$text\" within ${seconds} s of sweeping the field"
        xv_game_running || xv_fail "the game ended before \"$text\""
        # shellcheck disable=SC2086
        xv_sweep $FIELD_SWEEP
    done
    xv_wait_log "$text" 1
}

# The first level's lesson, step by step as its log tells, then the battle to its end.
step_lesson_101() {
    xv_wait_log "$(log_step 1)"
    sleep 1  # the tip bar takes its click once it has drawn: the next clicks retry anyway
    xv_shot level101_tip
    click_tip_until_step 2
    # The Mage's head to the point the hand shows.
    sleep 1  # the hand drawn
    xv_shot level101_hand
    drag_head "$MAGE_HEAD" "$MIDDLE_ROW_CELL"
    xv_wait_log "$(log_step 3)" 20
    xv_shot level101_summoned
    # The second wave waits for the golems' lesson.
    xv_wait_log "$(log_step 4)" 120
    click_tip_until_step 5
    xv_wait_log "$(log_step 6)" 30
    sweep_until "$(log_step 7)" 60
    xv_shot level101_energy
    click_tip_until_step 8
    click_tip_until_step 9
    sweep_until "$(log_step 10)" 180
    drag_head "$MAGE_HEAD" "$BOTTOM_ROW_CELL"
    xv_wait_log "$(log_step 11)" 20
    # The clock stops with the focus gone, once its closing tip has slid off the clock.
    if [ -z "${focus_done:-}" ]; then
        sleep 5
        xs_step_focus
        focus_done=1
    fi
    # Then heroes as the energy comes, until the level is won.
    local t0=$SECONDS cell=0
    while ! xv_logged "$(log_phase $PHASE_WON)"; do
        ((SECONDS - t0 < 300)) || xv_fail "the first level is not won within 300 s"
        # A loss is the player's to try again, as one who summoned too late would.
        xv_logged "$(log_phase $PHASE_LOST)" && { xv_shot level101_lost; return 1; }
        xv_game_running || xv_fail "the game ended in the first level"
        # shellcheck disable=SC2086
        xv_sweep $FIELD_SWEEP
        drag_head "$MAGE_HEAD" "${FIELD_CELLS[cell]}"
        # A refused drop leaves the hero carried: it goes back to its head.
        # shellcheck disable=SC2086
        xv_right_click $MAGE_HEAD
        cell=$(((cell + 1) % ${#FIELD_CELLS[@]}))
    done
    xv_wait_log "$(log_phase $PHASE_WON)" 1
    xv_shot level101_won
}

# The windows after the victory, each taken with Enter.
step_level_end() {
    xv_wait_log "$(log_shown $WND_NEW_SUMMON)" 60
    xv_shot level101_new_summon
    xv_key_until Return "$(log_hidden $WND_NEW_SUMMON)"
    # The level's end stands behind it already.
    xv_shot level101_finish
    xv_key_until Return "$(log_hidden $WND_FINISH_LEVEL)"
}

# The close box asks first; Enter takes the prompt's OK, and the game ends cleanly.
step_close_box_quit() {
    xv_close_box
    xv_wait_log "$(log_shown $WND_MSG_BOX)" 20
    xv_shot "$1_close_prompt"
    xv_key Return
    xv_wait_exit 60 || xv_fail "the game still runs 60 s after the prompt's OK"
    [ "$XV_GAME_EXIT" = 0 ] || xv_fail "the game exited with $XV_GAME_EXIT after the prompt's OK"
    xv_wait_log "Scene Close" 1
}

# A signal ends the game within XV_EXIT_S with exit code 0 and the log's end lines; the save
# is what it was before.
step_signal_ends() {
    local sig=$1 where=$2 save_before=$3
    xv_note "SIG$sig $where"
    kill -"$sig" "$XV_GAME_PID"
    local t0 ms
    t0=$(date +%s%N)
    xv_wait_exit "$XV_EXIT_S" || xv_fail "the game still runs ${XV_EXIT_S} s after SIG$sig $where"
    ms=$((($(date +%s%N) - t0) / 1000000))
    [ "$XV_GAME_EXIT" = 0 ] || xv_fail "SIG$sig $where: exit code $XV_GAME_EXIT"
    xv_logged "Scene Close" || xv_fail "SIG$sig $where: no \"Scene Close\" at the log's end"
    cmp -s "$save_before" "$XV_BASE/UserData/Save1.dat" ||
        xv_fail "SIG$sig $where: the save changed ($(save_info))"
    xv_note "SIG$sig $where: exit 0 after $ms ms"
}

# A later run: the splash, the title with the profile's name, no prompt.
step_title_again() {
    step_start_to_splash "$1"
    # The title's menu shows as its scene loads, before the profile does.
    local after_splash=$XV_MARK
    xv_wait_log "CUserMgr::LoadUser, Save1 of Warden, furthest scene 102"
    XV_MARK=$after_splash
    xv_wait_log "$(log_shown $WND_TITLE)"
    xv_logged "$(log_shown $WND_PROMPT)" && xv_fail "the name prompt came again"
    xv_wait_log "CUserMgr::LoadUser" 1
    sleep 1  # the title's name drawn
    xv_shot "$1_title"
}

t_start=$(date +%s)
xv_start_x $SCREEN_W $SCREEN_H
xv_copy_run "$XV_RUN" game

# From the first start to the first level won; false when the level was lost.
first_run_through_101() {
    step_start_to_splash first
    step_first_title
    step_prologue
    step_enter_level level101
    step_lesson_101 || return 1
    step_level_end
}

xv_note "first run"
tries=1
until first_run_through_101; do
    ((tries++ < 3)) || xv_fail "the first level was lost three times"
    xv_note "the first level was lost: the first run again, on a fresh copy"
    xv_stop_game
    xv_copy_run "$XV_RUN" game
done
xv_wait_log "$SCENE_102" 60
# The loading screen clicked away first: a prompt opened over it stays behind it.
xv_wait_log "$(log_shown $WND_LOADING)"
# shellcheck disable=SC2086
xv_click_until $LOADING_POINT "$(log_hidden $WND_LOADING)" 60
step_close_box_quit level102
[ -f "$XV_BASE/UserData/Users.dat" ] || xv_fail "no UserData/Users.dat after the first run"
info=$(save_info) || xv_fail "the save does not read back: $info"
[ "$info" = "Warden 102" ] || xv_fail "the save reads \"$info\", not \"Warden 102\""
xv_note "first run done in $(($(date +%s) - t_start)) s: the save reads \"$info\""
cp "$XV_BASE/UserData/Save1.dat" "$XV_SCRATCH/Save1.after-101"

xv_note "second run: the title's Quit asks, Cancel plays on, Start enters 102, SIGTERM there"
step_title_again second
# shellcheck disable=SC2086
xv_click_until $TITLE_QUIT "$(log_shown $WND_MSG_BOX)"
xv_shot second_quit_prompt
# shellcheck disable=SC2086
xv_click_until $MSG_CANCEL "$(log_hidden $WND_MSG_BOX)"
sleep 1
xv_game_running || xv_fail "Cancel ended the game"
# shellcheck disable=SC2086
xv_click_until $TITLE_START "$SCENE_102"
xv_wait_log "$(log_shown $WND_LOADING)"
xv_shot second_level102
step_signal_ends TERM "in a level" "$XV_SCRATCH/Save1.after-101"

xv_note "third run: SIGHUP at the title"
step_title_again third
step_signal_ends HUP "at the title" "$XV_SCRATCH/Save1.after-101"

xv_note "fourth run: SIGHUP in a level"
step_title_again fourth
# shellcheck disable=SC2086
xv_click_until $TITLE_START "$SCENE_102"
xv_wait_log "$(log_shown $WND_LOADING)"
step_signal_ends HUP "in a level" "$XV_SCRATCH/Save1.after-101"

xv_note "fifth run: SIGTERM at the title"
step_title_again fifth
step_signal_ends TERM "at the title" "$XV_SCRATCH/Save1.after-101"

for steps in "$here"/steps_*.sh; do
    [ -f "$steps" ] || continue
    # shellcheck disable=SC1090
    source "$steps"  # again for the screen's: harmless, it only defines
    name=$(basename "$steps" .sh)
    xv_note "${name#steps_}"
    "xv_${name}"
done

xv_stop_x
xv_note "done in $(($(date +%s) - t_start)) s"
