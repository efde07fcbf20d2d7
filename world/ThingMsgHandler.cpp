#include "world/ThingMsgHandler.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/MapItem.h"
#include "display/SoundId.h"
#include "display/ViewCmd.h"
#include "display/ViewProxy.h"
#include "world/Creature.h"
#include "world/ThingSceneHost.h"

namespace {

// A message body of exactly one value of T.
template <typename T>
bool ReadExact(const void* pData, int32_t lSize, T& out)
{
    if (!pData || lSize != static_cast<int32_t>(sizeof(T)))
        return false;
    std::memcpy(&out, pData, sizeof(T));
    return true;
}

// Amounts arrive in 64 bits; outside 0..INT32_MAX a hit would wrap into a heal, or a heal
// into a hit.
int32_t ClampAmount(int64_t llAmount)
{
    return static_cast<int32_t>(std::clamp<int64_t>(llAmount, 0, INT32_MAX));
}

// A query listener may delete the creature: registered creatures are looked up again by UID
// (UIDs are never reused). Unregistered ones (previews) have no listeners of their own.
ICreature* StillThere(ICreature* pCreature, int32_t lUID)
{
    if (lUID == 0)
        return pCreature;
    return g_pThingSceneHost->GetThing(lUID) ? pCreature : nullptr;
}

// Stops the view on its own cell, dropping any half-step.
void SnapToOwnTile(ICreature* pCreature)
{
    CMapItem* pView = pCreature->GetView();
    if (!pView)
        return;
    POINT ptTile;
    CViewProxy(pView).MoveTo(pView->GetLoc(ptTile));
}

}  // namespace

const CThingMsgHandler::MsgFn CThingMsgHandler::s_Handlers[ThingMsg::Count] = {
    &CThingMsgHandler::OnFace, &CThingMsgHandler::OnTurn, &CThingMsgHandler::OnAct,
    &CThingMsgHandler::OnDamage, &CThingMsgHandler::OnHeal,
};

int32_t CThingMsgHandler::Handle(int32_t lMsgId, ICreature* pCreature, const void* pData, int32_t lSize)
{
    if (lMsgId < 0 || lMsgId >= ThingMsg::Count || !pCreature)
        return 0;
    return (this->*s_Handlers[lMsgId])(pCreature, pData, lSize);
}

int32_t CThingMsgHandler::OnFace(ICreature* pCreature, const void* pData, int32_t lSize)
{
    int32_t lDir = 0;
    if (!ReadExact(pData, lSize, lDir))
        return 0;
    const int32_t lUID = pCreature->GetUID();
    const bool bAllowed = pCreature->QueryEvent(ThingEvt::Face, pData, lSize);
    pCreature = StillThere(pCreature, lUID);
    if (!bAllowed || !pCreature)
        return 0;
    SnapToOwnTile(pCreature);
    pCreature->SetViewValue(ViewProp::Facing, lDir);
    pCreature->PostEvent(ThingEvt::Face, pData, lSize);
    return 1;
}

int32_t CThingMsgHandler::OnTurn(ICreature* pCreature, const void* pData, int32_t lSize)
{
    int32_t lDir = 0;
    if (!ReadExact(pData, lSize, lDir))
        return 0;
    const int32_t lUID = pCreature->GetUID();
    const bool bAllowed = pCreature->QueryEvent(ThingEvt::Turn, pData, lSize);
    pCreature = StillThere(pCreature, lUID);
    if (!pCreature)
        return 0;
    if (!bAllowed) {
        // Held in place: whatever walk was under way stops on the cell.
        SnapToOwnTile(pCreature);
        return 0;
    }
    CViewProxy(pCreature->GetView()).SetDir(lDir);
    pCreature->PostEvent(ThingEvt::Turn, pData, lSize);
    return 1;
}

int32_t CThingMsgHandler::OnAct(ICreature* pCreature, const void* pData, int32_t lSize)
{
    // The view reads a whole attack record, so a shorter block is refused.
    if (!pData || lSize < static_cast<int32_t>(sizeof(SActAttackData)))
        return 0;
    const int32_t lUID = pCreature->GetUID();
    const bool bAllowed = pCreature->QueryEvent(ThingEvt::Act, pData, lSize);
    pCreature = StillThere(pCreature, lUID);
    if (!bAllowed || !pCreature)
        return 0;
    CViewProxy(pCreature->GetView()).ShowAttack(static_cast<const SActAttackData*>(pData));
    pCreature->PostEvent(ThingEvt::Act, pData, lSize);
    return 1;
}

int32_t CThingMsgHandler::OnDamage(ICreature* pCreature, const void* pData, int32_t lSize)
{
    int64_t llDamage = 0;
    if (!ReadExact(pData, lSize, llDamage))
        return 0;
    int32_t lDamage = ClampAmount(llDamage);
    const int32_t lShield = pCreature->GetCrtPropNum(CrtProp::Shield);
    if (lShield > 0) {
        const int32_t lAbsorbed = std::min(lShield, lDamage);
        pCreature->AddCrtPropNum(CrtProp::Shield, -lAbsorbed);
        lDamage -= lAbsorbed;
    }
    pCreature->AddCrtPropNum(CrtProp::HP, -lDamage);
    if (pCreature->GetKind() == ThingKind::Actor)
        Fun_PlaySound(Fun_RandomRange(ToInt(SoundId::HeroHurtFirst), ToInt(SoundId::HeroHurtLast)), 0);
    CViewProxy(pCreature->GetView()).HurtFlash();
    // Die deletes the creature; nothing may follow it.
    if (!g_GlobalSetting.m_bNoDeath && pCreature->GetCrtPropNum(CrtProp::HP) < 1)
        pCreature->Die();
    return 1;
}

int32_t CThingMsgHandler::OnHeal(ICreature* pCreature, const void* pData, int32_t lSize)
{
    int64_t llHeal = 0;
    if (!ReadExact(pData, lSize, llHeal))
        return 0;
    pCreature->AddCrtPropNum(CrtProp::HP, ClampAmount(llHeal));
    return 1;
}
