// The control module on the sample battle from the built packs, headless: a won level's layout
// goes into the save and comes back from it as it was; a layout the save cannot hold is clamped
// and one the save holds badly is not trusted; skills come back at the levels the profile has
// learned; the story's switches and refusals end with their scene; and a level's steps on the
// manual clock: the title's scroll, the intro and its preview monsters, the monster show tick by
// tick, the ready battle's heroes, energy and gates, defeat, victory and the finish windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "combat/Skill.h"
#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoundId.h"
#include "engine/EventServer.h"
#include "combat/SkillPart.h"
#include "scene/HeroLayout.h"
#include "scene/HeroMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrControl.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/SceneWndHost.h"
#include "scene/SceneMgrTile.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/CreatureKit.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/PlayedSounds.h"
#include "display/BasicMgr.h"
#include "display/CreatureView.h"
#include "display/MapItemCID.h"
#include "map/MapMgr.h"
#include "scene/SceneMgrCamera.h"
#include "world/FunThing.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/Monster.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"

namespace {

// Puts the control module of a loaded sample battle through its steps and reads the results back
// from the field, the save, the phase and the window and sound hosts. The first fixture reseeds
// the random source, makes a user and empties the energy; the second builds on it, swaps in
// recorders for windows and sounds and writes down the phase changes. A test typically edits the
// scene's data, enters a phase, ticks the world clock and compares. Since this runs on global
// managers, the case loops reload the scene, and teardown puts the replaced hosts and settings
// back.
constexpr uint32_t SEED = 36u;
constexpr int32_t KNIGHT = 0;
constexpr int32_t ARCHER = 1;
constexpr int32_t PRIEST = 3;
// The one monster kind the layout tests count as extras: StoreLayout turns the number of these on
// the field into byExtraMonsters, and PlaceStoredLayout sets that many down again.
constexpr int32_t EXTRA = ToInt(MonsterId::FifthSummon);

// What a hero on the field is, as the layout keeps it.
struct FieldHero {
    int32_t lClass = 0;
    POINT ptTile{};
    std::vector<int32_t> vecSkillKeys;  // in the order the hero holds them
    // Compared as a flag, not as a number: two hurt heroes count as equal whatever HP they have
    // left.
    bool bFullHP = false;
    // POINT has no comparison of its own, so its two fields are compared by hand. The skill keys
    // are compared in order, so the same skills held in another order make two heroes unequal.
    bool operator==(const FieldHero& o) const
    {
        return lClass == o.lClass && ptTile.x == o.ptTile.x && ptTile.y == o.ptTile.y &&
               vecSkillKeys == o.vecSkillKeys && bFullHP == o.bFullHP;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldHero. Without it a failed comparison of two hero lists would print raw bytes.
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
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // look for the failure itself before it touches the global managers.
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        m_random.Reseed(SEED);
        // The whole settings object is copied, phase included, because tests change it freely.
        // m_bSaved is set right after, so a setup that stopped earlier does not make TearDown
        // write back an unfilled copy.
        m_savedSetting = g_GlobalSetting;
        m_bSaved = true;
        g_pEngine = m_pEngine;  // saves are written through it; the world kit clears it after
        ASSERT_TRUE(g_pUserMgr->NewUserData("Save1"));
        // AddEnergy takes a difference, so adding the negative of what is held brings the energy
        // to 0: with 300 held it adds -300.
        g_pHeroMgr->AddEnergy(-g_pHeroMgr->GetEnergy());
    }
    void TearDown() override
    {
        if (m_bSaved)
            g_GlobalSetting = m_savedSetting;
        BattleWorldTest::TearDown();
    }

    static POINT Base() { return g_pSceneMgr->GetBasePoint(); }

    // Creates the hero and teaches it the keys in the given order, which is the order FieldHeroes
    // later reads. It returns a value, so it cannot use ASSERT; a failed creation is recorded by
    // EXPECT and comes back as null. A key is the skill number times 1000 plus its level, so
    // 102002 is skill 102 at level 2.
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

    // Each monster is created before the next tile is drawn, so the draw already knows the tiles
    // taken so far. A failed ASSERT leaves just this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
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
            // The kind test above is what makes this static_cast valid; another kind of thing must
            // not get this far.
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
        // Sorted by column, then row, so a comparison does not depend on the order in which the
        // scene lists its things. Heroes sharing a tile have no fixed order among themselves.
        std::sort(out.begin(), out.end(), [](const FieldHero& a, const FieldHero& b) {
            return std::tie(a.ptTile.x, a.ptTile.y) < std::tie(b.ptTile.x, b.ptTile.y);
        });
        return out;
    }

    // Copies the bytes, so the result outlives later changes to the profile. A null blob becomes
    // an empty vector, which lets tests read size 0 as no layout stored.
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
        // The energy belongs to the hero manager and not to the scene, so it is emptied here by
        // hand and a case does not inherit what the one before it left.
        g_pHeroMgr->AddEnergy(-g_pHeroMgr->GetEnergy());
    }

    CGlobalSetting m_savedSetting;
    bool m_bSaved = false;
};

TEST_F(SceneControlTest, StoredLayoutComesBackFromTheSaveAsItWas)
{
    const POINT ptBase = Base();
    // The stored record holds skill numbers without levels; the level comes from the profile. The
    // hero's 102002 can return only if the profile says level 2, and this has to be set before the
    // save is written, since LoadUser reads the profile back from it.
    g_pUserMgr->SetSkillLv(102, 2);
    Hero(KNIGHT, POINT{ptBase.x + 3, ptBase.y - 2}, {101001, 102002});
    Hero(ARCHER, POINT{ptBase.x - 5, ptBase.y + 4}, {201001});
    Hero(PRIEST, POINT{ptBase.x + 9, ptBase.y - 4});
    ASSERT_NO_FATAL_FAILURE(Extras(2));
    // A value above 255 on purpose: kept in one byte, 345 would come back as 89.
    g_pHeroMgr->AddEnergy(345);
    const std::vector<FieldHero> before = FieldHeroes();

    g_pSceneMgrControl->StoreLayout();
    // Saving and loading the user between storing and placing makes the layout pass through the
    // written save, not just through memory.
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    ASSERT_TRUE(g_pUserMgr->LoadUser("Save1"));
    ASSERT_NO_FATAL_FAILURE(NextField());
    // Without this check, heroes that survived the reload could pass for heroes set down from the
    // layout.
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
    // The exact size shows that one hero gives one record, however many skills it holds.
    ASSERT_EQ(StoredBlob().size(), size_t(LAYOUT_HEADER_SIZE + LAYOUT_RECORD_SIZE));
    HeroLayout layout;
    ASSERT_TRUE(ReadHeroLayout(StoredBlob(), layout));
    ASSERT_EQ(layout.vecHeroes.size(), 1u);
    for (uint16_t wSkill : layout.vecHeroes[0].wSkills)
        vecSkills.push_back(wSkill);
    // The keys shorten to 102, 104, 103, 101, 105. Skill 101 moves from fourth place to the front,
    // the others keep their order behind it, and 105 is fifth and falls away.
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
    // The expected values tell clamping from wrapping: cut to 16 bits, 70000 would be stored as
    // 4464 and -20 as 65516, and a count of 256 cut to 8 bits would be stored as 0.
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
        // Heroes and monsters are piled on the base tile because the battle, 19 columns by 9 rows,
        // has just 171 tiles and could not hold 256 of either apart. Extras() is no use here, as
        // it asks for a free tile each time.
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
    // Encoding goes through the layout writer, so hand-made layouts keep to the same format that
    // ReadHeroLayout reads.
    return WriteHeroLayout(layout);
}

// Offsets from the base may be negative, so LAYOUT_OFFSET is added to fit them into an unsigned
// byte: a column 5 to the left is stored as LAYOUT_OFFSET - 5. The copy does not check its length,
// so callers may pass no more skills than wSkills has room for; the rest of the array keeps its
// initial value.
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
    // The intact layout, a header and two records, is also the source of the two cut cases: one
    // keeps the first 3 bytes, the other loses its last byte.
    const std::vector<uint8_t> good = Blob(50, 1, {Rec(KNIGHT, 0, 0), Rec(ARCHER, 2, 2)});
    struct Case {
        const char* szName;
        std::vector<uint8_t> bytes;
        size_t nHeroes;  // placed
        int32_t lEnergy;
        int32_t lExtras;     // -1: one on every hero tile
        const char* szLine;  // in the error lines; null: none
    };
    // There are two grades of trouble. Cut bytes or a class out of range reject the whole layout,
    // so not even the good knight, the 50 energy or the monster arrive. A hero outside the battle
    // costs just that hero: column 10 is one past the 9, row -5 one past the 4, and the rest is
    // still set down.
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
        // Cleared after the reload, so the lines checked below come from placing this layout and
        // not from loading the scene or from an earlier case.
        m_log.errors.clear();
        g_pUserMgr->SetLayoutBlob(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        g_pSceneMgrControl->PlaceStoredLayout();
        EXPECT_EQ(FieldHeroes().size(), c.nHeroes);
        EXPECT_EQ(g_pHeroMgr->GetEnergy(), c.lEnergy);
        // Read from the scene at run time, so the overfull case follows the map: of the 255
        // monsters asked for, as many arrive as there are hero tiles.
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
    // The number and the profile's level are put together to find the key. Level 2 turns 102 into
    // 102002, and level 0 is raised to 1 and gives 102001. At level 5 nothing matches, so 102 is
    // left out although it comes first in the record, and 101001 is still given.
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
        // Compared in both directions: the line has to appear when a skill is left out and must be
        // absent when all of them are given.
        EXPECT_EQ(m_log.HasError("not given"), c.bLine) << ::testing::PrintToString(m_log.errors);
    }
}

TEST_F(SceneControlTest, TakingLayoutWithoutOneSetsNothingDown)
{
    // The user made in SetUp has no layout yet. Unlike a broken layout, a missing one is an
    // ordinary state and leaves no error line.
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
    // The second way loads without a Release before it, so the load itself has to end the switches
    // of the scene it replaces.
    const Case cases[] = {
        {"closed", [] { g_pSceneMgr->Release(); }},
        {"loaded over", [] { g_pSceneMgr->LoadScene(test::WorldTest::SAMPLE_SCENE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(g_pSceneMgr->LoadScene(test::WorldTest::SAMPLE_SCENE));
        g_pSceneMgr->SetStoryPause(true);
        g_pSceneMgr->SetBattleHalt(true);
        // Set through the scene manager but read through the host that the things ask. Checking
        // that both are on first gives the later false a meaning.
        ASSERT_TRUE(g_pThingSceneHost->IsStoryPause());
        ASSERT_TRUE(g_pThingSceneHost->IsBattleHalt());
        c.end();
        EXPECT_FALSE(g_pThingSceneHost->IsStoryPause());
        EXPECT_FALSE(g_pThingSceneHost->IsBattleHalt());
    }
}

// Asked as the thing messages ask them: a monster's turn, a hero's and a monster's act.
bool Allowed(EventClass eType, ThingEvt eSub)
{
    // The query comes back false while the matching refusal is on, so the tests see a veto just as
    // the world's things would.
    return QueryEvt(eType, eSub);
}

TEST_F(SceneControlTest, VetoesRefuseTurnsAndActsUntilLiftedOrTheSceneEnds)
{
    using Fn = void (*)();
    // The veto is a switch and not a counter: set twice and lifted once, it is gone. Monster turns
    // have their own switch, while VetoActs covers heroes and monsters together. A closing scene
    // lifts both.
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
        // Lifted by hand, so a refusal from this case cannot colour the next one even if the
        // reload failed to end it.
        g_pSceneMgrControl->VetoMonsterTurn(false);
        g_pSceneMgrControl->VetoActs(false);
    }
}

// The windows as the scene tells them.
class SceneWndRecorder : public ISceneWndHost {
public:
    struct Msg {
        int nWnd, nMsg;
        intptr_t a;
    };
    // Messages are kept in the order they arrive, which the finish window test relies on. The last
    // argument is not written down, so a test cannot check it.
    int SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t) override
    {
        msgs.push_back({nWndId, nMsg, a});
        return 1;
    }
    std::vector<Msg> msgs;
};

// A level's steps as the phases and the world clock bring them, with the windows and sounds of
// its end written down and the hero manager hearing the phases.
class LevelStepsTest : public SceneControlTest {
protected:
    void SetUp() override
    {
        SceneControlTest::SetUp();
        // m_bSaved stays false when the base setup stopped early, and then the hosts below must
        // not be swapped.
        if (!m_bSaved || HasFatalFailure())
            return;
        m_pOldWnd = g_pSceneWndHost;
        g_pSceneWndHost = &m_wnd;
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        Fun_ClearPlayedSound();
        // Set before the ASSERT on Init: if that fails, TearDown still puts the old hosts back.
        // Otherwise the globals would go on pointing at members of a fixture that no longer
        // exists.
        m_bHosts = true;
        ASSERT_TRUE(g_pHeroMgr->Init()) << ::testing::PrintToString(m_log.errors);
        // Reads the phase from the settings rather than from the event, so an entry is the phase
        // in force when the hook runs.
        m_phaseHook.m_fn = [this](IEvent*) { m_phases.push_back(static_cast<int>(Phase())); };
        g_pEventServer->SubPostEvent(EventIdOf(GameEvtType::Scene), EventIdOf(SceneEvt::PhaseChanged), &m_phaseHook,
                                     nullptr, 0);
    }
    void TearDown() override
    {
        if (m_bHosts) {
            // The battle stops while the recorders are still in place and the hero manager still
            // runs; the old hosts return after that, and the world itself is taken down last.
            StopBattle();
            g_pHeroMgr->Release();
            g_pSceneWndHost = m_pOldWnd;
            g_pSound = m_pOldSound;
        }
        SceneControlTest::TearDown();
    }

    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }
    // Goes through the scene manager so that the modules hear the change. They may lead on before
    // the call returns: AtBase without a show ends up in Battle.
    static void To(ScenePhase ePhase) { g_pSceneMgr->ChangeSceneModule(ePhase); }
    static RECT Battle() { return g_pSceneMgr->GetBattleRect(); }

    // The sample scene (no show, no gates, the layout taken) as the case needs it.
    template <typename Change>
    void Scene(Change change)
    {
        ChangeScene(change);
    }

    // An id of 0 stands for any monster. The list keeps the order in which the scene names its
    // things.
    static std::vector<IMonster*> Monsters(int32_t lId = 0)
    {
        std::vector<IMonster*> out;
        std::vector<IMapThing*> things;
        g_pSceneMgr->GetThings(things);
        for (IMapThing* pThing : things) {
            auto* pMonster = pThing->GetKind() == ThingKind::Monster ? static_cast<IMonster*>(pThing) : nullptr;
            if (pMonster && (lId == 0 || pMonster->GetMonsterId() == lId))
                out.push_back(pMonster);
        }
        return out;
    }
    // -1 means there is no status part to ask, so a test that expects 0 fails instead of passing
    // on a creature that could not hold the status at all.
    static int32_t CountStatus(int32_t lUID, int32_t lKey)
    {
        CStatusPart* pPart = GetStatusPart(Fun_GetCreature(lUID));
        return pPart ? pPart->CountStatus(lKey) : -1;
    }
    // The windows told so far, as "window:message:a".
    std::vector<std::string> Windows() const
    {
        // Strings make a mismatch readable in the test's output: "75:7:0" is window 75, message 7,
        // first argument 0.
        std::vector<std::string> out;
        for (const auto& m : m_wnd.msgs)
            out.push_back(std::to_string(m.nWnd) + ":" + std::to_string(m.nMsg) + ":" + std::to_string(m.a));
        return out;
    }
    // Ticks of the world clock until the phase comes; false past the limit.
    bool TickUntil(ScenePhase ePhase, uint32_t uLimitMs)
    {
        // The phase is tested before each tick, so a phase already reached costs no time and the
        // clock stops on the tick that brings it. Tests that measure time afterwards can count
        // from there.
        for (uint32_t t = 0; t < uLimitMs && Phase() != ePhase; t += 5)
            Tick(5);
        return Phase() == ePhase;
    }

    SceneWndRecorder m_wnd;
    test::PlayedSounds m_sound;
    test::EventHook m_phaseHook;
    std::vector<int> m_phases;  // as each change was posted
    ISceneWndHost* m_pOldWnd = nullptr;
    ISound* m_pOldSound = nullptr;
    // True once the hosts are swapped; TearDown undoes the swap only then.
    bool m_bHosts = false;
};

TEST_F(LevelStepsTest, ANewGameScrollsTheTitleToItsBase)
{
    ASSERT_TRUE(g_pSceneMgr->LoadScene(ToInt(SceneId::Title)));
    m_phases.clear();
    To(ScenePhase::SceneStart);
    // The camera starts 100 ms after the phase. Stopping 5 ms short and then taking one more step
    // pins the moment to a single tick; the other timers in these tests are checked the same way.
    Tick(95);
    EXPECT_EQ(Phase(), ScenePhase::SceneStart);
    Tick(5);
    EXPECT_EQ(Phase(), ScenePhase::OpeningCamera);
    ASSERT_TRUE(TickUntil(ScenePhase::OpeningDone, 20000)) << "the scroll arrives";
    const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetBasePoint());
    // Two pixels of play are allowed around the middle of the screen, because the camera moves on
    // the world axis and the tile has to be converted to screen points.
    EXPECT_NEAR(ptBase.x, g_GlobalSetting.m_lWidth / 2, 2);
    EXPECT_NEAR(ptBase.y, g_GlobalSetting.m_lHeight / 2, 2);
    EXPECT_EQ(m_phases, (std::vector<int>{3, 4, 5}));
}

TEST_F(LevelStepsTest, TheIntroRefusesTurnsAndActsAndEndsByItselfOnlyWithAutoStart)
{
    for (int32_t bAuto : {1, 0}) {
        SCOPED_TRACE(bAuto);
        ASSERT_NO_FATAL_FAILURE(NextField());
        Scene([bAuto](SceneInfo& s) { s.m_bAutoStart = bAuto; });
        To(ScenePhase::SceneLoaded);
        ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
        EXPECT_FALSE(Allowed(EventClass::Monster, ThingEvt::Turn));
        EXPECT_FALSE(Allowed(EventClass::Hero, ThingEvt::Act));
        // The intro lasts 2000 ms: at 1995 it still stands, and the next 5 ms end it if the level
        // starts by itself.
        Tick(1995);
        EXPECT_EQ(Phase(), ScenePhase::Intro);
        Tick(5);
        if (!bAuto) {
            Tick(10000);
            EXPECT_EQ(Phase(), ScenePhase::Intro) << "only the start button ends it";
            continue;
        }
        EXPECT_EQ(Phase(), ScenePhase::CameraToBase);
        EXPECT_TRUE(Allowed(EventClass::Monster, ThingEvt::Turn)) << "turns again on the way to the base";
        // The two refusals end at different times. Monster turns return as soon as the intro is
        // over, acts not before the battle, so on the way to the base monsters may turn but not
        // act.
        EXPECT_FALSE(Allowed(EventClass::Monster, ThingEvt::Act));
        Tick(995);
        EXPECT_FALSE(g_pSceneMgrCamera->IsMoving()) << "the camera waits a second";
        ASSERT_TRUE(TickUntil(ScenePhase::Battle, 20000)) << "no show: the arrival leads on to the battle";
        EXPECT_TRUE(Allowed(EventClass::Monster, ThingEvt::Turn));
        EXPECT_TRUE(Allowed(EventClass::Hero, ThingEvt::Act));
    }
}

TEST_F(LevelStepsTest, WithoutAShowTheBaseLeadsToTheBattleInOneCall)
{
    m_phases.clear();
    To(ScenePhase::AtBase);
    // No tick lies between these, so the three changes happen inside the one call above: 9 is
    // AtBase, 10 the ready step and 11 the battle.
    EXPECT_EQ(m_phases, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(Phase(), ScenePhase::Battle);
}

TEST_F(LevelStepsTest, TheReadyBattleSetsDownTheListedHeroesTheStartEnergyAndTheGates)
{
    // Heroes 1+1+3 with 101001 and 2+2+3 with 201001; start energy 300.
    for (int32_t bNoGate : {0, 1}) {
        SCOPED_TRACE(bNoGate);
        ASSERT_NO_FATAL_FAILURE(NextField());
        Scene([bNoGate](SceneInfo& s) {
            // Turning the stored layout off is what makes the level use its own list of heroes,
            // start energy and extra monsters.
            s.m_bTakeLayout = 0;
            s.m_bNoGate = bNoGate;
            s.m_lExtraMonsters = 2;
        });
        g_pHeroMgr->AddEnergy(500);  // what an earlier level left
        To(ScenePhase::AtBase);
        ASSERT_EQ(Phase(), ScenePhase::Battle);
        // The 500 added above is there to show the reset: without it the start energy would bring
        // the total to 800.
        EXPECT_EQ(g_pHeroMgr->GetEnergy(), 300) << "the start energy, after the reset";
        const RECT rc = Battle();
        const std::vector<FieldHero> heroes = FieldHeroes();
        ASSERT_EQ(heroes.size(), 2u);
        // FieldHeroes sorts by column, so the archer at right - 2 comes before the knight at the
        // right edge although it is listed second. Its 2+2+3 ends in the third of the rows, which
        // lie two tiles apart: top + 4.
        EXPECT_EQ(heroes[0].lClass, ARCHER);
        EXPECT_EQ(heroes[0].ptTile.x, rc.right - 2);
        EXPECT_EQ(heroes[0].ptTile.y, rc.top + 4);
        EXPECT_EQ(heroes[1].lClass, KNIGHT);
        EXPECT_EQ(heroes[1].ptTile.x, rc.right);
        auto has = [](const FieldHero& h, int32_t lKey) {
            return std::find(h.vecSkillKeys.begin(), h.vecSkillKeys.end(), lKey) != h.vecSkillKeys.end();
        };
        EXPECT_TRUE(has(heroes[0], 201001));
        EXPECT_TRUE(has(heroes[1], 101001));
        EXPECT_EQ(g_pSceneMgr->CountMonster(EXTRA), 2);
        std::vector<POINT> gates;
        for (IMonster* pGate : Monsters(ToInt(MonsterId::Gate)))
            gates.push_back(TileOf(pGate));
        ASSERT_EQ(gates.size(), bNoGate ? 0u : 5u);
        for (size_t i = 0; i < gates.size(); ++i) {
            EXPECT_EQ(gates[i].x, g_pSceneMgr->GetSceneInfo().m_lBaseColumn);
            // Five gates two rows apart fill the battle's nine rows from edge to edge: top, top +
            // 2, and so on to top + 8.
            EXPECT_EQ(gates[i].y, rc.top + 2 * static_cast<int32_t>(i));
        }
        EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
    }
}

TEST_F(LevelStepsTest, TakingALayoutThatIsNotThereStartsWithNothing)
{
    g_pHeroMgr->AddEnergy(500);
    To(ScenePhase::AtBase);
    ASSERT_EQ(Phase(), ScenePhase::Battle);
    EXPECT_TRUE(FieldHeroes().empty());
    // The 500 from before is gone as well: the energy is reset even when there is no layout to
    // supply a new amount.
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 0);
    EXPECT_EQ(g_pSceneMgr->CountMonster(EXTRA), 0);
}

// Views that cannot be made: no hero comes of them.
CMapItem* NoView()
{
    return nullptr;
}

TEST_F(LevelStepsTest, ListedHeroesAndMonstersThatCannotBeSetDownAreSkippedWithALine)
{
    Scene([](SceneInfo& s) {
        s.m_bTakeLayout = 0;
        s.m_lExtraMonsters = 1000;
    });
    CBasicMgr::ItemAllocFn pfnOld = g_pBasicMgr->SetCreatureViewClass(CID_ACTOR_VIEW, &NoView);
    To(ScenePhase::AtBase);
    // Put back straight after the phase change and before the next ASSERT, which could leave the
    // test early and let the empty maker reach later tests.
    g_pBasicMgr->SetCreatureViewClass(CID_ACTOR_VIEW, pfnOld);
    ASSERT_EQ(Phase(), ScenePhase::Battle);
    EXPECT_TRUE(FieldHeroes().empty());
    EXPECT_TRUE(m_log.HasError("hero of class 0 not made")) << ::testing::PrintToString(m_log.errors);
    EXPECT_TRUE(m_log.HasError("hero of class 1 not made"));
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 300) << "the rest of the list is still read";
    // Of the 1000 monsters asked for, the hero tiles take one each; running out of tiles ends in
    // an error line and does not hold up the battle.
    EXPECT_EQ(g_pSceneMgr->CountMonster(EXTRA), static_cast<int32_t>(g_pSceneMgrTile->GetHeroTiles().size()));
    EXPECT_TRUE(m_log.HasError("no free hero tile"));
}

TEST_F(LevelStepsTest, AShowOfLengthTwoTickByTick)
{
    Scene([](SceneInfo& s) { s.m_lShowLength = 2; });
    To(ScenePhase::AtBase);
    ASSERT_EQ(Phase(), ScenePhase::AtBase);
    const CSceneMgrControl& ctl = *g_pSceneMgrControl;
    // The show advances every 990 ms: the leader comes at 990, five risers at 1980, five more at
    // 2970, and the halt at 3960. A length of two therefore means two rows of five.
    Tick(985);
    EXPECT_EQ(g_pSceneMgr->CountMonster(ToInt(MonsterId::ShowLeader)), 0);
    Tick(5);
    ASSERT_EQ(g_pSceneMgr->CountMonster(ToInt(MonsterId::ShowLeader)), 1) << "990 ms: the leader";
    POINT ptLine2{};
    ASSERT_TRUE(g_pSceneMgr->GetLineTile(2, ptLine2));
    const int32_t lLeader = ctl.GetShowLeader();
    EXPECT_EQ(TileOf(Fun_GetCreature(lLeader)).x, ptLine2.x);
    EXPECT_EQ(TileOf(Fun_GetCreature(lLeader)).y, ptLine2.y);
    Tick(990);
    EXPECT_EQ(g_pSceneMgr->CountMonster(ToInt(MonsterId::ShowRiser)), 5);
    Tick(990);
    EXPECT_EQ(g_pSceneMgr->CountMonster(ToInt(MonsterId::ShowRiser)), 10);
    EXPECT_TRUE(Allowed(EventClass::Monster, ThingEvt::Turn)) << "the show walks in";
    Tick(990);
    EXPECT_EQ(ctl.GetShowStep(), 4);
    EXPECT_FALSE(Allowed(EventClass::Monster, ThingEvt::Turn)) << "the fourth step halts it";
    ASSERT_EQ(ctl.GetShowList().size(), 10u);

    // Every 50 ms tick from the tenth one monster leaves, with the leaving status.
    const std::vector<int32_t> uids = ctl.GetShowList();
    for (int32_t lTick = 1; lTick <= 40; ++lTick) {
        SCOPED_TRACE(lTick);
        Tick(50);
        ASSERT_EQ(ctl.GetShowTick(), lTick);
        // Ten stay up to tick 9, nine are left at tick 10 and none at tick 19. From tick 20 on the
        // difference is negative, and without the max the cast would turn it into a huge number.
        const size_t nLeft = lTick < 10 ? 10 : static_cast<size_t>(std::max(0, 19 - lTick));
        ASSERT_EQ(ctl.GetShowList().size(), nLeft);
        if (lTick >= 10 && lTick <= 19) {
            int32_t lLeaving = 0;
            for (int32_t lUID : uids)
                if (std::find(ctl.GetShowList().begin(), ctl.GetShowList().end(), lUID) == ctl.GetShowList().end())
                    lLeaving += CountStatus(lUID, CSceneMgrControl::SHOW_LEAVE_STATUS) == 1 ? 1 : 0;
            EXPECT_EQ(lLeaving, lTick - 9) << "one more with the leaving status each tick";
        }
    }
    auto* pLeaderView = dynamic_cast<CCreatureView*>(Fun_GetCreature(ctl.GetShowLeader())->GetView());
    ASSERT_NE(pLeaderView, nullptr);
    EXPECT_TRUE(pLeaderView->IsFlying()) << "tick 40: the leader flies off";
    Tick(50);
    EXPECT_EQ(ctl.GetShowTick(), 40) << "the leaving timer is over";
    EXPECT_TRUE(g_pSceneMgr->FindMonster(ToInt(MonsterId::ShowRiser)) == nullptr) << "the show has risen away";
    // The 50 ms above have already run, so this brings the wait to 1195 ms and the 5 ms below
    // complete the 1200.
    Tick(1200 - 55);
    EXPECT_EQ(Phase(), ScenePhase::AtBase);
    Tick(5);
    EXPECT_EQ(Phase(), ScenePhase::Battle) << "1200 ms after tick 40";
}

TEST_F(LevelStepsTest, ShowMonstersKilledBeforeTheyLeaveAreSkipped)
{
    Scene([](SceneInfo& s) { s.m_lShowLength = 2; });
    To(ScenePhase::AtBase);
    // Four steps of 990 ms bring the show to its halt with all ten risers in the list and before
    // the first leaving tick.
    Tick(4 * 990);
    const CSceneMgrControl& ctl = *g_pSceneMgrControl;
    ASSERT_EQ(ctl.GetShowList().size(), 10u);
    // The leader and half the show go before their time.
    IMapThing::Destroy(Fun_GetCreature(ctl.GetShowLeader()));
    for (size_t i = 0; i < 5; ++i)
        IMapThing::Destroy(Fun_GetCreature(ctl.GetShowList()[i]));
    // Forty ticks of 50 ms are the whole leaving timer, which has to run to its end although half
    // the monsters and the leader are already gone.
    Tick(40 * 50);
    EXPECT_EQ(ctl.GetShowTick(), 40);
    EXPECT_TRUE(ctl.GetShowList().empty());
    ASSERT_TRUE(TickUntil(ScenePhase::Battle, 1300)) << "the show still ends";
}

TEST_F(LevelStepsTest, HeroesArrivingWithinTheShowsReachAreMarkedToTheSceneEnd)
{
    struct Case {
        int32_t lShow;
        int32_t lColumnsIn;  // from the battle's left edge
        int32_t lMarked;
    };
    // The cases fit a reach of two columns for each step of show length, counted from the left
    // edge: length 2 takes in column 4 but not 5, and length 3 takes in column 6. Without a show
    // there is no reach, and not even column 0 is marked.
    const Case cases[] = {{2, 4, 1}, {2, 5, 0}, {3, 6, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "show " << c.lShow << ", column " << c.lColumnsIn);
        ASSERT_NO_FATAL_FAILURE(NextField());
        Scene([&c](SceneInfo& s) { s.m_lShowLength = c.lShow; });
        To(ScenePhase::AtBase);
        // With a show the call above stays at AtBase until the show is over, so the battle is
        // entered by hand to skip it. The hero is made afterwards, because the mark is given on
        // arrival.
        To(ScenePhase::Battle);  // the battle comes; the reach stays marked
        ICreature* pHero = Hero(ARCHER, POINT{Battle().left + c.lColumnsIn, Battle().top});
        ASSERT_NE(pHero, nullptr);
        EXPECT_EQ(CountStatus(pHero->GetUID(), CSceneMgrControl::ARRIVAL_STATUS), c.lMarked);
    }
}

TEST_F(LevelStepsTest, ThePreviewMonstersAreGoneWhenTheBattleIsReady)
{
    To(ScenePhase::SceneLoaded);
    ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
    // The sample cage's waves take 180 to 250 s: seven of them.
    EXPECT_EQ(Monsters().size(), 7u);
    ASSERT_TRUE(g_pSceneMgr->EndSceneView());
    ASSERT_TRUE(TickUntil(ScenePhase::Battle, 20000));
    // The sample scene has no show and no gates, so a monster found at this moment would be left
    // over from the preview.
    EXPECT_TRUE(Monsters().empty()) << ::testing::PrintToString(Monsters().size());
}

TEST_F(LevelStepsTest, ThePreviewRowFollowsTheWavesTotalTime)
{
    struct Case {
        int32_t lTotalTime;
        int32_t lEndMonster;
        size_t nShown;
    };
    // The row grows at fixed times, and the cases sit on both sides of them: 179 s still gives 5
    // monsters and 180 s gives 7, 249 s still 7 and 250 s 13. A cage with an end monster shows
    // that one plus 16 others, even at 100 s.
    const Case cases[] = {{179, 0, 5}, {180, 0, 7}, {249, 0, 7}, {250, 0, 13}, {310, 0, 19}, {100, 120, 1 + 16}};
    const CageInfo* pOwnCage = g_pSceneMgr->GetSceneInfo().m_pCage;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lTotalTime << " s, end monster " << c.lEndMonster);
        ASSERT_NO_FATAL_FAILURE(NextField());
        CageInfo cage;
        cage.m_lTotalTime = c.lTotalTime;
        cage.m_lEndMonster = c.lEndMonster;
        cage.m_vMonsters = {101, 102, 103};
        // The scene keeps a pointer to this local cage, so the cage has to live for as long as the
        // scene refers to it.
        Scene([&cage](SceneInfo& s) { s.m_pCage = &cage; });
        g_pSceneMgrControl->ShowCageMonsters();
        EXPECT_EQ(Monsters().size(), c.nShown);
        // Each kind once before any twice.
        const size_t nPicked = c.nShown - (c.lEndMonster ? 1 : 0);
        for (int32_t lId : cage.m_vMonsters) {
            const size_t n = Monsters(lId).size();
            // The lowest and highest share when the picks go round the three kinds evenly: 7 picks
            // give 2 or 3 of each, and 16 picks give 5 or 6.
            EXPECT_GE(n, nPicked / 3) << lId;
            EXPECT_LE(n, (nPicked + 2) / 3) << lId;
        }
        if (c.lEndMonster) {
            const POINT ptView = g_pSceneMgr->GetSceneInfo().m_ptView;
            ASSERT_EQ(Monsters(c.lEndMonster).size(), 1u);
            EXPECT_EQ(TileOf(Monsters(c.lEndMonster)[0]).x, ptView.x + 6) << "position 7";
            EXPECT_EQ(TileOf(Monsters(c.lEndMonster)[0]).y, ptView.y);
        }
        // The level's own waves back before this cage goes: a load reads the waves it names.
        Scene([pOwnCage](SceneInfo& s) { s.m_pCage = pOwnCage; });
        ASSERT_NO_FATAL_FAILURE(NextField());
    }
}

TEST_F(LevelStepsTest, AListedPreviewShowsEachMonsterAtItsPositions)
{
    // An entry is a monster id, then its positions, then a 0 that closes it. The positions fit a
    // block of 13 by 13 around the view tile, running down the rows first from the right-hand
    // column: 1 is (6, -6), 85 the middle (0, 0) and 169 the far corner (-6, 6).
    Scene([](SceneInfo& s) { s.m_vPreview = {101, 1, 169, 0, 102, 85, 0}; });
    To(ScenePhase::SceneLoaded);
    ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
    const POINT v = g_pSceneMgr->GetSceneInfo().m_ptView;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> shown;
    for (IMonster* pMonster : Monsters())
        shown.emplace_back(pMonster->GetMonsterId(), TileOf(pMonster).x - v.x, TileOf(pMonster).y - v.y);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{101, -6, 6}, {101, 6, -6}, {102, 0, 0}}));
}

TEST_F(LevelStepsTest, AnEnemyPastTheBaseColumnLosesTheBattle)
{
    // The listed heroes are set down, so there is a player's side on the field whose removal can
    // be seen after the defeat.
    Scene([](SceneInfo& s) { s.m_bTakeLayout = 0; });
    To(ScenePhase::AtBase);
    ASSERT_EQ(Phase(), ScenePhase::Battle);
    const int32_t lBaseColumn = g_pSceneMgr->GetSceneInfo().m_lBaseColumn;
    CMonsterCreateInfo info;
    info.lMonsterId = 101;
    info.ptTile = POINT{lBaseColumn, Battle().top};
    ICreature* pEnemy = g_pResCreateMgr->CreateMonster(info);
    ASSERT_NE(pEnemy, nullptr);
    pEnemy->GetPart(CrtPartType::AI)->Forbid(true);  // it stays where it is put
    Tick(500);
    EXPECT_EQ(Phase(), ScenePhase::Battle) << "on the base column it has not broken through";
    // One column further is the first that counts as past the base, so the limit is strict. The
    // battle has to notice it within the 100 ms ticked below.
    info.ptTile.x = lBaseColumn + 1;
    ICreature* pPast = g_pResCreateMgr->CreateMonster(info);
    ASSERT_NE(pPast, nullptr);
    pPast->GetPart(CrtPartType::AI)->Forbid(true);
    Tick(100);
    EXPECT_EQ(Phase(), ScenePhase::BattleLost);
    EXPECT_EQ(Windows(), (std::vector<std::string>{"75:7:0"}));
    // Counted rather than compared as a whole list, because other sounds may have been played
    // during the battle.
    EXPECT_EQ(std::count(m_sound.played.begin(), m_sound.played.end(), ToInt(SoundId::Defeat)), 1);
    Tick(5000);
    EXPECT_TRUE(FieldHeroes().empty()) << "the player's side is gone";
    // Both monsters were left standing with their AI off, yet 5 seconds later no second window
    // message has come: a defeat is told once.
    EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(LevelStepsTest, TheFinishWindowsComeInTurnAndSkipWhatTheLevelDoesNotGive)
{
    struct Case {
        int32_t lNewHero, lNewSkill, bNoGate;
        std::vector<std::string> windows;  // one per step
    };
    // A new hero of -1 and a new skill of 0 mean there is none. Window 71 shows the hero and 72
    // the skill, and the last one is 73 or, on a level without gates, 74.
    const Case cases[] = {
        {2, 304, 0, {"71:256:2", "72:256:304", "73:7:0"}},
        {-1, 0, 0, {"73:7:0"}},
        {-1, 0, 1, {"74:7:0"}},
        {4, 0, 1, {"71:256:4", "74:7:0"}},
        {-1, 403, 0, {"72:256:403", "73:7:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lNewHero << " " << c.lNewSkill << " " << c.bNoGate);
        ASSERT_NO_FATAL_FAILURE(NextField());
        Scene([&c](SceneInfo& s) {
            s.m_lNewHero = c.lNewHero;
            s.m_lNewSkill = c.lNewSkill;
            s.m_bNoGate = c.bNoGate;
        });
        m_wnd.msgs.clear();
        for (size_t i = 0; i < c.windows.size(); ++i) {
            g_pSceneMgr->NextFinishStep();
            // A step the level does not need is passed over within the same call, so each call up
            // to the last window opens exactly one.
            EXPECT_EQ(Windows().size(), i + 1);
        }
        EXPECT_EQ(Windows(), c.windows);
        g_pSceneMgr->NextFinishStep();
        EXPECT_EQ(Windows(), c.windows) << "nothing after the last";
    }
    g_pSceneMgr->Release();
    m_wnd.msgs.clear();
    g_pSceneMgr->NextFinishStep();
    EXPECT_TRUE(m_wnd.msgs.empty()) << "nothing without a scene";
}

TEST_F(LevelStepsTest, VictoryAdvancesTheFurthestSceneOnlyFromTheFront)
{
    struct Case {
        int32_t lScene, lFurthest, lAfter;
    };
    // The successor is the next number if that scene exists, else the first of the next hundred:
    // after 110 comes 201. It is written only when it lies beyond the stored value, so winning 105
    // again at 300 changes nothing.
    const Case cases[] = {
        {105, 105, 106},  // the next level
        {105, 0, 106},
        {110, 110, 201},  // a chapter's last: the next hundred's first
        {201, 201, 202},
        {202, 202, 202},  // neither exists: it stays
        {105, 300, 300},  // already further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lScene << " at " << c.lFurthest);
        g_pSceneMgr->Release();
        ASSERT_TRUE(g_pSceneMgr->LoadScene(c.lScene));
        g_pUserMgr->SetUserValue(UserValue::MaxScene, c.lFurthest);
        // Written straight into the settings, so the scene counts as in battle without the ready
        // step having run.
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        ASSERT_TRUE(g_pSceneMgr->WinBattle());
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), c.lAfter);
    }
}

TEST_F(LevelStepsTest, VictoryHaltsTheBattleStoresTheLayoutAndOpensTheFinishLater)
{
    struct Case {
        int32_t bKeep;
        size_t nBlob;  // bytes stored
    };
    // The level's list sets down two heroes, so a kept layout is one header and two records long.
    // When the level does not keep its layout, nothing is written and the blob stays empty.
    for (const Case& c : {Case{1, LAYOUT_HEADER_SIZE + 2 * LAYOUT_RECORD_SIZE}, Case{0, 0}}) {
        SCOPED_TRACE(c.bKeep);
        ASSERT_NO_FATAL_FAILURE(NextField());
        Fun_ClearPlayedSound();
        m_sound.played.clear();
        m_wnd.msgs.clear();
        // Emptied for each case, or the bytes stored by the first would be taken for a result of
        // the second.
        g_pUserMgr->SetLayoutBlob(nullptr, 0);
        Scene([&c](SceneInfo& s) {
            s.m_bTakeLayout = 0;
            s.m_bKeepLayout = c.bKeep;
            s.m_lNewSkill = 403;
        });
        int nWon = 0;
        test::EventHook won;
        won.m_fn = [&nWon](IEvent*) { ++nWon; };
        g_pEventServer->SubSendEvent(EventIdOf(GameEvtType::Scene), EventIdOf(SceneEvt::BattleWon), &won, nullptr, 0);
        To(ScenePhase::AtBase);
        ASSERT_TRUE(g_pSceneMgr->WinBattle());
        // The hook and the counter it captures live only for this case, so it is taken off the
        // event server before they go.
        g_pEventServer->UnSubAll(&won);
        EXPECT_EQ(nWon, 1);
        EXPECT_TRUE(g_pThingSceneHost->IsBattleHalt());
        EXPECT_EQ(m_sound.played, (std::vector<int>{ToInt(SoundId::Victory)}));
        EXPECT_EQ(StoredBlob().size(), c.nBlob);
        Tick(1495);
        EXPECT_TRUE(m_wnd.msgs.empty());
        Tick(5);
        // The finish windows wait 1500 ms after the victory. With no new hero and skill 403 given,
        // window 72 is the first of them.
        EXPECT_EQ(Windows(), (std::vector<std::string>{"72:256:403"})) << "1500 ms on";
    }
}

// Takes the way from the base to the battle over, as a scripted level's story does.
class TakingStory : public CSceneStory {
public:
    // Returning 1 tells the control module that the story takes over, so neither the show nor the
    // battle follows by itself.
    int OnBattleLight() override
    {
        ++g_nAsked;
        return 1;
    }
    // Static because the maker creates the story and the test holds no pointer to it; the test
    // sets it back to 0 for each case.
    static inline int g_nAsked = 0;
};

TEST_F(LevelStepsTest, AStoryThatTakesTheBaseOverIsLeftToLeadOn)
{
    g_pSceneMgrStory->SetStoryMaker([](int32_t) -> CSceneStory* { return new TakingStory; });
    struct MakerBack {
        // A destructor does this so that it also runs when an ASSERT leaves the test early. The
        // scene is closed first, while the maker is still set, and the maker is removed after
        // that.
        ~MakerBack()
        {
            g_pSceneMgr->Release();
            g_pSceneMgrStory->SetStoryMaker(nullptr);
        }
    } back;
    for (int32_t lShow : {0, 2}) {
        SCOPED_TRACE(lShow);
        TakingStory::g_nAsked = 0;
        Scene([lShow](SceneInfo& s) { s.m_lShowLength = lShow; });
        // Reloaded after the maker is set, so that the scene played here gets its story from it.
        ASSERT_NO_FATAL_FAILURE(NextField());
        To(ScenePhase::AtBase);
        // Longer than a whole show of length 2, which takes 3960 + 2000 + 1200 = 7160 ms, so one
        // that had started would have come to its end.
        Tick(10000);
        EXPECT_EQ(TakingStory::g_nAsked, 1);
        EXPECT_EQ(Phase(), ScenePhase::AtBase);
        EXPECT_EQ(g_pSceneMgr->CountMonster(ToInt(MonsterId::ShowLeader)), 0) << "no show";
    }
}

TEST_F(LevelStepsTest, AClosedSceneEndsTheShowTheDefeatTestAndTheMarking)
{
    struct Case {
        const char* szName;
        uint32_t uBeforeClose;  // ms after phase 9
    };
    // The three moments fall into different timers: 1500 ms lies between the leader and the first
    // risers, 600 ms after the halt is twelve leaving ticks in, and 100 ms after tick 40 lies
    // inside the final wait of 1200 ms.
    const Case cases[] = {{"while the show comes", 1500}, {"while it leaves", 4 * 990 + 600},
                          {"while it ends", 4 * 990 + 40 * 50 + 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NO_FATAL_FAILURE(NextField());
        Scene([](SceneInfo& s) { s.m_lShowLength = 2; });
        To(ScenePhase::AtBase);
        Tick(c.uBeforeClose);
        ASSERT_EQ(Phase(), ScenePhase::AtBase);
        ASSERT_NO_FATAL_FAILURE(NextField());
        m_phases.clear();
        Tick(10000);
        EXPECT_TRUE(m_phases.empty()) << "no phase comes of the old scene";
        EXPECT_TRUE(Monsters().empty());
        // Column 0 is inside the reach of a show of length 2, so the hero would be marked if the
        // old scene's marking were still on.
        ICreature* pHero = Hero(ARCHER, POINT{Battle().left, Battle().top});
        ASSERT_NE(pHero, nullptr);
        EXPECT_EQ(CountStatus(pHero->GetUID(), CSceneMgrControl::ARRIVAL_STATUS), 0);
    }
    // The defeat test of a battle that was closed.
    Scene([](SceneInfo& s) { s.m_lShowLength = 0; });
    To(ScenePhase::AtBase);
    ASSERT_EQ(Phase(), ScenePhase::Battle);
    ASSERT_NO_FATAL_FAILURE(NextField());
    To(ScenePhase::Battle);  // as a story could, without the ready battle's timer
    CMonsterCreateInfo info;
    info.lMonsterId = 101;
    info.ptTile = POINT{g_pSceneMgr->GetSceneInfo().m_lBaseColumn + 1, Battle().top};
    ICreature* pPast = g_pResCreateMgr->CreateMonster(info);
    ASSERT_NE(pPast, nullptr);
    pPast->GetPart(CrtPartType::AI)->Forbid(true);
    // Five times the 100 ms within which a running defeat test notices such a monster, so the
    // phase staying at Battle shows that the closed battle's timer is gone.
    Tick(500);
    EXPECT_EQ(Phase(), ScenePhase::Battle);
}

}  // namespace
