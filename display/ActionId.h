// The actions of a look type (0..30) that the game itself starts or asks about; which ones a
// look type has is its body-part table's.
#pragma once
#include <cstdint>

enum class ActionId : int32_t {
    Idle = 0,
    IdleAlt = 1,  // idle when the look type allows it: the heroes' ready stance, also shown while carried
    Die = 3,
    Walk = 4,
    IdlePosture = 6,
    WalkPosture = 7,
    Attack = 8,        // also shown for an attack the shown shape lacks
    IdleVariant = 18,  // a monster's idle, now and then
};

constexpr int32_t ToInt(ActionId eId)
{
    return static_cast<int32_t>(eId);
}
