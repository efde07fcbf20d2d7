// The skill levels the game itself casts, adds or takes away by key (skill id x 1000 + level);
// every other key comes from the tables.
#pragma once
#include <cstdint>

enum class SkillKey : int32_t {
    GateBlade = 5001,    // cast for the player by a gate's sword, and by Alt with a click on a line
    CloneBlow = 901009,  // the devil's and its clones' while the clones live
    Lightning = 903025,  // the devil's chain, in the order it runs
    Shield = 903029,
    Clones = 903026,
    CloneShot = 903027,
    ImpRain = 903028,
};

constexpr int32_t ToInt(SkillKey eKey)
{
    return static_cast<int32_t>(eKey);
}

constexpr int32_t SKILL_KEY_SCALE = 1000;

constexpr int32_t MakeSkillKey(int32_t lId, int32_t lLv)
{
    return lId * SKILL_KEY_SCALE + lLv;
}

constexpr int32_t SkillIdOfKey(int32_t lKey)
{
    return lKey / SKILL_KEY_SCALE;
}

constexpr int32_t SkillLvOfKey(int32_t lKey)
{
    return lKey % SKILL_KEY_SCALE;
}
