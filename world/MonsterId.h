// The monsters the game itself makes or looks for by id; every other monster comes from the
// scene and wave tables. Their looks and numbers are the monster table's.
#pragma once
#include <cstdint>

enum class MonsterId : int32_t {
    Herald = 94,          // comes on when the first boss leaves
    PackWolf = 95,        // the wolf pack's wolves
    ShowRiser = 96,       // the monster show's five lines
    ShowLeader = 97,      // the monster show's first, on line 2
    FifthSummon = 98,     // the fifth head's golem, also placed on the free hero tiles
    Gate = 99,            // the gate at each line's end, its sword when the level is won
    LoadingFigure = 101,  // the loading screen's figure when the scene names none
    Jumper = 505,         // the summoner's two waves
    Dropped = 595,        // dropped beside a caster in the air
    Guard = 596,          // the four guards
    Boss = 650,           // the title's boss and the first boss battle's
    StillBoss = 651,      // the second boss battle's, standing still
    DevilClone = 652,
    DevilImp = 696,
    Escort = 699,  // the first boss's escorts, and the striker of a hero too far forward
};

constexpr int32_t ToInt(MonsterId eId)
{
    return static_cast<int32_t>(eId);
}
