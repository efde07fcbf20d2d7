// Engine events of the player's progress and of the scene: the scene, user and hero managers
// raise them, things and windows wait for them.
#pragma once
#include <cstdint>

namespace GameEvtType {
enum : int32_t {
    Goods = 9,
    User = 11,
    Hero = 12,
    Scene = 13,
    Summon = 14,
};
}  // namespace GameEvtType

// Sent by a goods container; Add and Remove carry a GoodsEvtData.
namespace GoodsEvt {
enum : int32_t {
    Add = 1,
    Remove = 2,
    Move = 3,
    Clear = 4,
};
}  // namespace GoodsEvt

namespace UserEvt {
enum : int32_t {
    Loaded = 1,
    ValueChanged = 2,
    HeroChanged = 3,
    SkillChanged = 4,
};
}  // namespace UserEvt

namespace HeroEvt {
enum : int32_t {
    Changed1 = 1,  // energy
    Changed2 = 2,  // a player skill's first holder came or its last went
};
}  // namespace HeroEvt

// Asked before a hero is put down on a placement cell; the asker is the sender and the data the
// cell's tile, a POINT. A refusal keeps the hero off the map.
namespace SummonEvt {
enum : int32_t {
    Ask = 1,
};
}  // namespace SummonEvt

namespace SceneEvt {
enum : int32_t {
    PhaseChanged = 1,
    BattleWon = 2,
};
}  // namespace SceneEvt
