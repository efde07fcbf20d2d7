// The creation records of the thing kinds: what the factory fills and each kind's Create reads.
// Their sizes are part of the contract, since Create refuses a record that is too short.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win/WinTypes.h"

class ICreature;

// A hero.
struct CActorCreateInfo {
    int32_t lClass = 0;  // 0..3
    POINT ptTile{0, 0};
    int32_t lDir = 7;
};
static_assert(sizeof(CActorCreateInfo) == 16);

struct CMonsterCreateInfo {
    int32_t lMonsterId = 0;
    POINT ptTile{0, 0};
    int32_t lDir = 3;
    int32_t bAppear = 0;  // non-zero: the view is given its fade at full alpha (Fade 1, 255)
};
static_assert(sizeof(CMonsterCreateInfo) == 20);

// A piece of goods as it is kept and saved: packed, 9 bytes.
#pragma pack(push, 1)
struct CGoodsData {
    static constexpr int32_t ATTRS = 3;  // attack, defence, max HP

    uint16_t wGoodsId = 0;
    uint8_t byLocation = 0;  // slot in its container, written by the container
    uint16_t wAttr[ATTRS] = {0, 0, 0};
};
#pragma pack(pop)
static_assert(sizeof(CGoodsData) == 9);
static_assert(offsetof(CGoodsData, wGoodsId) == 0);
static_assert(offsetof(CGoodsData, byLocation) == 2);
static_assert(offsetof(CGoodsData, wAttr) == 3);

struct CBoxCreateInfo {
    POINT ptTile{0, 0};
    int32_t lQualityLow = 0;   // per mille
    int32_t lQualityHigh = 0;  // per mille
    int32_t lGoodsId = 0;      // 0 or less: chosen by the drop level
    int32_t lDropLevel = 0;    // 1..5
};
static_assert(sizeof(CBoxCreateInfo) == 24);

struct ST_MagicEleParam {
    POINT ptTile{0, 0};
    int32_t lLifeSec = 0;  // 0 or less: no time limit
};
static_assert(sizeof(ST_MagicEleParam) == 12);

struct ST_MagicEleDamParam {
    POINT ptTile{0, 0};
};
static_assert(sizeof(ST_MagicEleDamParam) == 8);

// An experience soul.
struct ST_SoulExpParam {
    int32_t lMode = 0;  // 0: dropped by a dying monster; other: awarded
    POINT ptWorld{0, 0};
    int32_t lAmount = 0;
};
static_assert(sizeof(ST_SoulExpParam) == 16);

// A healing soul.
struct ST_SoulCureParam {
    POINT ptWorld{0, 0};
    int32_t lAmount = 0;
};
static_assert(sizeof(ST_SoulCureParam) == 12);

// The hero maker.
struct ST_MgcEleMakeParam {
    int32_t lCount = 0;  // elements
    POINT ptTile{0, 0};
    int32_t lSummon = -1;  // -1 none, 0..3 a hero class, 4 the fifth summon
    int32_t lReserved[2] = {0, 0};
};
static_assert(sizeof(ST_MgcEleMakeParam) == 24);

struct ST_TrapParam {
    int32_t lTrapId = 0;
    POINT ptTile{0, 0};
};
static_assert(sizeof(ST_TrapParam) == 12);

// The guard zone round one creature.
struct ST_HuZhaoParam {
    int32_t lTrapId = 0;
    ICreature* pGuarded = nullptr;
    int32_t lShield = 0;
};
