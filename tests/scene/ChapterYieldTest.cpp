// What the first chapter's levels (101-110, then 201) yield, summed from the sample tables: the
// goods a play-through finds cover every equipment type and every hero class, and its souls pay
// for training a skill twice. Only what the tables make certain is counted: the lessons' boxes,
// the boxes and souls of monsters a burst sends (a burst of one entry sends a fixed number), and
// the gates' sword slots of a level won with its gates. The boxes' goods come from the drop
// balancer, which draws at random: it is run over the certain boxes on a row of seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillParam.h"
#include "common/EngineGlobals.h"
#include "engine/ScriptTable.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgrScript.h"
#include "scene/UserData.h"
#include "tests/support/SceneKit.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/WorldKit.h"
#include "world/ConfigMgr.h"

namespace {

constexpr int32_t FIRST_LEVEL = 101;
constexpr int32_t LAST_LEVEL = 110;
constexpr int32_t NEXT_CHAPTERS_FIRST = 201;
// The lesson of 107 starts the purse from nothing; souls count from there.
constexpr int32_t PURSE_EMPTIED_AT = 107;
// The skill the training lesson of 108 trains.
constexpr int32_t LESSON_SKILL = 304;
constexpr int32_t GATES = 5;
// The goods of the lessons' boxes: 108 a box with its Mage's mantle, 109 three.
constexpr int32_t LESSON_GOODS[] = {3401, 1101, 2401, 4401};
constexpr int32_t CLASSES = 4;
constexpr int32_t TYPES = 7;
constexpr int32_t ANY_CLASS = 4;

struct SYield {
    int32_t lDropLevel = 0;  // 1..5, 0 none
    int32_t nBoxes = 0;
    int32_t lSouls = 0;
};

class ChapterYieldTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        m_pTables = std::make_unique<test::SceneTableChecks>();
        ASSERT_NO_FATAL_FAILURE(m_pTables->Start()) << ::testing::PrintToString(m_log.errors);
        ASSERT_TRUE(m_script.Init()) << ::testing::PrintToString(m_log.errors);
    }
    void TearDown() override
    {
        m_pTables.reset();
        WorldTest::TearDown();
    }
    const CConfigMgr& Config() const { return m_pTables->Config(); }

    std::vector<const SceneInfo*> ChapterLevels() const
    {
        std::vector<const SceneInfo*> v;
        for (int32_t lId = FIRST_LEVEL; lId <= LAST_LEVEL; ++lId)
            v.push_back(m_script.FindScene(lId));
        v.push_back(m_script.FindScene(NEXT_CHAPTERS_FIRST));
        return v;
    }

    // The fewest souls a monster leaves: its value in equal shares, the share rounded down, for
    // either share count the rounding of the count can give.
    int32_t LeastSouls(const ST_MonsterInfo& m, int32_t lLevel) const
    {
        const int32_t lBase = Config().GetMonsterLv(lLevel).lSoulBase;
        const int32_t lValue = lBase * m.lReward / 100;
        if (lValue <= 0)
            return 0;
        const int64_t llShares = static_cast<int64_t>(lValue) * 3000 / lBase;
        int32_t lLeast = lValue;
        for (int64_t n : {llShares / 1000, llShares / 1000 + 1}) {
            n = std::clamp<int64_t>(n, 1, 30);
            lLeast = std::min<int32_t>(lLeast, static_cast<int32_t>(n * (lValue / n)));
        }
        return lLeast;
    }

    // What a won level is sure to give.
    SYield Certain(const SceneInfo& scene) const
    {
        SYield y;
        const int32_t lLevel = scene.m_lChapter;
        if (lLevel >= 1 && lLevel <= 5)
            y.lDropLevel = lLevel;
        if (!scene.m_pCage)
            return y;
        if (!scene.m_bNoGate) {
            // Each slot pays a thousandth of soul base x seconds x 20, the fraction by chance.
            const int64_t llSlot = static_cast<int64_t>(Config().GetMonsterLv(lLevel).lSoulBase) *
                                   scene.m_pCage->m_lTotalTime * 20 / 1000;
            y.lSouls += static_cast<int32_t>(GATES * llSlot);
        }
        for (const SubCageInfo& sub : scene.m_pCage->m_vSubCages) {
            if (sub.m_lMode != -1 || sub.m_vMonsters.size() != 1 || sub.m_lProp10 != 0)
                continue;
            const CageMonsterInfo& entry = sub.m_vMonsters[0];
            const ST_MonsterInfo* pMonster = Config().GetMonster(entry.m_lMonsterId);
            if (!pMonster || pMonster->lCamp != 1 || pMonster->lSplitId > 0 || entry.m_lTimeCost <= 0)
                continue;
            // Sends until their time fills the send limit.
            const int64_t llLimit = static_cast<int64_t>(sub.m_lSendLimit) * 1000;
            const int32_t nMonsters =
                static_cast<int32_t>((llLimit + entry.m_lTimeCost - 1) / entry.m_lTimeCost) * entry.m_lCount;
            if (y.lDropLevel > 0 && (pMonster->lBoxCount[0] > 0 || pMonster->lBoxCount[1] > 0))
                y.nBoxes += nMonsters * std::min(pMonster->lBoxCount[0], pMonster->lBoxCount[1]);
            if (!scene.m_bPlain)
                y.lSouls += nMonsters * LeastSouls(*pMonster, lLevel);
        }
        return y;
    }

    // The monster, goods and skill tables the scene rows name, from the Script pack.
    std::unique_ptr<test::SceneTableChecks> m_pTables;
    CSceneMgrScript m_script;
};

TEST_F(ChapterYieldTest, ThePlayThroughFindsEveryTypeAndClassOfGoods)
{
    std::vector<std::pair<int32_t, int32_t>> boxes;  // drop level, count
    int32_t nBoxes = 0;
    for (const SceneInfo* pScene : ChapterLevels()) {
        ASSERT_NE(pScene, nullptr);
        const SYield y = Certain(*pScene);
        if (pScene->m_lId <= LAST_LEVEL) {
            EXPECT_EQ(y.lDropLevel, 0) << pScene->m_lId << ": the first levels' monsters drop no boxes";
        }
        if (y.nBoxes > 0)
            boxes.emplace_back(y.lDropLevel, y.nBoxes);
        nBoxes += y.nBoxes;
    }
    EXPECT_GE(nBoxes, 30) << "enough for the balancer to reach every kind";

    test::SeededRandom random;
    for (uint32_t uSeed = 1; uSeed <= 40; ++uSeed) {
        SCOPED_TRACE("seed " + std::to_string(uSeed));
        random.Reseed(uSeed);
        CUserData profile;  // a fresh profile's counters
        std::set<int32_t> types, classes;
        auto found = [&](int32_t lGoodsId) {
            const ST_GoodsInfo* pGoods = Config().GetGoods(lGoodsId);
            ASSERT_NE(pGoods, nullptr) << lGoodsId;
            types.insert(pGoods->lType);
            if (pGoods->lClass != ANY_CLASS)
                classes.insert(pGoods->lClass);
        };
        for (int32_t lGoods : LESSON_GOODS)
            found(lGoods);
        for (const auto& [lLevel, n] : boxes)
            for (int i = 0; i < n; ++i)
                found(profile.MakeDropGoodsId(lLevel));
        EXPECT_EQ(types.size(), static_cast<size_t>(TYPES));
        EXPECT_EQ(classes.size(), static_cast<size_t>(CLASSES));
    }
}

TEST_F(ChapterYieldTest, ItsSoulsTrainTheLessonsSkillTwice)
{
    int32_t lSouls = 0;
    for (const SceneInfo* pScene : ChapterLevels()) {
        ASSERT_NE(pScene, nullptr);
        if (pScene->m_lId >= PURSE_EMPTIED_AT)
            lSouls += Certain(*pScene).lSouls;
    }
    int32_t lCost = 0;
    for (int32_t lLv = 1; lLv <= 2; ++lLv) {
        const CSkill* pLevel = m_pTables->Skills().GetSkillByLv(LESSON_SKILL, lLv);
        ASSERT_NE(pLevel, nullptr) << lLv;
        lCost += pLevel->GetParam(SkillParam::LvUpCost);
    }
    EXPECT_EQ(lCost, 2500);
    EXPECT_GE(lSouls, lCost);
}

}  // namespace
