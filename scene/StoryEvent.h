// The player's actions a scene's story is asked about before they happen; an answer of 0
// cancels the action. The first value is the skill's id for the skill events, else 0; the
// second is always 0.
#pragma once
#include <cstdint>

enum class StoryEventId : int32_t {
    HeroSelect = 0,   // a hero selector of the hero window
    SummonDrag = 1,   // a summon dragged from a hero head
    EquipSkill = 2,   // an equip-skill button of the thing info window
    PlayerSkill = 3,  // a player skill from a quick slot
};
