// What a player's skill is cast with on the battle map: the battle-map input and the hero
// manager fill it, the skill's CastByPlayer writes itself in, and the map-skill object starts
// from a copy. The attack record of a creature's cast is SActAttackData (display/ViewCmd.h).
#pragma once
#include <cstdint>

class CSkill;

struct SMapCastData {
    CSkill* pSkill;    // written by CastByPlayer
    int32_t lGateUID;  // the gate monster on the clicked row
    int32_t lCamp;     // CrtCamp::Player from the player's own casts
    int32_t lTileX;
    int32_t lTileY;
};
