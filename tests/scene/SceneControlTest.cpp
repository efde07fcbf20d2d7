// The control module on the sample battle from the built packs, headless: a won level's layout
// goes into the save and comes back from it as it was; a layout the save cannot hold is clamped
// and one the save holds badly is not trusted; skills come back at the levels the profile has
// learned; and the story's switches and refusals end with their scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "combat/Skill.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "combat/SkillPart.h"
#include "scene/HeroLayout.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrControl.h"
#include "scene/SceneMgrTile.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "world/Creature.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr uint32_t SEED = 36u;
constexpr int32_t KNIGHT = 0;
constexpr int32_t ARCHER = 1;
constexpr int32_t PRIEST = 3;
constexpr int32_t EXTRA = CSceneMgrControl::EXTRA_MONSTER_ID;

// What a hero on the field is, as the layout keeps it.
struct FieldHero {
    int32_t lClass = 0;
    POINT ptTile{};
    std::vector<int32_t> vecSkillKeys;  // in the order the hero holds them
    bool bFullHP = false;
    bool operator==(const FieldHero& o) const
    {
        return lClass == o.lClass && ptTile.x == o.ptTile.x && ptTile.y == o.ptTile.y &&
               vecSkillKeys == o.vecSkillKeys && bFullHP == o.bFullHP;
    }
};

void PrintTo(const FieldHero& h, std::ostream* os)
{
    *os << "class " << h.lClass << " at (" << h.ptTile.x << ", " << h.ptTile.y << ") skills";
    for (int32_t lKey : h.vecSkillKeys)
        *os << " " << lKey;
    *os << (h.bFullHP ? " full" : " hurt");
}

class SceneControlTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        m_random.Reseed(SEED);
        m_savedSetting = g_GlobalSetting;
        m_bSaved = true;
        g_pEngine = m_pEngine;  // saves are written through it; the world kit clears it after
        ASSERT_TRUE(g_pUserMgr->NewUserData("Save1"));
        g_pHeroMgr->AddEnergy(-g_pHeroMgr->GetEnergy());
    }
    void TearDown() override
    {
        if (m_bSaved)
            g_GlobalSetting = m_savedSetting;
        BattleWorldTest::TearDown();
    }

    static POINT Base() { return g_pSceneMgr->GetBasePoint(); }

    ICreature* Hero(int32_t lClass, POINT ptTile, std::vector<int32_t> vecKeys = {})
    {
        CActorCreateInfo info;
        info.lClass = lClass;
        info.ptTile = ptTile;
        ICreature* pHero = g_pResCreateMgr->CreateHero(info);
        EXPECT_NE(pHero, nullptr);
        if (!pHero)
            return nullptr;
        auto* pPart = dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill));
        EXPECT_NE(pPart, nullptr);
        for (int32_t lKey : vecKeys)
            EXPECT_TRUE(pPart && pPart->AddSkillByKey(lKey)) << lKey;
        return pHero;
    }

    void Extras(int32_t lCount)
    {
        for (int32_t i = 0; i < lCount; ++i) {
            CMonsterCreateInfo info;
            info.lMonsterId = EXTRA;
            ASSERT_TRUE(g_pSceneMgr->GetRandFreeHeroTile(info.ptTile));
            ASSERT_NE(g_pResCreateMgr->CreateMonster(info), nullptr);
        }
    }

    // The heroes on the field, by tile.
    static std::vector<FieldHero> FieldHeroes()
    {
        std::vector<FieldHero> out;
        std::vector<IMapThing*> things;
        g_pSceneMgr->GetThings(things);
        for (IMapThing* pThing : things) {
            if (pThing->GetKind() != ThingKind::Actor)
                continue;
            auto* pHero = static_cast<ICreature*>(pThing);
            FieldHero h;
            h.lClass = pHero->GetCrtPropNum(CrtProp::Class);
            h.ptTile = TileOf(pHero);
            if (auto* pPart = dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill)))
                for (CSkill* pSkill : pPart->GetSkills())
                    h.vecSkillKeys.push_back(pSkill->GetKey());
            h.bFullHP = pHero->GetCrtPropNum(CrtProp::HP) == pHero->GetCrtPropNum(CrtProp::MaxHP);
            out.push_back(h);
        }
        std::sort(out.begin(), out.end(), [](const FieldHero& a, const FieldHero& b) {
            return std::tie(a.ptTile.x, a.ptTile.y) < std::tie(b.ptTile.x, b.ptTile.y);
        });
        return out;
    }

    static std::vector<uint8_t> StoredBlob()
    {
        int32_t lLen = 0;
        const uint8_t* p = g_pUserMgr->GetLayoutBlob(lLen);
        return p ? std::vector<uint8_t>(p, p + lLen) : std::vector<uint8_t>{};
    }

    // The next level's field: the scene closed and loaded again, no energy yet.
    void NextField()
    {
        g_pSceneMgr->Release();
        ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
        g_pHeroMgr->AddEnergy(-g_pHeroMgr->GetEnergy());
    }

    CGlobalSetting m_savedSetting;
    bool m_bSaved = false;
};

TEST_F(SceneControlTest, StoredLayoutComesBackFromTheSaveAsItWas)
{
    const POINT ptBase = Base();
    g_pUserMgr->SetSkillLv(102, 2);
    Hero(KNIGHT, POINT{ptBase.x + 3, ptBase.y - 2}, {101001, 102002});
    Hero(ARCHER, POINT{ptBase.x - 5, ptBase.y + 4}, {201001});
    Hero(PRIEST, POINT{ptBase.x + 9, ptBase.y - 4});
    ASSERT_NO_FATAL_FAILURE(Extras(2));
    g_pHeroMgr->AddEnergy(345);
    const std::vector<FieldHero> before = FieldHeroes();

    g_pSceneMgrControl->StoreLayout();
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    ASSERT_TRUE(g_pUserMgr->LoadUser("Save1"));
    ASSERT_NO_FATAL_FAILURE(NextField());
    ASSERT_TRUE(FieldHeroes().empty());

    g_pSceneMgrControl->PlaceStoredLayout();
    EXPECT_EQ(FieldHeroes(), before);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 345);
    EXPECT_EQ(g_pSceneMgr->CountMonster(EXTRA), 2);
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

TEST_F(SceneControlTest, StoringKeepsTheBasicAttacksSkillFirstAndFourAtMost)
{
    // Learned out of order, one more than a record holds: the basic attack's stand-in first.
    Hero(KNIGHT, Base(), {102001, 104001, 103001, 101001, 105001});
    g_pSceneMgrControl->StoreLayout();
    std::vector<int32_t> vecSkills;
    ASSERT_EQ(StoredBlob().size(), size_t(LAYOUT_HEADER_SIZE + LAYOUT_RECORD_SIZE));
    HeroLayout layout;
    ASSERT_TRUE(ReadHeroLayout(StoredBlob(), layout));
    ASSERT_EQ(layout.vecHeroes.size(), 1u);
    for (uint16_t wSkill : layout.vecHeroes[0].wSkills)
        vecSkills.push_back(wSkill);
    EXPECT_EQ(vecSkills, (std::vector<int32_t>{101, 102, 104, 103}));
}

TEST_F(SceneControlTest, StoringClampsWhatItsBytesCannotHold)
{
    struct Case {
        const char* szName;
        int32_t lEnergy;
        int32_t lExtras;
        int32_t lHeroes;
        int32_t lStoredEnergy;
        int32_t lStoredExtras;
        int32_t lStoredHeroes;
    };
    const Case cases[] = {
        {"as they are", 345, 2, 1, 345, 2, 1},
        {"energy past 16 bits", 70000, 0, 0, 65535, 0, 0},
        {"energy below 0", -20, 0, 0, 0, 0, 0},
        {"counts past 8 bits", 0, 256, 256, 0, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NO_FATAL_FAILURE(NextField());
        g_pHeroMgr->AddEnergy(c.lEnergy);
        for (int32_t i = 0; i < c.lHeroes; ++i)
            Hero(KNIGHT, Base());
        for (int32_t i = 0; i < c.lExtras; ++i) {
            CMonsterCreateInfo info;
            info.lMonsterId = EXTRA;
            info.ptTile = Base();
            ASSERT_NE(g_pResCreateMgr->CreateMonster(info), nullptr);
        }
        g_pSceneMgrControl->StoreLayout();
        HeroLayout layout;
        ASSERT_TRUE(ReadHeroLayout(StoredBlob(), layout));
        EXPECT_EQ(layout.wEnergy, c.lStoredEnergy);
        EXPECT_EQ(layout.byExtraMonsters, c.lStoredExtras);
        EXPECT_EQ(static_cast<int32_t>(layout.vecHeroes.size()), c.lStoredHeroes);
    }
}

// One record: class, tile offset from the base, skills.
std::vector<uint8_t> Blob(uint16_t wEnergy, uint8_t byExtras, std::vector<HeroLayoutRecord> vecHeroes)
{
    HeroLayout layout;
    layout.wEnergy = wEnergy;
    layout.byExtraMonsters = byExtras;
    layout.vecHeroes = std::move(vecHeroes);
    return WriteHeroLayout(layout);
}

HeroLayoutRecord Rec(uint8_t byClass, int32_t lDx, int32_t lDy, std::vector<uint16_t> vecSkills = {})
{
    HeroLayoutRecord rec;
    rec.byClass = byClass;
    rec.byX = static_cast<uint8_t>(LAYOUT_OFFSET + lDx);
    rec.byY = static_cast<uint8_t>(LAYOUT_OFFSET + lDy);
    std::copy(vecSkills.begin(), vecSkills.end(), rec.wSkills);
    return rec;
}

TEST_F(SceneControlTest, BrokenLayoutsAreNotTrusted)
{
    const std::vector<uint8_t> good = Blob(50, 1, {Rec(KNIGHT, 0, 0), Rec(ARCHER, 2, 2)});
    struct Case {
        const char* szName;
        std::vector<uint8_t> bytes;
        size_t nHeroes;  // placed
        int32_t lEnergy;
        int32_t lExtras;     // -1: one on every hero tile
        const char* szLine;  // in the error lines; null: none
    };
    const Case cases[] = {
        {"whole", good, 2, 50, 1, nullptr},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 3), 0, 0, 0, "is ignored"},
        {"last record cut", std::vector<uint8_t>(good.begin(), good.end() - 1), 0, 0, 0, "is ignored"},
        {"class above 3", Blob(50, 1, {Rec(KNIGHT, 0, 0), Rec(4, 2, 2)}), 0, 0, 0, "is ignored"},
        // The battle lies 9 columns either side of the base and 4 rows above and below it.
        {"a hero off the battle", Blob(50, 1, {Rec(KNIGHT, 0, 0), Rec(ARCHER, 10, 0)}), 1, 50, 1, "off the battle"},
        {"a hero off by a row", Blob(50, 1, {Rec(KNIGHT, 0, 0), Rec(ARCHER, 0, -5)}), 1, 50, 1, "off the battle"},
        {"more monsters 98 than hero tiles", Blob(50, 255, {Rec(KNIGHT, 0, 0)}), 1, 50, -1, "no free hero tile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NO_FATAL_FAILURE(NextField());
        m_log.errors.clear();
        g_pUserMgr->SetLayoutBlob(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        g_pSceneMgrControl->PlaceStoredLayout();
        EXPECT_EQ(FieldHeroes().size(), c.nHeroes);
        EXPECT_EQ(g_pHeroMgr->GetEnergy(), c.lEnergy);
        const size_t nHeroTiles = g_pSceneMgrTile->GetHeroTiles().size();
        EXPECT_EQ(g_pSceneMgr->CountMonster(EXTRA), c.lExtras >= 0 ? c.lExtras : static_cast<int32_t>(nHeroTiles));
        if (c.szLine)
            EXPECT_TRUE(m_log.HasError(c.szLine)) << ::testing::PrintToString(m_log.errors);
        else
            EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
    }
}

TEST_F(SceneControlTest, StoredSkillsComeBackAtTheProfilesLevels)
{
    struct Case {
        const char* szName;
        int32_t lLearned;  // the profile's level of skill 102
        std::vector<uint16_t> vecStored;
        std::vector<int32_t> vecKeys;  // the hero's, in order
        bool bLine;
    };
    const Case cases[] = {
        {"learned", 2, {101, 102}, {101001, 102002}, false},
        {"never trained: its first level", 0, {101, 102}, {101001, 102001}, false},
        // Skill 102 has three levels; 999 none at all: skipped, the rest still given.
        {"past its levels", 5, {102, 101}, {101001}, true},
        {"no such skill", 0, {999, 101}, {101001}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NO_FATAL_FAILURE(NextField());
        m_log.errors.clear();
        g_pUserMgr->SetSkillLv(102, c.lLearned);
        const std::vector<uint8_t> bytes = Blob(0, 0, {Rec(KNIGHT, 0, 0, c.vecStored)});
        g_pUserMgr->SetLayoutBlob(bytes.data(), static_cast<int32_t>(bytes.size()));
        g_pSceneMgrControl->PlaceStoredLayout();
        const std::vector<FieldHero> heroes = FieldHeroes();
        ASSERT_EQ(heroes.size(), 1u);
        EXPECT_EQ(heroes[0].vecSkillKeys, c.vecKeys);
        EXPECT_EQ(m_log.HasError("not given"), c.bLine) << ::testing::PrintToString(m_log.errors);
    }
}

TEST_F(SceneControlTest, TakingLayoutWithoutOneSetsNothingDown)
{
    g_pSceneMgrControl->PlaceStoredLayout();
    EXPECT_TRUE(FieldHeroes().empty());
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 0);
    EXPECT_EQ(g_pSceneMgr->CountMonster(EXTRA), 0);
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

TEST_F(SceneControlTest, StorySwitchesEndWithTheirScene)
{
    struct Case {
        const char* szName;
        void (*end)();
    };
    const Case cases[] = {
        {"closed", [] { g_pSceneMgr->Release(); }},
        {"loaded over", [] { g_pSceneMgr->LoadScene(test::WorldTest::SAMPLE_SCENE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        g_pSceneMgr->SetStoryPause(true);
        g_pSceneMgr->SetBattleHalt(true);
        ASSERT_TRUE(g_pThingSceneHost->IsStoryPause());
        ASSERT_TRUE(g_pThingSceneHost->IsBattleHalt());
        c.end();
        EXPECT_FALSE(g_pThingSceneHost->IsStoryPause());
        EXPECT_FALSE(g_pThingSceneHost->IsBattleHalt());
    }
}

// Asked as the thing messages ask them: a monster's turn, a hero's and a monster's act.
bool Allowed(int32_t lType, int32_t lSub)
{
    return g_pEventServer->QueryEvent(lType, lSub, nullptr, nullptr, 0);
}

TEST_F(SceneControlTest, VetoesRefuseTurnsAndActsUntilLiftedOrTheSceneEnds)
{
    using Fn = void (*)();
    const struct Case {
        const char* szName;
        Fn act;
        bool bTurn, bHeroAct, bMonsterAct;  // allowed afterwards
    } cases[] = {
        {"turns", [] { g_pSceneMgrControl->VetoMonsterTurn(true); }, false, true, true},
        {"acts", [] { g_pSceneMgrControl->VetoActs(true); }, true, false, false},
        {"twice, then lifted once",
         [] {
             g_pSceneMgrControl->VetoMonsterTurn(true);
             g_pSceneMgrControl->VetoMonsterTurn(true);
             g_pSceneMgrControl->VetoMonsterTurn(false);
         },
         true, true, true},
        {"both, then the scene closes",
         [] {
             g_pSceneMgrControl->VetoMonsterTurn(true);
             g_pSceneMgrControl->VetoActs(true);
             g_pSceneMgr->Release();
         },
         true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NO_FATAL_FAILURE(NextField());
        c.act();
        EXPECT_EQ(Allowed(EventClass::Monster, ThingEvt::Turn), c.bTurn);
        EXPECT_EQ(Allowed(EventClass::Hero, ThingEvt::Act), c.bHeroAct);
        EXPECT_EQ(Allowed(EventClass::Monster, ThingEvt::Act), c.bMonsterAct);
        EXPECT_TRUE(Allowed(EventClass::Hero, ThingEvt::Turn)) << "heroes always turn";
        g_pSceneMgrControl->VetoMonsterTurn(false);
        g_pSceneMgrControl->VetoActs(false);
    }
}

}  // namespace
