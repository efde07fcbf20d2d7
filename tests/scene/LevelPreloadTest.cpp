// What a level's load brings in for its statuses and skills, from the built packs: a status the
// level can give shows from pictures loaded with the level, and one no table gives still loads
// its own at first sight; the pictures follow each level's monsters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "display/AttachObj.h"
#include "display/CreatureView.h"
#include "display/ResLoader.h"
#include "scene/LevelPreload.h"
#include "tests/support/BattleKit.h"
#include "world/CreaturePart.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr int32_t BEAST = 101;
constexpr int32_t STUN = 1001;     // the Knight's Shield Bash gives it: stars over the head
constexpr int32_t SILENCE = 9001;  // no skill, monster, trap or effect of the tables gives it

class LevelPreloadTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Loaded again now that the game's tables are here.
        ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE)) << ::testing::PrintToString(m_log.errors);
    }

    static size_t CachedCount()
    {
        const CResCache& cache = g_ResLoader.GetCache();
        return cache.GetInUseCount() + cache.GetIdleCount();
    }

    static bool ShowsStatus(ICreature* pCreature, int32_t lStatusView)
    {
        const auto* pView = static_cast<CCreatureView*>(pCreature->GetView());
        const auto& list = pView->GetAttachList();
        return std::any_of(list.begin(), list.end(),
                           [lStatusView](IAttachObj* pObj) { return pObj->GetOwnerId() == lStatusView; });
    }
};

TEST_F(LevelPreloadTest, AStatusTheLevelGivesLoadsNothingNewAndOneItCannotStillShows)
{
    CMonsterCreateInfo info;
    info.lMonsterId = BEAST;
    g_pSceneMgr->GetLineTile(2, info.ptTile);
    info.lDir = 3;
    ICreature* pBeast = g_pResCreateMgr->CreateMonster(info);
    ASSERT_NE(pBeast, nullptr);
    auto* pPart = static_cast<IStatusPart*>(pBeast->GetPart(CrtPartType::Status));
    ASSERT_NE(pPart, nullptr);

    const size_t nBefore = CachedCount();
    ASSERT_TRUE(pPart->AddStatus(STUN, 0));
    EXPECT_TRUE(ShowsStatus(pBeast, STUN));
    EXPECT_EQ(CachedCount(), nBefore) << "the stun's stars were read when it first showed";

    ASSERT_TRUE(pPart->AddStatus(SILENCE, 0));
    EXPECT_TRUE(ShowsStatus(pBeast, SILENCE));
    EXPECT_EQ(CachedCount(), nBefore + 1) << "the silence's stars are no level's, read at first sight";
}

TEST_F(LevelPreloadTest, EachLevelBringsInWhatItsHeroesAndMonstersShow)
{
    struct SCase {
        int32_t lLevel;
        int32_t lMagic;
        bool bBrought;
        const char* szWhy;
    };
    const SCase cases[] = {
        {101, 95201, true, "the stun's stars: every hero class may stand on a level"},
        {201, 95201, true, "the stun's stars"},
        {201, 95020, true, "the menders' heal glow on whom they help"},
        {101, 95020, false, "no mender comes to the first level"},
        {201, 95205, false, "the silence's stars: no table gives it"},
    };
    for (const SCase& c : cases) {
        const SceneInfo* pLevel = g_pSceneMgr->FindScene(c.lLevel);
        ASSERT_NE(pLevel, nullptr) << c.lLevel;
        const std::vector<int32_t> vMagics = CLevelPreload::Find(*pLevel).vMagics;
        EXPECT_EQ(std::binary_search(vMagics.begin(), vMagics.end(), c.lMagic), c.bBrought)
            << "level " << c.lLevel << ", magic " << c.lMagic << ": " << c.szWhy;
    }
}

}  // namespace
