// The game playing itself until the windows that take the player's orders are made:
// CORVANE_AUTOPLAY=1 has the level-flow windows act a second after they show, and the battle map
// played once a second (an energy element touched, a hero summoned). Tests turn each on alone.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

class CAutoPlay {
public:
    // The environment's wish, read once; the switches start from it.
    static bool Wanted();
    // The level-flow windows act by themselves.
    static bool IsWindows();
    static void SetWindows(bool bOn);
    // The battle map is played.
    static bool IsMap();
    static void SetMap(bool bOn);
};

// One second of play on the battle map, as the player's mouse and the summon heads would do it.
class CAutoPlayer {
public:
    static constexpr int32_t SUMMON_SOUND = 5004;

    // Nothing outside a running battle or while the world stands still.
    void Step();
    // The first energy element on the map that can still be picked flies to the energy bar.
    bool TouchMagicElement();
    // One summon: the special head unless the scene hides it, then the heroes the profile has,
    // in the head bar's order; the first that is ready, paid for and has room is made. A hero
    // goes to the first free cell, in FreeCellsByNeed's order, whose summon the game allows.
    bool Summon();

private:
    bool SummonSpecial();
    bool SummonHero(int32_t lClass);
    // The placement cells without a hero on their tiles: those on a row an enemy walks and no
    // hero holds, then those on rows without a hero, then the rest; each group in random order.
    static std::vector<POINT> FreeCellsByNeed();
};
