// Engine events of the player's progress and of the scene: the scene, user and hero managers
// raise them, things and windows wait for them.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "engine/EventServer.h"

enum class GameEvtType : int32_t {
    Goods = 9,
    User = 11,
    Hero = 12,
    Scene = 13,
    Summon = 14,
};

// Sent by a goods container; Add and Remove carry a GoodsEvtData.
enum class GoodsEvt : int32_t {
    Add = 1,
    Remove = 2,
    Move = 3,
    Clear = 4,
};

enum class UserEvt : int32_t {
    Loaded = 1,
    ValueChanged = 2,
    HeroChanged = 3,
    SkillChanged = 4,
};

enum class HeroEvt : int32_t {
    Changed1 = 1,  // energy
    Changed2 = 2,  // a player skill's first holder came or its last went
};

// Asked before a hero is put down on a placement cell; the asker is the sender and the data the
// cell's tile, a POINT. A refusal keeps the hero off the map.
enum class SummonEvt : int32_t {
    Ask = 1,
};

enum class SceneEvt : int32_t {
    PhaseChanged = 1,
    BattleWon = 2,
};

// Raising an event on the engine's server in the game's kinds, so no caller casts: the type
// (GameEvtType, EventClass), the sub (GoodsEvt, ThingEvt...), the sender and the data.
inline bool QueryEvt(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr, const void* pData = nullptr,
                     int nSize = 0)
{
    return g_pEventServer->QueryEvent(EventIdOf(type), EventIdOf(sub), pSender, pData, nSize);
}

inline void SendEvt(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr, const void* pData = nullptr,
                    int nSize = 0)
{
    g_pEventServer->SendEvent(EventIdOf(type), EventIdOf(sub), pSender, pData, nSize);
}

inline void PostEvt(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr, const void* pData = nullptr,
                    int nSize = 0)
{
    g_pEventServer->PostEvent(EventIdOf(type), EventIdOf(sub), pSender, pData, nSize);
}

// Whether a listener was told that type and sub.
inline bool IsEvt(IEvent* pEvent, EventIdLike auto type, EventIdLike auto sub)
{
    return pEvent->GetType() == EventIdOf(type) && pEvent->GetSub() == EventIdOf(sub);
}

// The sub of an event a listener is told, as one of the game's kinds.
template <EventIdLike T>
T EvtSubOf(IEvent* pEvent)
{
    return static_cast<T>(pEvent->GetSub());
}
