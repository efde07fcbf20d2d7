// The handlers of thing messages: short requests to one creature (face, turn, act, take damage,
// heal). Each asks the world first through a query event that any listener may refuse, then
// changes the creature through its property rules and view, then announces it.
#pragma once
#include <cstdint>

class ICreature;

namespace ThingMsg {
enum ThingMsgId : int32_t {
    Face = 0,    // 4-byte direction
    Turn = 1,    // 4-byte direction
    Act = 2,     // the attack record, carried to the view
    Damage = 3,  // 8-byte signed amount
    Heal = 4,    // 8-byte signed amount
    Count = 5,
};
}  // namespace ThingMsg
using ThingMsgId = ThingMsg::ThingMsgId;

class CThingMsgHandler {
public:
    virtual ~CThingMsgHandler() = default;

    // 0 for an unknown id, a malformed message or a refusal. The creature may be deleted by
    // the damage message; the caller keeps only its UID.
    int32_t Handle(int32_t lMsgId, ICreature* pCreature, const void* pData, int32_t lSize);

private:
    using MsgFn = int32_t (CThingMsgHandler::*)(ICreature* pCreature, const void* pData, int32_t lSize);
    int32_t OnFace(ICreature* pCreature, const void* pData, int32_t lSize);
    int32_t OnTurn(ICreature* pCreature, const void* pData, int32_t lSize);
    int32_t OnAct(ICreature* pCreature, const void* pData, int32_t lSize);
    int32_t OnDamage(ICreature* pCreature, const void* pData, int32_t lSize);
    int32_t OnHeal(ICreature* pCreature, const void* pData, int32_t lSize);
    static const MsgFn s_Handlers[ThingMsg::Count];
};
