/*
 * Builds a monster from its record and settles what its death leaves behind. Create scales the
 * level table's base values by the record's factors and the difficulty, registers the monster,
 * then adds the view, the parts and the starting statuses in that order. OnDie asks and tells the
 * listeners, then either splits the monster or leaves souls and boxes. It returns true only for a
 * monster that outlives its listeners and does not split. Children, souls and boxes are all made
 * through g_pResCreateMgr.
 */
#include "world/Monster.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/ViewCmd.h"
#include "display/ViewProxy.h"
#include "engine/Log.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/FunThing.h"
#include "world/ResCreateMgr.h"
#include "world/ThingLogText.h"
#include "world/ThingSceneHost.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"
#include "world/WndMsgId.h"

namespace {
constexpr int32_t BOX_LEVEL_LAST = 5;

int32_t SceneMonsterLevel()
{
    return g_pThingSceneHost->GetMonsterLevel();
}
}  // namespace

bool CMonster::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(CMonsterCreateInfo)))
        return false;
    const CMonsterCreateInfo& info = *static_cast<const CMonsterCreateInfo*>(pParams);
    m_pMonsterInfo = g_pConfigMgr->GetMonster(info.lMonsterId);
    if (!m_pMonsterInfo) {
        // 找不到怪物配置信息
        KX_ERROR("CMonster::Create, \xd5\xd2\xb2\xbb\xb5\xbd\xb9\xd6\xce\xef\xc5\xe4\xd6\xc3\xd0\xc5\xcf\xa2, "
                 "Monster=%d!",
                 info.lMonsterId);
        return false;
    }
    m_lMonsterId = info.lMonsterId;
    const ST_MonsterInfo& rec = *m_pMonsterInfo;

    using namespace CrtProp;
    SetName(rec.szName);
    // The same for all monsters: their strength comes from the scene's monster level, used below,
    // and not from this property.
    m_aProps[Level] = 1;
    m_aProps[Dir] = info.lDir;
    m_aProps[Camp] = rec.lCamp;
    m_aProps[BaseMoveSpeed] = rec.lMoveSpeed;
    m_aProps[MoveState] = static_cast<int32_t>(rec.lFlying ? CrtMoveState::Air : CrtMoveState::Ground);
    m_aProps[StatusResist] = rec.lStatusResist;
    m_aProps[Tough] = rec.lTough;
    const ST_MonsterLvInfo& lv = g_pConfigMgr->GetMonsterLv(SceneMonsterLevel());
    // Factors are in thousandths and multiplied in 64 bits before dividing: a base of 200 with a
    // factor of 1500 gives 300. The soul reward is in hundredths, so 150 on a base of 20 gives 30.
    int64_t llHP = static_cast<int64_t>(lv.lHPBase) * rec.lHPFactor / 1000;
    int64_t llAttack = static_cast<int64_t>(lv.lAttackBase) * rec.lAttackFactor / 1000;
    SetPropRaw(SoulValue, static_cast<int64_t>(lv.lSoulBase) * rec.lReward / 100);
    if (!g_GlobalSetting.m_CurUser.IsEmpty()) {
        // 400 HP becomes 300 on Easy and 480 on Hard, while 100 attack becomes 75 on Easy and
        // stays 100 on Hard. Without a current user the values stay as they are.
        const Difficulty eDifficulty = g_GlobalSetting.m_CurUser.GetDifficulty();
        if (eDifficulty == Difficulty::Easy) {
            llHP = llHP * 3 / 4;
            llAttack = llAttack * 3 / 4;
        } else if (eDifficulty == Difficulty::Hard) {
            llHP = llHP * 6 / 5;  // hard monsters last longer but hit no harder
        }
    }
    SetPropRaw(BaseMaxHP, llHP);
    SetPropRaw(BaseAttack, llAttack);
    // Has to follow the base values and precede the view, which is given MaxHP and MoveSpeed,
    // neither of them set directly here.
    RecalcProps();
    if (!Register())
        return false;

    const int32_t lViewRes = rec.lViewRes;
    m_pView = g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &lViewRes, static_cast<int32_t>(sizeof(lViewRes)));
    if (!m_pView) {
        KX_ERROR("CMonster::Create, %s, Name=%s!", ThingLog::VIEW_CREATE, m_szName);
        return false;
    }
    CViewProxy view(m_pView);
    view.SetThing(this);
    view.SetHP(m_aProps[HP], m_aProps[MaxHP]);
    m_pView->SetItemPropNum(ViewProp::Facing, info.lDir);
    m_pView->SetItemPropNum(ViewProp::MoveSpeed, m_aProps[MoveSpeed]);
    if (rec.lFlying)
        m_pView->SetItemPropNum(ViewProp::Height, FLYING_HEIGHT);
    if (rec.lPosture)
        m_pView->SetItemPropNum(ViewProp::Posture, 1);
    // Put on the map only now, when facing, speed, height and posture are already set.
    m_pView->AddToMap(info.ptTile);

    // A monster without its parts still stands on the map.
    // New部件失败 / 部件创建失败
    CreateParts("CMonster::CreateParts, New\xb2\xbf\xbc\xfe\xca\xa7\xb0\xdc!",
                "CMonster::CreateParts, \xb2\xbf\xbc\xfe\xb4\xb4\xbd\xa8\xca\xa7\xb0\xdc!");
    if (auto* pStatusPart = static_cast<IStatusPart*>(GetPart(CrtPartType::Status))) {
        // The first entry of 0 or less ends the list: 5, 0, 7 adds only status 5.
        for (int32_t lStatus : rec.lStatus) {
            if (lStatus <= 0)
                break;
            pStatusPart->AddStatus(lStatus, 0);
        }
    }
    // Filled after the parts and statuses, so that any change they made to MaxHP is included.
    m_aProps[HP] = m_aProps[MaxHP];
    UpdateView();
    if (rec.lBarFlag > 0) {
        // The message lives on the stack, so the window must take what it needs during the call.
        // It also carries a pointer to this monster, which is why OnRelease closes the window
        // again.
        ST_MstInfoMsg msg;
        msg.lPicture = rec.lBarPic;
        msg.pCreature = this;
        g_pWndMsgHost->SendWndMsg(ToInt(WndId::MstInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
    }
    return true;
}

bool CMonster::OnDie()
{
    // Listeners may delete the monster: after each event it is looked up again by its UID.
    const int32_t lUID = m_lUID;
    // A refusal and a deletion both give false, so a caller that gets false cannot assume that the
    // monster still exists.
    if (!QueryEvent(ThingEvt::Die) || !Fun_IsAlive(lUID, this))
        return false;
    if (m_aProps[CrtProp::DeathReport] > 0) {
        SendEvent(ThingEvt::Died);
        if (!Fun_IsAlive(lUID, this))
            return false;
    }
    // Splitting takes the place of the rewards: the parent leaves neither souls nor boxes. Nothing
    // may touch a member after Destroy, which may already have deleted the monster.
    if (m_pMonsterInfo && m_pMonsterInfo->lSplitId > 0) {
        Split();
        Destroy(this);
        return false;
    }
    if (!m_aProps[CrtProp::NoReward]) {
        LeaveSouls();
        LeaveBoxes();
    }
    return true;
}

void CMonster::Split()
{
    POINT ptTile{};
    POINT ptOffset{};
    GetLoc(ptTile);
    GetTileOffset(ptOffset);
    g_pBasicMgr->CreateMagic(SPLIT_MAGIC, ptTile.x, ptTile.y, ptOffset.x, ptOffset.y + SPLIT_MAGIC_DROP);
    // A split count of 0 or less in the record still gives one child.
    const int32_t lWanted = std::max(1, m_pMonsterInfo->lSplitCount);
    const int32_t lWave = m_aProps[CrtProp::WaveMark];
    const int32_t lNoReward = m_aProps[CrtProp::NoReward];
    const int32_t lReport = m_aProps[CrtProp::DeathReport];
    CMonsterCreateInfo child;
    child.lMonsterId = m_pMonsterInfo->lSplitId;
    child.lDir = SPLIT_DIR;
    int32_t lMade = 0;
    // The parent's tile first, then two rows down and up, further out each time.
    for (int32_t i = 0; i < SPLIT_TRIES && lMade < lWanted; ++i) {
        // For i from 0 to 8 the integer division gives 0, 2, -2, 4, -4, 6, -6, 8, -8: at i = 3, 4
        // / 2 * 2 is 4, and at i = 4, 5 / 2 * 2 is 4 with the sign turned.
        const int32_t dy = (i + 1) / 2 * 2 * (i % 2 == 1 ? 1 : -1);
        child.ptTile = POINT{ptTile.x, ptTile.y + dy};
        // A tile outside the battle, or a creation that fails, uses up a try. Near the edge there
        // may be fewer children than wanted, and there are never more than nine.
        if (!g_pThingSceneHost->IsInBattle(child.ptTile.x, child.ptTile.y))
            continue;
        ICreature* pChild = g_pResCreateMgr->CreateMonster(child);
        if (!pChild)
            continue;
        ++lMade;
        // The children keep the parent's place within the tile, so they appear in line with it.
        if (CMapItem* pView = pChild->GetView())
            pView->SetTileOffset(ptOffset);
        // The parent's marks pass to the children, so a parent without reward cannot split into
        // children that leave souls or boxes.
        pChild->SetCrtPropNum(CrtProp::WaveMark, lWave);
        pChild->SetCrtPropNum(CrtProp::NoReward, lNoReward);
        pChild->SetCrtPropNum(CrtProp::DeathReport, lReport);
    }
}

void CMonster::LeaveSouls()
{
    using namespace CrtProp;
    const int32_t lValue = m_aProps[SoulValue];
    if (!g_pThingSceneHost->HasScene() || g_pThingSceneHost->IsNoSoul() || GetCamp() != CrtCamp::Enemy ||
        lValue <= 0)
        return;
    const int32_t lSoulBase = g_pConfigMgr->GetMonsterLv(SceneMonsterLevel()).lSoulBase;
    // The tables refuse such a row; a base of 0 would divide by zero.
    if (lSoulBase <= 0)
        return;
    // Three souls for each soul base the value holds, counted in thousandths: a value of 200 on a
    // base of 100 gives 6000, so 6 souls. The clamp keeps n at 1 or more, which the division below
    // needs.
    const int32_t n =
        std::clamp(Fun_DivThousandRand(static_cast<int64_t>(lValue) * 3000 / lSoulBase), 1, MAX_SOULS);
    // All souls carry the same amount, and the remainder is settled by chance. A value of 10 over
    // 4 souls gives 2 each with 2 left over, so half the time each carries 3: the total is 8 or
    // 12, and 10 on average.
    int32_t lAmount = lValue / n;
    const int32_t lRest = lValue % n;
    if (lRest > 0 && Fun_Random(static_cast<uint32_t>(n)) < lRest)
        ++lAmount;
    ST_SoulExpParam soul;
    soul.lMode = 0;
    GetRealWorld(soul.ptWorld);
    // When there are more souls than points the share can be 0, and each soul is then raised to 1.
    soul.lAmount = std::max(1, lAmount);
    for (int32_t i = 0; i < n; ++i)
        g_pResCreateMgr->CreateSoulExp(soul);
}

void CMonster::LeaveBoxes()
{
    const int32_t lLevel = SceneMonsterLevel();
    // Boxes drop only at monster levels 1 to 5, and only from enemies.
    if (lLevel < 1 || lLevel > BOX_LEVEL_LAST || GetCamp() != CrtCamp::Enemy || !m_pMonsterInfo)
        return;
    const ST_MonsterInfo& rec = *m_pMonsterInfo;
    int32_t lCount = 0;
    if (rec.lBoxCount[0] > 0 || rec.lBoxCount[1] > 0) {
        // The tables keep the range in order; a reversed one still rolls between its ends.
        lCount = Fun_RandomRange(std::min(rec.lBoxCount[0], rec.lBoxCount[1]), std::max(rec.lBoxCount[0], rec.lBoxCount[1]));
    } else {
        const int32_t lDropBase = g_pConfigMgr->GetMonsterLv(lLevel).lDropBase;
        // Without a range in the record the count comes from the reward, in thousandths: a reward
        // of 200 with a drop base of 10000 gives 2000, so 2 boxes.
        lCount = Fun_DivThousandRand(static_cast<int64_t>(rec.lReward) * lDropBase / 1000);
    }
    if (lCount <= 0)
        return;
    CBoxCreateInfo box;
    GetLoc(box.ptTile);
    box.lQualityLow = rec.lGoodsQuality[0];
    box.lQualityHigh = rec.lGoodsQuality[1];
    box.lGoodsId = 0;
    box.lDropLevel = lLevel;
    // Every box is asked for on the monster's own tile; CreateBox looks for a free one near it.
    for (int32_t i = 0; i < lCount; ++i)
        g_pResCreateMgr->CreateBox(box);
}

bool CMonster::AddSkill(int32_t lKey)
{
    // A missing part and a part that is not a monster's skill part both end as null here, and so
    // answer false.
    auto* pPart = dynamic_cast<ISkillPartMonster*>(GetPart(CrtPartType::Skill));
    return pPart && pPart->AddSkill(lKey);
}

bool CMonster::RemoveSkill(int32_t lKey)
{
    auto* pPart = dynamic_cast<ISkillPartMonster*>(GetPart(CrtPartType::Skill));
    return pPart && pPart->RemoveSkill(lKey);
}

void CMonster::OnRelease()
{
    if (m_pMonsterInfo && m_pMonsterInfo->lBarFlag > 0)
        g_pWndMsgHost->SendWndMsg(ToInt(WndId::MstInfo), WND_MSG_CLOSE,
                                   reinterpret_cast<intptr_t>(static_cast<ICreature*>(this)), 0);
    ICreature::OnRelease();
}
