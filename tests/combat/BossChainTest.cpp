// The devil lord from the sample tables on Battle01, headless, running its whole chain through
// its own skill part: lightning down the five lines, the shield that swallows a magic element,
// clones on the other lines, and once they are gone the return and the rain of imps. The test
// stands in for the heroes only where the chain waits on them: it breaks the shield and takes the
// clones away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "combat/SkillObj.h"
#include "combat/SkillObjDevil.h"
#include "combat/SkillParam.h"
#include "tests/support/BattleKit.h"
#include "world/FunThing.h"
#include "world/HuZhao.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr int32_t BOSS = 900;
constexpr int32_t CLONE = 652;
constexpr int32_t IMP = 696;
constexpr int32_t LINE = 2;
// Each stage comes within a minute of the last.
constexpr int STAGE_FRAMES = 60000 / test::BATTLE_FRAME_MS;

class BossChainTest : public test::BattleWorldTest {
protected:
    // Frames until the test holds, the view kept on the boss so the scene keeps what it makes.
    template <typename Done>
    bool RunUntil(Done done)
    {
        for (int n = 0; n < STAGE_FRAMES; ++n) {
            if (ICreature* pBoss = Fun_GetMonster(m_lBoss)) {
                const POINT pt = g_pMapMgr->TileToScreen(TileOf(pBoss));
                g_pMapMgr->CenterViewAt(pt.x, pt.y);
            }
            Frame();
            if (done())
                return true;
        }
        return false;
    }


    static std::vector<IMapThing*> Things()
    {
        std::vector<IMapThing*> vec;
        g_pThingSceneHost->GetThings(vec);
        return vec;
    }

    static int CountObjects(int32_t lType)
    {
        int n = 0;
        for (IMapThing* p : Things())
            if (auto* pObj = dynamic_cast<CSkillObj*>(p); pObj && !p->IsDestroying() && pObj->GetParam(SkillObjParam::Type) == lType)
                ++n;
        return n;
    }

    static std::vector<int32_t> Monsters(int32_t lId)
    {
        std::vector<int32_t> vec;
        for (IMapThing* p : Things())
            if (auto* pMonster = dynamic_cast<IMonster*>(p); pMonster && !p->IsDestroying() && pMonster->GetMonsterId() == lId)
                vec.push_back(p->GetUID());
        return vec;
    }

    static int Count(ThingKind eKind)
    {
        const std::vector<IMapThing*> things = Things();
        return static_cast<int>(std::count_if(things.begin(), things.end(),
                                              [eKind](IMapThing* p) { return p->GetKind() == eKind && !p->IsDestroying(); }));
    }

    int32_t m_lBoss = 0;
};

TEST_F(BossChainTest, TheDevilLordRunsLightningShieldClonesAndImpsInTurn)
{
    CMonsterCreateInfo info;
    info.lMonsterId = BOSS;
    ASSERT_TRUE(g_pThingSceneHost->GetLineTile(LINE, info.ptTile));
    info.ptTile.x += 6;
    info.lDir = 3;
    ICreature* pBoss = g_pResCreateMgr->CreateMonster(info);
    ASSERT_NE(pBoss, nullptr) << ::testing::PrintToString(m_log.errors);
    m_lBoss = pBoss->GetUID();

    ASSERT_TRUE(RunUntil([] { return CountObjects(53) == 1; })) << "the lightning comes";
    ASSERT_TRUE(RunUntil([] { return CountObjects(53) == 0; })) << "and strikes its columns out";

    // A magic element lies on the field when the shield goes up.
    const RECT rc = g_pThingSceneHost->GetBattleRect();
    ST_MagicEleParam ele;
    ele.ptTile = POINT{rc.right - 2, rc.top + 2};
    ASSERT_NE(g_pResCreateMgr->CreateMagicEle(ele), nullptr);
    ASSERT_TRUE(RunUntil([] { return Count(ThingKind::HuZhao) == 1; })) << "the shield goes up";
    EXPECT_EQ(Count(ThingKind::MagicEle), 0) << "the element on the field is swallowed";
    EXPECT_EQ(Count(ThingKind::MagicEleDam), 1) << ::testing::PrintToString(m_log.errors);

    // The heroes break it; what it held is thrown back and the clones come.
    for (IMapThing* p : Things())
        if (auto* pZone = dynamic_cast<IHuZhao*>(p))
            pZone->Damage(CSkillObjDevilHuZhao::SHIELD);
    ASSERT_TRUE(RunUntil([] { return Monsters(CLONE).size() == 4; })) << "four clones";
    EXPECT_TRUE(RunUntil([this, &rc] {
        ICreature* p = Fun_GetMonster(m_lBoss);
        return p && TileOf(p).x == rc.left;
    })) << "the boss leaps to the left edge among them";

    // The clones fall; at the next tick the boss comes back and the imps rain.
    for (int32_t lClone : Monsters(CLONE))
        IMapThing::Destroy(g_pThingSceneHost->GetThing(lClone));
    ASSERT_TRUE(RunUntil([] { return Monsters(IMP).size() == 10; })) << "ten imps";
    pBoss = Fun_GetMonster(m_lBoss);
    ASSERT_NE(pBoss, nullptr);
    EXPECT_GT(TileOf(pBoss).x, rc.left) << "the boss came back";
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

}  // namespace
