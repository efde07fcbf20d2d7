// What every monster answers beyond being a creature: the record it was made from. The gate
// monster of each battle line is found by its id.
#pragma once
#include <cstdint>

#include "world/Creature.h"

class IMonster : public ICreature {
public:
    // The Monster record id it was created from.
    virtual int32_t GetMonsterId() = 0;
};
