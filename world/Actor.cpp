/*
 * Builds a hero from its class record, either live on the map or as an unregistered preview, and
 * keeps its properties and looks current. Create resets the hero to level one, registers it, makes
 * its view and parts and starts regeneration, while CreatePreview sets only a few properties and a
 * picture. RecalcProps derives the base values from class and level before the base class goes on
 * from them. Look changes go to the view if there is one, otherwise to the preview.
 */
#include "world/Actor.h"

#include <algorithm>
#include <iterator>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/ActionId.h"
#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "display/MapItem.h"
#include "display/ViewCmd.h"
#include "display/ViewProxy.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/ThingLogText.h"

namespace {
// The value plus its per mille share, at least the floor.
int64_t WithPermille(int64_t llValue, int64_t llPermille, int64_t llFloor)
{
    // The share is truncated toward zero: 55 with 50 per mille gains 2 and gives 57. A negative
    // share lowers the value, down to the floor at most.
    return std::max(llFloor, llValue + llValue * llPermille / 1000);
}
}  // namespace

CActor::~CActor()
{
    if (m_pPreview)
        m_pPreview->Release();
    m_pPreview = nullptr;
}

bool CActor::CreatePreview(int32_t lClass)
{
    m_pActorInfo = g_pConfigMgr->GetActor(lClass);
    if (!m_pActorInfo)
        return false;
    SetName(m_pActorInfo->szName);
    m_aProps[CrtProp::Level] = 1;
    m_aProps[CrtProp::Camp] = static_cast<int32_t>(CrtCamp::Player);
    m_aProps[CrtProp::Class] = lClass;
    m_pPreview = g_pBasicMgr->CreateActorPreView(m_pActorInfo->lViewRes);
    if (!m_pPreview)
        return false;
    m_pPreview->SetState(ToInt(ActionId::IdleAlt));
    m_pPreview->SetDir(4);
    // Has to follow the making of the preview, since without a view or preview the looks have
    // nowhere to go.
    RefreshEquipLooks();
    return true;
}

bool CActor::Create(const void* pParams, int32_t lSize)
{
    // The parameters arrive as raw bytes, so the size is checked before they are read as a
    // structure; a larger block is accepted.
    if (!pParams || lSize < static_cast<int32_t>(sizeof(CActorCreateInfo)))
        return false;
    const CActorCreateInfo& info = *static_cast<const CActorCreateInfo*>(pParams);
    m_pActorInfo = g_pConfigMgr->GetActor(info.lClass);
    if (!m_pActorInfo)
        return false;
    SetName(m_pActorInfo->szName);
    // Direction and class go in before ResetLevel, which keeps just these two and needs the class
    // to find the level's figures.
    m_aProps[CrtProp::Dir] = info.lDir;
    m_aProps[CrtProp::Class] = info.lClass;
    ResetLevel();
    if (!Register())
        return false;

    const int32_t lViewRes = m_pActorInfo->lViewRes;
    m_pView = g_pBasicMgr->CreateItem(CID_ACTOR_VIEW, &lViewRes, static_cast<int32_t>(sizeof(lViewRes)));
    if (!m_pView) {
        KX_ERROR("CActor::Create, %s, Name=%s!", ThingLog::VIEW_CREATE, m_szName);
        return false;
    }
    CViewProxy view(m_pView);
    view.SetThing(this);
    view.SetHP(m_aProps[CrtProp::HP], m_aProps[CrtProp::MaxHP]);
    m_pView->SetItemPropNum(ViewProp::Facing, m_aProps[CrtProp::Dir]);
    m_pView->SetFlag(MAP_ITEM_FLAG_HERO);
    m_pView->AddToMap(info.ptTile);
    RefreshEquipLooks();
    // A hero without its parts still stands on the map.
    // New部件失败 / 部件创建失败
    CreateParts("CActor::CreateParts, New\xb2\xbf\xbc\xfe\xca\xa7\xb0\xdc!",
                "CActor::CreateParts, \xb2\xbf\xbc\xfe\xb4\xb4\xbd\xa8\xca\xa7\xb0\xdc!");
    m_RegenTimer.Start(REGEN_PERIOD_MS, "CActor::Create");
    return true;
}

void CActor::ResetLevel()
{
    const int32_t lDir = m_aProps[CrtProp::Dir];
    const int32_t lClass = m_aProps[CrtProp::Class];
    // Wipes bonuses along with everything else, so nothing gained before the reset carries over.
    std::fill(std::begin(m_aProps), std::end(m_aProps), 0);
    m_aProps[CrtProp::Dir] = lDir;
    m_aProps[CrtProp::Class] = lClass;
    m_aProps[CrtProp::Level] = 1;
    m_aProps[CrtProp::Camp] = static_cast<int32_t>(CrtCamp::Player);
    RecalcProps();
    // Filled last, because max HP was wiped above and comes back only through RecalcProps.
    m_aProps[CrtProp::HP] = m_aProps[CrtProp::MaxHP];
}

void CActor::RecalcProps()
{
    // While recalculation is switched off the request is only marked as pending, and the
    // properties keep their present values.
    if (!m_bRecalcEnabled) {
        m_bRecalcPending = 1;
        return;
    }
    using namespace CrtProp;
    // The level picks the record read next, so it is raised to 1 beforehand.
    if (m_aProps[Level] < 1)
        m_aProps[Level] = 1;
    const ST_ActorLvInfo& lv = g_pConfigMgr->GetActorLv(m_aProps[Class], m_aProps[Level]);
    m_aProps[BaseMaxHP] = lv.lBaseHP;
    m_aProps[BaseAttack] = lv.lBaseAttack;
    // Without a class record both start from 0 and are still held to their minimums.
    const int64_t llCooldown = m_pActorInfo ? m_pActorInfo->lCooldown : 0;
    const int64_t llCost = m_pActorInfo ? m_pActorInfo->lCost : 0;
    SetPropRaw(SummonCooldown, WithPermille(llCooldown, m_aProps[CooldownPermille], MIN_SUMMON_COOLDOWN));
    SetPropRaw(SummonCost, WithPermille(llCost, m_aProps[CostPermille], MIN_SUMMON_COST));
    // Called after the base figures are written, so that the base class works from this level's
    // values.
    ICreature::RecalcProps();
}

void CActor::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_REGEN)
        return;
    using namespace CrtProp;
    // Each step reads HP afresh; AddCrtPropNum keeps it within 0..max HP.
    if (const int32_t lRegen = m_aProps[HPRegen])
        AddCrtPropNum(HP, lRegen);
    // Widened before multiplying: a max HP of 3000000 at 1000 per mille would overflow 32 bits.
    if (const int32_t lPermille = m_aProps[HPRegenPermille])
        AddCrtPropNum(HP, Fun_DivThousandRand(static_cast<int64_t>(m_aProps[MaxHP]) * lPermille));
    if (const int32_t lPermille = m_aProps[HPRegenLevel]) {
        // This share is taken from the level's base HP, so bonuses to max HP don't increase it.
        const int32_t lBase = g_pConfigMgr->GetActorLv(m_aProps[Class], m_aProps[Level]).lBaseHP;
        AddCrtPropNum(HP, Fun_DivThousandRand(static_cast<int64_t>(lBase) * lPermille));
    }
}

void CActor::SetEquipLooks(int32_t lLookId)
{
    // Acts on a live view only; a preview keeps the looks it has.
    if (!m_pView)
        return;
    // Starts as zeros, so a part that gets no id falls back to the class default in SetEquipLook.
    int32_t alIds[VIEW_PARTS] = {};
    g_pBasicMgr->GetBodyPartIDs(lLookId, alIds);
    for (int32_t lPart = 0; lPart < VIEW_PARTS; ++lPart)
        SetEquipLook(lPart, alIds[lPart]);
}

void CActor::SetEquipLook(int32_t lPart, int32_t lLookId, int32_t /*lIgnored*/)
{
    if (lPart < 0 || lPart >= VIEW_PARTS)
        return;
    // An id of 0 stands for the class's own look for that part. Without a class record the 0 is
    // passed on as it is.
    if (lLookId == 0 && m_pActorInfo)
        lLookId = m_pActorInfo->lDefaultLooks[lPart];
    if (m_pView) {
        CViewProxy view(m_pView);
        // The goods' colours are baked into their looks: the part's palette shift goes back to 0.
        view.SetBodyPartParam(lPart, 0);
        view.SetBodyPart(lPart, lLookId);
    } else if (m_pPreview) {
        m_pPreview->SetPart(lPart, lLookId, 0, 0);
    }
}

void CActor::RefreshEquipLooks()
{
    if (!m_pActorInfo)
        return;
    // Passing 0 for each part puts the class defaults back, replacing looks set earlier.
    for (int32_t lPart = 0; lPart < VIEW_PARTS; ++lPart)
        SetEquipLook(lPart, 0);
}
