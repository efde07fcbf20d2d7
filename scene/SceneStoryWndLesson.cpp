/*
 * Gives the window lessons their common tools: a tip or a lone hand from a table row, the time
 * since the last tip change, the start button's hiding, and the box and death checks. ShowRow
 * picks between ShowTip and ShowHandOnly, which share m_lHandOnly so that a repeated request
 * changes nothing and a lone hand can be told from an empty screen. ShowTip also stamps the time
 * that TipElapsed counts from.
 */
#include "scene/SceneStoryWndLesson.h"

#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/ResCreateMgr.h"
#include "world/WndMsgId.h"

namespace {

constexpr int32_t FIRST_WAVE = 1;
constexpr int32_t BOX_QUALITY_LOW = 200;
constexpr int32_t BOX_QUALITY_HIGH = 800;
constexpr int32_t BOX_DROP_LEVEL = 1;

}  // namespace

void CSceneStoryWndLesson::ShowRow(const LessonStep& row)
{
    // A row with no tip but a direction of 0 or more is a lone hand. With a negative direction the
    // same row clears what is shown.
    if (row.lTip == 0 && row.how.lHandDir >= 0)
        ShowHandOnly(row.how.lHandDir, row.how.x, row.how.y, row.how.lHandTip);
    else
        ShowTip(row.lTip, row.how);
}

void CSceneStoryWndLesson::ShowTip(int32_t lTipId, StoryTip how)
{
    // Asking again for the tip on screen must not restart m_uTipStart, or a lesson polling on a
    // timer would never see its wait end.
    if (lTipId == GetCurTip() && (lTipId != 0 || m_lHandOnly == 0))
        return;
    m_lHandOnly = 0;
    m_uTipStart = g_pTimeAxisNormal->GetTime();
    if (how.lOffset < 0)
        how.lOffset = 0;
    if (lTipId == GetCurTip()) {
        // No tip before, only a hand: the hand goes.
        g_pSceneWndHost->ClearHand();
        g_pSceneWndHost->SetInfoOffset(how.lOffset);
        return;
    }
    ShowStoryTip(lTipId, how);
}

void CSceneStoryWndLesson::ShowHandOnly(int32_t lDirection, int32_t x, int32_t y, int32_t lHandTip)
{
    if (GetCurTip() == 0 && m_lHandOnly == lHandTip)
        return;
    // Clears the old tip or hand first; done after the next line, it would wipe the new
    // m_lHandOnly.
    ShowTip(0);
    m_lHandOnly = lHandTip;
    g_pSceneWndHost->ShowHand(lDirection, x, y, lHandTip, HAND_WIDTH);
}

uint32_t CSceneStoryWndLesson::TipElapsed() const
{
    return g_pTimeAxisNormal->GetTime() - m_uTipStart;
}

void CSceneStoryWndLesson::HideStartBattle(bool bHide)
{
    // The start button's window takes the message as 1 hidden, 0 back.
    g_pSceneWndHost->SendWndMsg(ToInt(WndId::StartBattle), WND_MSG_OPEN, bHide ? 1 : 0, 0);
}

int32_t CSceneStoryWndLesson::MakeBox(const POINT& ptTile, int32_t lGoodsId)
{
    CBoxCreateInfo info;
    info.ptTile = ptTile;
    info.lQualityLow = BOX_QUALITY_LOW;
    info.lQualityHigh = BOX_QUALITY_HIGH;
    info.lGoodsId = lGoodsId;
    info.lDropLevel = BOX_DROP_LEVEL;
    // A box that cannot be made is missing; the lesson goes on.
    IMapThing* pBox = g_pResCreateMgr->CreateBox(info);
    if (!pBox) {
        KX_ERROR("CSceneStory::CreateBox, goods %d not dropped at (%d, %d)", lGoodsId, static_cast<int>(ptTile.x),
                 static_cast<int>(ptTile.y));
        return 0;
    }
    return pBox->GetUID();
}

bool CSceneStoryWndLesson::MarkedDeath(IEvent* pEvent, POINT& ptTile)
{
    if (!pEvent || pEvent->GetType() != EVENT_TYPE_MONSTER || EvtSubOf<ThingEvt>(pEvent) != ThingEvt::Died)
        return false;
    auto* pThing = static_cast<IMapThing*>(pEvent->GetSender());
    if (!pThing || !pThing->IsCreature() || pThing->GetKind() != ThingKind::Monster)
        return false;
    // The thing is known to be a creature here, which the cast needs.
    if (static_cast<ICreature*>(pThing)->GetCrtPropNum(CrtProp::DeathReport) != FIRST_WAVE)
        return false;
    ptTile = TileOf(pThing);
    return true;
}
