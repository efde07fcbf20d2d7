// Effects that make things on a timer: summoned monsters on their pattern of places, and magic
// elements dropped after a countdown that a story pause holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "combat/EffectSpawn.h"
#include "combat/StatusLogText.h"
#include "common/FunSound.h"
#include "display/ActionId.h"
#include "display/SoundId.h"
#include "tests/support/StatusKit.h"
#include "tests/support/PlayedSounds.h"

namespace {

using test::TestCreature;

// Drives two timed effects with simulated frames: one makes monsters around its creature, the
// other counts down, lets its creature act and then drops an element on the creature's tile. Tests
// pick an effect by id from the text tables here, start it on a creature, advance the clock in
// steps of at most 5 ms, and read back the things on the map and the recorded sounds. The fixture
// puts in its own monster class, sound object and random seed, and releases at the end whatever
// Make created. The time bounds in the tests come from one-second ticks plus a random delay of up
// to a second.
constexpr uint32_t SEED = 7321u;
constexpr int32_t SUMMONED = 12;
constexpr int32_t MARK = 20001;

// Summon takes columns, rows, the period in ms, the monster's id and a status id to put on it,
// where 0 means none. Element takes the smallest and largest first delay in ticks of one second,
// the ticks between later drops, where 0 means a single drop, and the element's life in seconds.
// So "1, 2, 5, 50" drops first after tick 1 or 2, then each fifth tick, and an element lasts 50 s.
const char* const EFFECTS = R"(
Summon : effect #1 {
    TypeID = 7
    Six : level #1001 {
        Params = 2, 3, 1000, 12, 0
    }
    SixMarked : level #1002 {
        Params = 2, 3, 1000, 12, 20001
    }
    NoRows : level #1003 {
        Params = 2
    }
    NoColumns : level #1004 {
        Params = 0, 3, 1000, 12, 0
    }
}
Element : effect #2 {
    TypeID = 2
    Once : level #2001 {
        Params = 3, 3, 0, 50
    }
    Repeat : level #2002 {
        Params = 1, 2, 5, 50
    }
    Short : level #2003 {
        Params = 3, 3, 0
    }
    Reversed : level #2004 {
        Params = 3, 1, 0, 50
    }
}
)";

const char* const STATUSES = R"(
Mark : status #20001 {
    Time = -1
}
)";

// Monsters with a status part, as the real ones have, so a summon can mark them.
class PartedMonster : public TestCreature {
public:
    PartedMonster() : TestCreature(ThingKind::Monster) {}
    // The status part is added after the base creation has succeeded, so a failed creation leaves
    // without one. Without the part the marking test could not count statuses on a summoned
    // monster.
    bool Create(const void* pParams, int32_t lSize) override
    {
        if (!TestCreature::Create(pParams, lSize))
            return false;
        SetPart(CrtPartType::Status, g_pStatusMgr->CreateStatusPart(this));
        return true;
    }
};

class EffectSpawnTest : public test::StatusWorldTest {
protected:
    void SetUp() override
    {
        StatusWorldTest::SetUp();
        // The base set-up may have skipped or failed, and a return there does not end this method,
        // so it has to be checked before anything is loaded.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Load(EFFECTS, STATUSES)) << ::testing::PrintToString(m_log.errors);
        // Monsters that the effect makes come from this class too, which is why tests may cast a
        // summoned thing to TestCreature and read its status part.
        g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new PartedMonster); });
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        Fun_ClearPlayedSound();
        m_random.Reseed(SEED);
    }
    void TearDown() override
    {
        // Effects go before the base class takes the world down, and also those a failed assertion
        // left started.
        for (CEffect* pEffect : m_vecEffects)
            pEffect->Release();
        if (m_bReady) {
            SetStoryPause(false);
            g_pSound = m_pOldSound;
        }
        StatusWorldTest::TearDown();
    }
    // An effect the test releases at the end.
    template <typename T>
    T* Make(int32_t lID)
    {
        // The effect is stored before the cast, so one of an unexpected type still gets released
        // although the caller receives null. A refused definition gives null from CreateEffect and
        // nothing is stored.
        CEffect* pEffect = g_pStatusMgr->CreateEffect(lID);
        if (pEffect)
            m_vecEffects.push_back(pEffect);
        return dynamic_cast<T*>(pEffect);
    }
    // The things of a kind, but for the given one, with their tiles.
    std::vector<std::pair<int32_t, POINT>> Things(ThingKind eKind, const IMapThing* pBut = nullptr)
    {
        std::vector<IMapThing*> vec;
        g_pThingSceneHost->GetThings(vec);
        std::vector<std::pair<int32_t, POINT>> out;
        for (IMapThing* pThing : vec) {
            // The creature that carries a summon effect is a monster itself; passing it as pBut
            // keeps it out of the count of summoned ones.
            if (pThing->GetKind() != eKind || pThing == pBut)
                continue;
            POINT pt{0, 0};
            out.emplace_back(pThing->GetUID(), pThing->GetLoc(pt));
        }
        return out;
    }
    // Frames of 5 ms; each frame may play every sound once again.
    void Run(int nMs)
    {
        for (int t = 0; t < nMs; t += 5) {
            Fun_ClearPlayedSound();
            // The last step is cut to the time that remains, so the total is exact: Run(999) makes
            // 199 steps of 5 ms and one of 4 ms.
            Tick(static_cast<uint32_t>(std::min(5, nMs - t)));
        }
    }
    int CountElements() { return static_cast<int>(Things(ThingKind::MagicEle).size()); }
    // Runs in 5 ms steps until an element appears or the time is up; the ms it took, or -1.
    int WaitForElement(int nMaxMs)
    {
        // Compares with the count at the start, so elements already lying there do not end the
        // wait. The answer is a multiple of 5, and an element made within a step is reported at
        // the end of that step.
        const int nBefore = CountElements();
        for (int t = 5; t <= nMaxMs; t += 5) {
            Run(5);
            if (CountElements() > nBefore)
                return t;
        }
        return -1;
    }
    // The record grows over the whole test; clearing the played sounds between frames does not
    // empty it. Tests therefore take a starting count and compare against that.
    int Played(int nId) const { return static_cast<int>(std::count(m_sound.played.begin(), m_sound.played.end(), nId)); }

    std::vector<CEffect*> m_vecEffects;
    test::PlayedSounds m_sound;
    ISound* m_pOldSound = nullptr;
};

using TileSet = std::set<std::pair<int32_t, int32_t>>;

// Gathers the half-open range from uFrom to uTo. Equal tiles fall together in the set, so six
// entries that give six tiles prove that no place was used twice.
TileSet Tiles(const std::vector<POINT>& vec, size_t uFrom, size_t uTo)
{
    TileSet set;
    for (size_t i = uFrom; i < uTo && i < vec.size(); ++i)
        set.emplace(vec[i].x, vec[i].y);
    return set;
}

// --- Summon ---------------------------------------------------------------------------------

TEST_F(EffectSpawnTest, SummonUsesEachOfSixPlacesOncePerCycleAndMarksWhatItMakes)
{
    struct Case {
        const char* szName;
        int32_t lEffect;
        bool bMarked;
    };
    const Case cases[] = {
        {"no status", 1001, false},
        {"status 20001 on each", 1002, true},
    };
    const POINT ptHome{96, 95};
    TileSet expected;
    // Two columns at x offsets 0 and 2, three rows at y offsets -2, 0 and 2. From 96, 95 that
    // gives x 96 and 98 with y 93, 95 and 97, the creature's own tile among them.
    for (POINT off : {POINT{0, -2}, POINT{0, 0}, POINT{0, 2}, POINT{2, -2}, POINT{2, 0}, POINT{2, 2}})
        expected.emplace(ptHome.x + off.x, ptHome.y + off.y);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        TestCreature* pNest = Crt(ThingKind::Monster, ptHome);
        ASSERT_NE(pNest, nullptr);
        auto* pEffect = Make<CEffectSummon>(c.lEffect);
        ASSERT_NE(pEffect, nullptr);
        ASSERT_TRUE(pEffect->Start(pNest, nullptr));

        // Stops 1 ms short of the period of 1000 ms; the first pass of the loop below adds that
        // last millisecond, and the later passes a full period each.
        Run(999);
        EXPECT_TRUE(Things(ThingKind::Monster, pNest).empty()) << "nothing before the first period";
        std::vector<int32_t> vecSeen;
        std::vector<POINT> vecOrder;
        for (int nSecond = 1; nSecond <= 12; ++nSecond) {
            Run(nSecond == 1 ? 1 : 1000);
            const auto made = Things(ThingKind::Monster, pNest);
            ASSERT_EQ(made.size(), static_cast<size_t>(nSecond)) << "one monster a second";
            for (const auto& [lUID, ptTile] : made) {
                // The list holds older monsters as well, so known ids are skipped. With one new
                // monster per second, vecOrder ends up in order of creation whatever order the
                // host lists things in, and entries 0 to 5 and 6 to 11 are the two cycles.
                if (std::find(vecSeen.begin(), vecSeen.end(), lUID) != vecSeen.end())
                    continue;
                vecSeen.push_back(lUID);
                vecOrder.push_back(ptTile);
                auto* pMonster = static_cast<TestCreature*>(Thing(lUID));
                EXPECT_EQ(pMonster->GetMonsterId(), SUMMONED);
                EXPECT_EQ(Part(pMonster)->CountStatus(MARK), c.bMarked ? 1 : 0);
            }
        }
        EXPECT_EQ(Tiles(vecOrder, 0, 6), expected) << "every place once in the first cycle";
        EXPECT_EQ(Tiles(vecOrder, 6, 12), expected) << "and again in the second";

        ASSERT_TRUE(pEffect->Stop());
        Run(3000);
        EXPECT_EQ(Things(ThingKind::Monster, pNest).size(), 12u) << "nothing made after the stop; the made stay";
        // The next case counts from zero again, so the twelve monsters and the nest have to go
        // first.
        for (const auto& [lUID, ptTile] : Things(ThingKind::Monster, pNest))
            IMapThing::Destroy(Thing(lUID));
        IMapThing::Destroy(pNest);
    }
}

TEST_F(EffectSpawnTest, SummonPlacesOffTheMapMakeNothingButStillCount)
{
    // On the row's last tile some of the places lie off the map.
    POINT ptHome{96, 95};
    // Walks right to the last valid tile of the row. The limit of 100000 ends the loop even if the
    // map never reports an invalid tile.
    while (ptHome.x < 100000 && g_pMapMgr->IsValidTile(POINT{ptHome.x + 1, ptHome.y}))
        ++ptHome.x;
    TileSet onMap;
    int nOff = 0;
    for (POINT off : {POINT{0, -2}, POINT{0, 0}, POINT{0, 2}, POINT{2, -2}, POINT{2, 0}, POINT{2, 2}}) {
        const POINT pt{ptHome.x + off.x, ptHome.y + off.y};
        // Asks the map about each place instead of assuming a shape, so the expected number
        // follows the map in use.
        if (g_pMapMgr->IsValidTile(pt))
            onMap.emplace(pt.x, pt.y);
        else
            ++nOff;
    }
    ASSERT_TRUE(onMap.count({ptHome.x, ptHome.y}));
    ASSERT_GE(nOff, 1);
    // In view, so the registry's sweep keeps the monsters made there.
    const POINT ptScreen = g_pMapMgr->TileToScreen(ptHome);
    g_pMapMgr->CenterViewAt(ptScreen.x, ptScreen.y);
    TestCreature* pNest = Crt(ThingKind::Monster, ptHome);
    ASSERT_NE(pNest, nullptr);
    auto* pEffect = Make<CEffectSummon>(1001);
    ASSERT_NE(pEffect, nullptr);
    ASSERT_TRUE(pEffect->Start(pNest, nullptr));

    for (int nCycle = 1; nCycle <= 2; ++nCycle) {
        SCOPED_TRACE(nCycle);
        // Six periods are one cycle, with one place used up per period, on the map or off it. If
        // three places are valid, three monsters stand after the first cycle and six after the
        // second. The list of places is still empty at the end of a cycle, so it is refilled at a
        // later pick and not as soon as it runs out.
        Run(6000);
        EXPECT_EQ(pEffect->GetPlacesLeft().size(), 0u) << "all six used";
        const auto made = Things(ThingKind::Monster, pNest);
        EXPECT_EQ(made.size(), onMap.size() * static_cast<size_t>(nCycle)) << "the places on the map, once a cycle";
        for (const auto& [lUID, ptTile] : made)
            EXPECT_TRUE(onMap.count({ptTile.x, ptTile.y}));
    }
}

TEST_F(EffectSpawnTest, SummonWithoutAColumnOrARowDoesNotStart)
{
    // 1003 gives one parameter, so the rows are missing; 1004 gives all five but with 0 columns.
    // Both are created and refused at Start, and three periods of waiting show that no timer was
    // left running.
    for (int32_t lEffect : {1003, 1004}) {
        SCOPED_TRACE(lEffect);
        TestCreature* pNest = Crt();
        ASSERT_NE(pNest, nullptr);
        auto* pEffect = Make<CEffectSummon>(lEffect);
        ASSERT_NE(pEffect, nullptr) << "the count is not checked";
        EXPECT_FALSE(pEffect->Start(pNest, nullptr));
        EXPECT_FALSE(pEffect->IsStarted()) << "a failed start can start again";
        Run(3000);
        EXPECT_TRUE(Things(ThingKind::Monster, pNest).empty());
        IMapThing::Destroy(pNest);
    }
}

// --- MakeMagicEle ---------------------------------------------------------------------------

TEST_F(EffectSpawnTest, ElementEffectRefusesAWrongCountOrAReversedDelay)
{
    EXPECT_EQ(Make<CEffectMakeMagicEle>(2003), nullptr);
    // The message carries the number of parameters found, here 3, where the effect wants four.
    EXPECT_TRUE(HasError(test::Line(StatusLog::PARAM_NUM, 3)));
    EXPECT_EQ(Make<CEffectMakeMagicEle>(2004), nullptr);
    EXPECT_TRUE(HasError("CEffectMakeMagicEle::Init, first delay 3..1 is reversed!"));
}

TEST_F(EffectSpawnTest, ASingleDropComesBetween3100And4100MsAfterTheActionAndTheSound)
{
    // Several seeds give different random delays, so the bounds are tried on more than one value.
    for (uint32_t uSeed : {SEED, SEED + 1, SEED + 2}) {
        SCOPED_TRACE(uSeed);
        m_random.Reseed(uSeed);
        Fun_ClearPlayedSound();
        TestCreature* pWisp = Crt(ThingKind::Monster, POINT{94, 97});
        ASSERT_NE(pWisp, nullptr);
        auto* pEffect = Make<CEffectMakeMagicEle>(2001);
        ASSERT_NE(pEffect, nullptr);
        ASSERT_TRUE(pEffect->Start(pWisp, nullptr));
        const int nSounds = Played(ToInt(SoundId::EleDrop));

        int nAction = 0;
        // Finds the moment of the action by its sound. Three ticks take 3000 ms and the delay adds
        // up to 1000 ms; the limit of 5000 ms ends the loop if the sound does not come.
        while (nAction < 5000 && Played(ToInt(SoundId::EleDrop)) == nSounds) {
            Run(5);
            nAction += 5;
        }
        EXPECT_GE(nAction, 3005) << "a delay of 0 fires at the next check";
        EXPECT_LE(nAction, 4000);
        EXPECT_EQ(pWisp->GetTestView()->m_lState, ToInt(ActionId::Attack));
        EXPECT_EQ(CountElements(), 0);
        EXPECT_EQ(WaitForElement(1000), 100) << "the element 100 ms after the action";
        const auto elements = Things(ThingKind::MagicEle);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].second.x, 94);
        EXPECT_EQ(elements[0].second.y, 97);

        // The two runs add up to the life of 50 s: after 20 s the element must still lie there,
        // after 50 s it must be gone.
        Run(20000);
        EXPECT_EQ(CountElements(), 1) << "a single drop";
        EXPECT_EQ(Played(ToInt(SoundId::EleDrop)), nSounds + 1);
        Run(30000);
        EXPECT_EQ(CountElements(), 0) << "its life of 50 s is over";
        // The effect still counts as started after its single drop, so Stop succeeds here.
        ASSERT_TRUE(pEffect->Stop());
        IMapThing::Destroy(pWisp);
    }
}

TEST_F(EffectSpawnTest, RepeatedDropsFollowTheFirstEveryFifthTick)
{
    TestCreature* pWisp = Crt();
    ASSERT_NE(pWisp, nullptr);
    auto* pEffect = Make<CEffectMakeMagicEle>(2002);
    ASSERT_NE(pEffect, nullptr);
    ASSERT_TRUE(pEffect->Start(pWisp, nullptr));

    std::vector<int> vecAt;
    int nNow = 0;
    while (nNow < 20000) {
        const int n = WaitForElement(20000 - nNow);
        if (n < 0)
            break;
        nNow += n;
        vecAt.push_back(nNow);
    }
    // Ticks 1, 6, 11 and 16 or 2, 7, 12 and 17 fit into 20 s; the next would be tick 21 or 22. The
    // latest fourth drop comes at 17000 + 1000 + 100 = 18100 ms.
    ASSERT_EQ(vecAt.size(), 4u) << "after tick 1 or 2, then every fifth tick";
    EXPECT_GE(vecAt[0], 1100);
    EXPECT_LE(vecAt[0], 3100);
    for (size_t i = 1; i < vecAt.size(); ++i) {
        // Five ticks are 5000 ms, and each drop has its own random delay of up to 1000 ms, so a
        // gap can be shorter or longer by that much.
        EXPECT_GE(vecAt[i] - vecAt[i - 1], 4000) << i;
        EXPECT_LE(vecAt[i] - vecAt[i - 1], 6000) << i;
    }
}

TEST_F(EffectSpawnTest, ACreatureWithoutAViewDropsNothing)
{
    // A hero: the registry's sweep takes away monsters that are not in view.
    TestCreature* pWisp = Crt(ThingKind::Actor);
    ASSERT_NE(pWisp, nullptr);
    auto* pEffect = Make<CEffectMakeMagicEle>(2001);
    ASSERT_NE(pEffect, nullptr);
    ASSERT_TRUE(pEffect->Start(pWisp, nullptr));
    CMapItem* pView = pWisp->GetView();
    pWisp->SetView(nullptr);
    // Longer than the latest drop, 3000 + 1000 + 100 ms, so the moment of the action passes while
    // the view is missing. The view is put back afterwards to show that the drop is not made up
    // for later.
    Run(6000);
    pWisp->SetView(pView);
    EXPECT_EQ(CountElements(), 0);
    EXPECT_EQ(Played(ToInt(SoundId::EleDrop)), 0);
    Run(6000);
    EXPECT_EQ(CountElements(), 0) << "the single drop was lost";
}

TEST_F(EffectSpawnTest, AStoryPauseHoldsTheCountdown)
{
    TestCreature* pWisp = Crt();
    ASSERT_NE(pWisp, nullptr);
    auto* pEffect = Make<CEffectMakeMagicEle>(2001);
    ASSERT_NE(pEffect, nullptr);
    ASSERT_TRUE(pEffect->Start(pWisp, nullptr));
    Run(1000);
    EXPECT_EQ(pEffect->GetCountDown(), 2);
    SetStoryPause(true);
    Run(10000);
    EXPECT_EQ(pEffect->GetCountDown(), 2);
    EXPECT_EQ(CountElements(), 0);
    SetStoryPause(false);
    // Two more ticks, at 12 and 13 s, then the random delay and the action's 100 ms.
    const int nMade = WaitForElement(5000);
    // Two ticks of 1000 ms, at least 5 ms until the delay is checked, and 100 ms after the action
    // make 2105; the longest delay gives 2000 + 1000 + 100.
    EXPECT_GE(nMade, 2105);
    EXPECT_LE(nMade, 3100);
}

TEST_F(EffectSpawnTest, StopInAnyPhaseMakesNothingAfter)
{
    enum class Phase { CountDown, Delay, AfterAction };
    struct Case {
        const char* szName;
        Phase ePhase;
    };
    const Case cases[] = {
        {"counting down", Phase::CountDown},
        {"in the random delay", Phase::Delay},
        {"after the action", Phase::AfterAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        TestCreature* pWisp = Crt();
        ASSERT_NE(pWisp, nullptr);
        auto* pEffect = Make<CEffectMakeMagicEle>(2001);
        ASSERT_NE(pEffect, nullptr);
        ASSERT_TRUE(pEffect->Start(pWisp, nullptr));
        Fun_ClearPlayedSound();
        const int nSounds = Played(ToInt(SoundId::EleDrop));
        // Tells the phase from outside by the countdown and the sound: 2 left is reached after the
        // first tick, 0 left without the sound is the random delay, and the sound opens the 100 ms
        // before the element appears.
        const auto reached = [&] {
            const bool bActed = Played(ToInt(SoundId::EleDrop)) > nSounds;
            switch (c.ePhase) {
            case Phase::CountDown: return pEffect->GetCountDown() == 2;
            case Phase::Delay: return pEffect->GetCountDown() == 0 && !bActed;
            case Phase::AfterAction: return bActed;
            }
            return false;
        };
        int t = 0;
        for (; t < 5000 && !reached(); t += 5)
            Run(5);
        // The loop also ends when its 5000 ms are up, so this makes sure the wanted phase was
        // really met before the stop is tried.
        ASSERT_TRUE(reached());
        EXPECT_EQ(CountElements(), 0);
        ASSERT_TRUE(pEffect->Stop());
        // Longer than what remains in the earliest phase: two ticks, the delay and the action take
        // at most 3100 ms.
        Run(5000);
        EXPECT_EQ(CountElements(), 0);
        EXPECT_EQ(Played(ToInt(SoundId::EleDrop)), nSounds + (c.ePhase == Phase::AfterAction ? 1 : 0))
            << "no action after";
        // Started again, the new countdown of 3 s comes first: no timer of the old run is left.
        ASSERT_TRUE(pEffect->Start(pWisp, nullptr));
        Run(3000);
        EXPECT_EQ(CountElements(), 0);
        ASSERT_TRUE(pEffect->Stop());
        IMapThing::Destroy(pWisp);
    }
}

}  // namespace
