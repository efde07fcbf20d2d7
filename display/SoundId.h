// The sounds the game itself plays by id (`Sound.res` node ids); the others come from the
// skill, look-type and window tables.
#pragma once
#include <cstdint>

enum class SoundId : int32_t {
    Defeat = 1008,         // the level lost
    Victory = 1009,        // the level won
    HookThrow = 2206,      // the hook's chain thrown
    Hurl = 2207,           // the pulled creature hurled down its row
    HeroHurtFirst = 3001,  // a hero hurt: one of these at random
    HeroHurtLast = 3003,
    MonsterDeath = 4003,
    GoodsMove = 5001,  // goods moved between boxes
    Sell = 5002,
    PickHero = 5003,  // a hero taken up to summon
    Summon = 5004,    // a summon paid
    Train = 5005,     // training, looping while the button is held
    BoxOpen = 5008,
    SoulIn = 5009,       // a soul arrived
    EleDrop = 5010,      // an element dropped by a creature
    Drop = 5101,         // the sound slider's sample
    Close = 5102,        // the thing info window opening, or closed by a right click
    EnergyFirst = 5201,  // an element picked: one of these at random
    EnergyLast = 5204,
};

constexpr int32_t ToInt(SoundId eId)
{
    return static_cast<int32_t>(eId);
}
