// The magics the game itself shows by id, and how a variant record's id names the magic whose
// sprite it plays; every other magic comes from the tables.
#pragma once
#include <cstdint>

#include "display/ResLoader.h"

enum class MagicId : int32_t {
    Flight = 90018,    // a flying view's flight, attached under its own id as owner
    SoulHalo = 93001,  // drawn over a soul's inner magic and over a pair's
};

constexpr int32_t ToInt(MagicId eId)
{
    return static_cast<int32_t>(eId);
}

// A record id past the sprite ids is a variant: its high part is the magic it plays.
constexpr int32_t MagicOfRecord(int32_t lId)
{
    return lId >= MAX_RES_ID ? lId / MAX_RES_ID : lId;
}
