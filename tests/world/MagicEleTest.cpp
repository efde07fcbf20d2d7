// Magic elements and the hero maker on the headless world: picks and their energy, lives,
// hostile elements landing, and summons arriving as a stream of elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/Magic.h"
#include "display/MapItem.h"
#include "engine/ResMgr.h"
#include "map/MapTile.h"
#include "tests/support/OverlayResMgr.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/SpriteTestKit.h"
#include "tests/support/WorldKit.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"
#include "world/HeroMgrHost.h"
#include "world/HitHost.h"
#include "world/MagicEle.h"
#include "world/MgcEleMakeTh.h"
#include "world/ResCreateMgr.h"

namespace {

using test::TestCreature;

// The magics these things show, over whatever the sample packs hold: their nodes answer when the
// packs have none, and a hidden id answers nowhere.
constexpr int32_t ELEMENT_MAGICS[] = {700, 70000001, 90020, 94001, 94002, 94003};

// Sprites of the magics above, when the pack has none.
class OverlayFs : public IFileSystem {
public:
    // The base pack wins whenever it has the path; only then is the memory store asked, by bare
    // file name, because SetUp adds its sprites without a folder.
    IFileObject* GetFile(const char* szPath) override
    {
        if (m_pBase && m_pBase->Exists(szPath))
            return m_pBase->GetFile(szPath);
        return m_mem.GetFile(Leaf(szPath).c_str());
    }
    bool Exists(const char* szPath) override
    {
        return (m_pBase && m_pBase->Exists(szPath)) || m_mem.Exists(Leaf(szPath).c_str());
    }
    // Cuts at the last slash of either kind, so "a/b\700.mfp" becomes "700.mfp". A path without a
    // slash is returned whole, and null becomes an empty string.
    static std::string Leaf(const char* szPath)
    {
        std::string s(szPath ? szPath : "");
        const size_t n = s.find_last_of("/\\");
        return n == std::string::npos ? s : s.substr(n + 1);
    }
    // Borrowed from the global slot for FS_VMAGIC; TearDown puts it back there. While it is null
    // only the memory store answers.
    IFileSystem* m_pBase = nullptr;
    tools::MemFileSystem m_mem;
};

// Keeps every grant as its own entry, so twelve gifts of 50 can be told from one gift of 600.
struct EnergyRecorder : IHeroMgrHost {
    void AddEnergy(int32_t lAmount) override { added.push_back(lAmount); }
    bool HasFreeBagSlot() override { return false; }
    bool AddGoodsToBag(CGoods*) override { return false; }
    std::vector<int32_t> added;
};

// Notes the target's id rather than its pointer, so a hit can be read after the target has gone. A
// null target is noted as 0, and a trap hit fails the test at once.
struct HitRecorder : IHitHost {
    struct Hit {
        int32_t lUID;
        CrtCamp eCamp;
        int64_t llDamage;
    };
    void QueueCampHit(IMapThing* pTarget, CrtCamp eCamp, int64_t llDamage) override
    {
        hits.push_back({pTarget ? pTarget->GetUID() : 0, eCamp, llDamage});
    }
    void QueueTrapHit(IMapThing*, const ST_TrapInfo&) override { ADD_FAILURE() << "no trap here"; }
    std::vector<Hit> hits;
};

// Swaps the resource manager, the magic file system, the sound and two hosts for test doubles that
// are members of the fixture. The globals point into this object while a test runs, so TearDown
// must put the old ones back before it goes.
class MagicEleTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string strRes;
        // Each id gets a resource node of its own, for example "M700 #700" with a delay of 50.
        for (int32_t lId : ELEMENT_MAGICS) {
            const std::string s = std::to_string(lId);
            strRes += "M" + s + " #" + s + " {\nDelay = 50\n}\n";
            // The element's second id reads as its first, so shares its sprite.
            if (lId < 100000)
                m_fs.m_mem.Add(s + ".mfp", Sprite());
        }
        m_dir.Write("Extra/magic.res", strRes);
        m_res.m_pExtra = m_pEngine->CreateResMgr((m_dir.Path() / "Extra").string().c_str(), 0);
        ASSERT_NE(m_res.m_pExtra, nullptr);
        // Serves twice: the overlay falls back on it, and TearDown restores the global from it.
        m_res.m_pBase = g_pResMgr;
        m_fs.m_pBase = g_pFileSystem[FS_VMAGIC];
        m_pOldEnergy = g_pHeroMgrHost;
        g_pHeroMgrHost = &m_energy;
        m_pOldHit = g_pHitHost;
        g_pHitHost = &m_hits;
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        m_ptOldEnergyTarget = g_GlobalSetting.m_ptEnergyTarget;
        g_GlobalSetting.m_ptEnergyTarget = POINT{900, 40};
        // The three kinds are tied to the real classes here, which the casts in NewEle, NewEleDam
        // and NewMaker rely on.
        g_pThingMgr->SetThingClass(ThingKind::MagicEle, [] { return static_cast<IMapThing*>(new CMagicEle); });
        g_pThingMgr->SetThingClass(ThingKind::MagicEleDam, [] { return static_cast<IMapThing*>(new CMagicEleDam); });
        g_pThingMgr->SetThingClass(ThingKind::MgcEleMakeTh, [] { return static_cast<IMapThing*>(new CMgcEleMakeTh); });
        // Set once every old pointer has been saved and before the steps below that can fail. A
        // failure while loading is therefore still undone, while a return before this point leaves
        // TearDown nothing to restore.
        m_bHosts = true;
        // The map's items hold cached pictures: the scene goes while the data is loaded again.
        CloseScene();
        // The data loaded so far is released while the managers it came from are still installed;
        // loading it again then goes through the overlays.
        g_ResLoader.ReleaseAllData();
        g_pResMgr = &m_res;
        g_pFileSystem[FS_VMAGIC] = &m_fs;
        ASSERT_TRUE(g_ResLoader.LoadAllData());
        ASSERT_TRUE(LoadSampleScene());
        ASSERT_TRUE(g_pMapMgr->IsLoaded());
        // Known only once the scene is loaded. The tests place their things at small offsets from
        // this tile.
        m_ptBase = Scene().m_ptBase;
        const POINT ptBase = g_pMapMgr->TileToScreen(m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    }

    // Runs SetUp backwards: scene first, then hosts, then data, then the managers. The base class
    // comes last, as the data must be released while the overlays are still alive.
    void TearDown() override
    {
        if (m_bHosts) {
            // The things go while the hosts they call are still here.
            CloseScene();
            g_GlobalSetting.m_ptEnergyTarget = m_ptOldEnergyTarget;
            g_pSound = m_pOldSound;
            g_pHitHost = m_pOldHit;
            g_pHeroMgrHost = m_pOldEnergy;
            g_ResLoader.ReleaseAllData();
            g_pResMgr = m_res.m_pBase;
            g_pFileSystem[FS_VMAGIC] = m_fs.m_pBase;
        }
        WorldTest::TearDown();
    }

    // Four frames of 4 by 4, made with the values 1 to 4, which stay inside the 16 colours of the
    // palette.
    static std::vector<uint8_t> Sprite()
    {
        std::vector<tools::SpriteFrame> frames;
        for (int i = 0; i < 4; ++i)
            frames.push_back(test::MakeFrame(4, 4, static_cast<uint8_t>(i + 1)));
        const std::vector<uint16_t> pal = test::MakePalette(16);
        return tools::WriteAniFile(frames, pal.data(), 16);
    }

    CMagicEle* NewEle(POINT ptTile, int32_t lLifeSec)
    {
        return static_cast<CMagicEle*>(g_pResCreateMgr->CreateMagicEle(ST_MagicEleParam{ptTile, lLifeSec}));
    }
    CMagicEleDam* NewEleDam(POINT ptTile)
    {
        return static_cast<CMagicEleDam*>(g_pResCreateMgr->CreateMagicEleDam(ST_MagicEleDamParam{ptTile}));
    }
    // A summon of -1 brings nothing, 0 to 3 bring a hero of that class, and 4 brings a monster.
    // The first launch is already tried during creation, so the resources a case needs must be set
    // up before this call.
    CMgcEleMakeTh* NewMaker(int32_t lCount, POINT ptTile, int32_t lSummon)
    {
        ST_MgcEleMakeParam param;
        param.lCount = lCount;
        param.ptTile = ptTile;
        param.lSummon = lSummon;
        return static_cast<CMgcEleMakeTh*>(g_pResCreateMgr->CreateMgcEleMakeTh(param));
    }

    // The ids of the magics filed at the tile.
    static std::vector<int32_t> MagicsAt(POINT ptTile)
    {
        // An id appears once for each magic on the tile, which is what lets CountOf count elements
        // that share id 700.
        std::vector<int32_t> ids;
        const CMapTile& tile = g_pMapMgr->GetTile(ptTile);
        for (int32_t i = 0; i < tile.GetItemCount(); ++i)
            if (CMapItem* pItem = tile.GetItem(i); pItem && pItem->GetCID() == CID_MAGIC)
                ids.push_back(static_cast<CMagic*>(pItem)->GetMagicID());
        return ids;
    }
    static int CountOf(const std::vector<int32_t>& ids, int32_t lId)
    {
        return static_cast<int>(std::count(ids.begin(), ids.end(), lId));
    }
    static bool IsBlocked(POINT ptTile) { return g_pMapMgr->GetTile(ptTile).TestFlag(MAP_TILE_FLAG_BLOCKED) != 0; }

    // Searches all things of the scene instead of the tile. The kind is tested before the cast,
    // and GetLoc fills pt before its y is read.
    std::vector<TestCreature*> CreaturesAt(ThingKind eKind, POINT ptTile) const
    {
        std::vector<IMapThing*> things;
        g_pThingSceneHost->GetThings(things);
        std::vector<TestCreature*> out;
        for (IMapThing* p : things) {
            POINT pt{};
            if (p->GetKind() == eKind && p->GetLoc(pt).x == ptTile.x && pt.y == ptTile.y)
                out.push_back(static_cast<TestCreature*>(p));
        }
        return out;
    }
    // Asks by id, so it can be used after the thing has deleted itself and its pointer is dead.
    bool Alive(int32_t lUID) const { return Thing(lUID) != nullptr; }

    test::OverlayResMgr m_res{"magic.res"};
    OverlayFs m_fs;
    EnergyRecorder m_energy;
    HitRecorder m_hits;
    test::PlayedSounds m_sound;
    POINT m_ptBase{0, 0};

private:
    bool m_bHosts = false;
    IHeroMgrHost* m_pOldEnergy = nullptr;
    IHitHost* m_pOldHit = nullptr;
    ISound* m_pOldSound = nullptr;
    POINT m_ptOldEnergyTarget{0, 0};
};

TEST_F(MagicEleTest, PickedElementsFlyToTheEnergyBarEachGivingFiftyEnergyAndAPickSound)
{
    constexpr int N = 12;
    std::vector<int32_t> uids;
    for (int i = 0; i < N; ++i) {
        // Spreads twelve elements over a block of four by three tiles: number 5 lands one to the
        // right and one down.
        CMagicEle* pEle = NewEle(POINT{m_ptBase.x + i % 4, m_ptBase.y + i / 4}, 0);
        ASSERT_NE(pEle, nullptr);
        EXPECT_TRUE(pEle->TestViewFlag(MAP_ITEM_FLAG_PICKABLE));
        uids.push_back(pEle->GetUID());
    }
    for (int32_t lUID : uids) {
        // Done before each pick, as twelve picks share four sound ids and each must be heard. It
        // leaves m_sound.played alone, which has to hold all twelve at the end.
        Fun_ClearPlayedSound();
        auto* pEle = static_cast<CMagicEle*>(Thing(lUID));
        pEle->OnPick();
        EXPECT_FALSE(pEle->TestViewFlag(MAP_ITEM_FLAG_PICKABLE)) << "a flying element cannot be picked again";
        // The second touch comes while the element is flying, and must add neither a sound nor a
        // second 50 energy.
        pEle->OnPick();
    }
    ASSERT_EQ(m_sound.played.size(), static_cast<size_t>(N)) << "one sound a pick, none for the second touch";
    for (int nId : m_sound.played)
        EXPECT_TRUE(nId >= 5201 && nId <= 5204) << nId;
    // No time has passed since the picks, so nothing can have reached the bar yet.
    EXPECT_TRUE(m_energy.added.empty()) << "energy comes on arrival";

    Tick(3000);
    EXPECT_EQ(m_energy.added, std::vector<int32_t>(N, 50));
    for (int32_t lUID : uids)
        EXPECT_FALSE(Alive(lUID));
}

TEST_F(MagicEleTest, AnElementLastsItsLifeOnTheWorldAxisAndOneThatEndsInFlightGivesNothing)
{
    struct Case {
        const char* szName;
        int32_t lLifeSec;
        int32_t lPickAtMs;  // -1: never picked
        uint32_t uWaitMs;
        bool bAlive;
        size_t nEnergy;
    };
    // Life is counted from creation, not from the pick. With life 1 and a pick at 950 ms only 50
    // ms remain, too few for the flight; with life 3 there are 2050 ms left and the energy
    // arrives.
    const Case cases[] = {
        {"life 0 never expires", 0, -1, 20000, true, 0},
        {"life 2 still there at 1995 ms", 2, -1, 1995, true, 0},
        {"life 2 gone at 2000 ms", 2, -1, 2000, false, 0},
        {"life 1 ending in flight", 1, 950, 3000, false, 0},
        {"life 3 picked in time", 3, 950, 3000, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_energy.added.clear();
        CMagicEle* pEle = NewEle(m_ptBase, c.lLifeSec);
        ASSERT_NE(pEle, nullptr);
        const int32_t lUID = pEle->GetUID();
        uint32_t uWait = c.uWaitMs;
        if (c.lPickAtMs >= 0) {
            Tick(static_cast<uint32_t>(c.lPickAtMs));
            pEle->OnPick();
            // The wait is a total from creation: 3000 less the 950 already spent leaves 2050.
            uWait -= static_cast<uint32_t>(c.lPickAtMs);
        }
        Tick(uWait);
        EXPECT_EQ(Alive(lUID), c.bAlive);
        EXPECT_EQ(m_energy.added.size(), c.nEnergy);
        // Looked up again by id, because pEle no longer points to anything once the element has
        // expired or arrived.
        IMapThing::Destroy(Thing(lUID));
    }
}

TEST_F(MagicEleTest, AHostileElementHitsTheHeroWhereItLandsOrHoversWithoutADamage)
{
    struct Case {
        const char* szName;
        int32_t lDamage;  // -1: none set
        bool bHero;
    };
    const Case cases[] = {
        {"no damage hovers", -1, true},
        {"damage on a hero", 30, true},
        {"damage on an empty tile", 30, false},
    };
    const POINT ptTarget{m_ptBase.x + 2, m_ptBase.y};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_hits.hits.clear();
        TestCreature* pHero = nullptr;
        if (c.bHero) {
            test::STestThingRecord rec;
            rec.ptTile = ptTarget;
            pHero = NewCreature(ThingKind::Actor, rec);
            ASSERT_NE(pHero, nullptr);
        }
        // Starts five tiles across and two down from the target, so there is a real flight before
        // it lands.
        CMagicEleDam* pEle = NewEleDam(POINT{m_ptBase.x - 3, m_ptBase.y + 2});
        ASSERT_NE(pEle, nullptr);
        const int32_t lUID = pEle->GetUID();
        // For -1 the setter is not called at all, which is the state that makes the element hover.
        if (c.lDamage >= 0)
            pEle->SetDamage(c.lDamage);
        pEle->FlyTo(ptTarget.x, ptTarget.y);
        // Read the tile as the element lands, while its impact plays.
        for (int i = 0; i < 600 && Alive(lUID); ++i)
            Tick(5);

        // The loop above stops at the 5 ms step in which the element goes, or after 3000 ms for
        // one that hovers. Waiting longer before this read could miss magic 90020, which leaves
        // the tile once it has played.
        const std::vector<int32_t> magics = MagicsAt(ptTarget);
        if (c.lDamage < 0) {
            ASSERT_TRUE(Alive(lUID)) << "it waits for its sender";
            const POINT ptWorld = g_pMapMgr->TileToWorld(ptTarget);
            POINT ptAt{};
            pEle->GetRealWorld(ptAt);
            EXPECT_EQ(ptAt.x, ptWorld.x);
            // It hangs 200 world units above the target tile; up is towards smaller y.
            EXPECT_EQ(ptAt.y, ptWorld.y - 200);
            EXPECT_TRUE(m_hits.hits.empty());
            EXPECT_EQ(CountOf(magics, 90020), 0);
            // A hovering element does not end by itself, so the test has to remove it before the
            // next case.
            IMapThing::Destroy(pEle);
        } else {
            EXPECT_FALSE(Alive(lUID));
            EXPECT_EQ(CountOf(magics, 90020), 1);
            if (c.bHero) {
                ASSERT_EQ(m_hits.hits.size(), 1u);
                EXPECT_EQ(m_hits.hits[0].lUID, pHero->GetUID());
                EXPECT_EQ(m_hits.hits[0].eCamp, CrtCamp::Enemy);
                EXPECT_EQ(m_hits.hits[0].llDamage, c.lDamage);
            } else {
                EXPECT_TRUE(m_hits.hits.empty());
            }
        }
        IMapThing::Destroy(pHero);
        // Without this wait the impact of one case could still lie on the tile and be counted in
        // the next.
        Tick(2000);  // the impact plays out
    }
}

TEST_F(MagicEleTest, TheHeroMakerHoldsItsCountToOneToAHundred)
{
    // Counts below 1 are raised to 1 and those above 100 lowered to 100; both ends of the range
    // are kept as asked.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {100, 100}, {250, 100}};
    for (const auto& [lAsked, lHeld] : cases) {
        CMgcEleMakeTh* pMaker = NewMaker(lAsked, m_ptBase, -1);
        ASSERT_NE(pMaker, nullptr);
        EXPECT_EQ(pMaker->GetParam()->lCount, lHeld) << lAsked;
        // Read before any tick, so the launch must have happened during creation.
        EXPECT_EQ(pMaker->GetMade(), 1) << "the first element leaves at once";
        IMapThing::Destroy(pMaker);
    }
}

TEST_F(MagicEleTest, ASummonArrivesWithItsFirstElementAndTheMakerGoesWithItsLast)
{
    struct Case {
        int32_t lCount;
        uint32_t uLastAfterFirstMs;  // from the first arrival to the maker's deletion
    };
    // With five elements the last follows the first by four gaps of 50 ms, which makes 200. A
    // single element is first and last at once, so hero and deletion fall in the same step.
    for (const Case& c : {Case{1, 0}, Case{5, 200}}) {
        SCOPED_TRACE(c.lCount);
        const POINT ptTile{m_ptBase.x + 1, m_ptBase.y + 1};
        CMgcEleMakeTh* pMaker = NewMaker(c.lCount, ptTile, 2);
        ASSERT_NE(pMaker, nullptr);
        const int32_t lUID = pMaker->GetUID();
        EXPECT_TRUE(IsBlocked(ptTile)) << "no other summon takes the cell";
        // An element is filed at its target tile from launch, long before it gets there.
        EXPECT_EQ(CountOf(MagicsAt(ptTile), 700), 1);

        // Zero means not seen yet. That works because the clock moves on by 5 before the first
        // look, so no event can be noted at 0.
        uint32_t uMs = 0, uSpawned = 0, uGone = 0;
        while (uMs < 5000 && (uSpawned == 0 || uGone == 0)) {
            Tick(5);
            uMs += 5;
            if (uSpawned == 0 && !CreaturesAt(ThingKind::Actor, ptTile).empty()) {
                uSpawned = uMs;
                EXPECT_FALSE(IsBlocked(ptTile)) << "the cell is the hero's now";
            }
            if (uGone == 0 && !Alive(lUID))
                uGone = uMs;
            if (uSpawned == 0) {
                EXPECT_TRUE(IsBlocked(ptTile));
            }
            // Checked only in the very step the hero appears, and only when more elements are
            // still to come.
            if (!uGone && c.lCount > 1 && uSpawned == uMs) {
                EXPECT_TRUE(Alive(lUID)) << "the first element does not end the stream";
            }
        }
        // Both events must have been seen, or the unsigned difference below would mean nothing.
        ASSERT_GT(uSpawned, 0u);
        ASSERT_GT(uGone, 0u);
        EXPECT_EQ(uGone - uSpawned, c.uLastAfterFirstMs);
        const std::vector<TestCreature*> heroes = CreaturesAt(ThingKind::Actor, ptTile);
        ASSERT_EQ(heroes.size(), 1u);
        EXPECT_EQ(heroes[0]->GetCrtPropNum(CrtProp::Class), 2);
        EXPECT_EQ(heroes[0]->GetCrtPropNum(CrtProp::Dir), 7);
        EXPECT_EQ(CountOf(MagicsAt(ptTile), 700), 0) << "the pictures go with the maker";
        IMapThing::Destroy(heroes[0]);
    }
}

TEST_F(MagicEleTest, EachSummonPlaysItsMagicAndMakesItsThing)
{
    struct Case {
        int32_t lSummon;
        int32_t lMagic;
        int nHeroes, nMonsters;
    };
    // The monster, the heroes and the empty summon each have a magic of their own; the four heroes
    // share 94002 and differ by class.
    const Case cases[] = {
        {-1, 94003, 0, 0}, {4, 94001, 0, 1}, {0, 94002, 1, 0}, {1, 94002, 1, 0}, {2, 94002, 1, 0}, {3, 94002, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lSummon);
        const POINT ptTile{m_ptBase.x + 2, m_ptBase.y + 2};
        CMgcEleMakeTh* pMaker = NewMaker(1, ptTile, c.lSummon);
        ASSERT_NE(pMaker, nullptr);
        // Only a summon that will put something on the tile reserves it, so -1 leaves the cell
        // open.
        EXPECT_EQ(IsBlocked(ptTile), c.lSummon >= 0);
        const int32_t lUID = pMaker->GetUID();
        for (int i = 0; i < 1000 && Alive(lUID); ++i)
            Tick(5);
        ASSERT_FALSE(Alive(lUID));
        // Read in the step the maker goes, while the summon's magic is still playing.
        EXPECT_EQ(CountOf(MagicsAt(ptTile), c.lMagic), 1);
        EXPECT_FALSE(IsBlocked(ptTile));
        const std::vector<TestCreature*> heroes = CreaturesAt(ThingKind::Actor, ptTile);
        const std::vector<TestCreature*> monsters = CreaturesAt(ThingKind::Monster, ptTile);
        ASSERT_EQ(static_cast<int>(heroes.size()), c.nHeroes);
        ASSERT_EQ(static_cast<int>(monsters.size()), c.nMonsters);
        if (c.nHeroes) {
            EXPECT_EQ(heroes[0]->GetCrtPropNum(CrtProp::Class), c.lSummon);
        }
        if (c.nMonsters) {
            EXPECT_EQ(monsters[0]->GetMonsterId(), 98);
            EXPECT_EQ(monsters[0]->GetCrtPropNum(CrtProp::Dir), 4);
        }
        for (TestCreature* p : heroes)
            IMapThing::Destroy(p);
        for (TestCreature* p : monsters)
            IMapThing::Destroy(p);
        // Four cases in a row play 94002 on the same tile, so a leftover would turn the expected
        // count of 1 into 2.
        Tick(2000);  // the summon's magic plays out
    }
}

TEST_F(MagicEleTest, ASingleElementWhoseFirstLaunchFailsIsLaunchedOnALaterTick)
{
    const POINT ptTile{m_ptBase.x + 1, m_ptBase.y};
    // Hidden before the maker is made, because its first launch is tried at once and has to fail.
    m_res.m_script.m_nHidden = 700;
    CMgcEleMakeTh* pMaker = NewMaker(1, ptTile, 1);
    ASSERT_NE(pMaker, nullptr);
    const int32_t lUID = pMaker->GetUID();
    EXPECT_EQ(pMaker->GetMade(), 0);
    EXPECT_TRUE(m_log.HasError("CMgcEleMakeTh::OnTimer, "));
    // Four gaps of 50 ms go by and each try fails, yet the maker stays and its count of made
    // elements does not move.
    Tick(200);
    EXPECT_EQ(pMaker->GetMade(), 0);

    // Zero hides nothing, so the next try, one gap of 50 ms later, succeeds.
    m_res.m_script.m_nHidden = 0;
    Tick(50);
    EXPECT_EQ(pMaker->GetMade(), 1);
    for (int i = 0; i < 1000 && Alive(lUID); ++i)
        Tick(5);
    EXPECT_FALSE(Alive(lUID));
    // The failed tries leave no trace: one hero arrives and the cell is given back.
    EXPECT_EQ(CreaturesAt(ThingKind::Actor, ptTile).size(), 1u);
    EXPECT_FALSE(IsBlocked(ptTile));
}

TEST_F(MagicEleTest, AMakerTakenAwayBeforeItsSummonGivesBackOnlyItsOwnCell)
{
    struct Case {
        const char* szName;
        int32_t lSummon;
        bool bOtherBlock;  // another thing holds the cell too
        uint32_t uRunMs;
        bool bSceneClose;
    };
    // Launches fall at 0, 50, 100, 150 and 200 ms. After 10 ms one element is out, after 120 ms
    // three, and after 260 ms all five, with none of them landed.
    const Case cases[] = {
        {"hero, alone on the cell", 0, false, 10, false},
        {"hero, sharing the cell", 3, true, 10, false},
        {"nothing summoned, other block kept", -1, true, 10, false},
        {"all launched, none arrived", 1, false, 260, false},
        {"scene closing", 2, false, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const POINT ptTile{m_ptBase.x + 3, m_ptBase.y + 1};
        // The other block is set before the maker takes the cell, and must outlast it.
        if (c.bOtherBlock) {
            ASSERT_TRUE(g_pMapMgr->AddTileFlag(ptTile, MAP_TILE_FLAG_BLOCKED));
        }
        CMgcEleMakeTh* pMaker = NewMaker(5, ptTile, c.lSummon);
        ASSERT_NE(pMaker, nullptr);
        const int32_t lUID = pMaker->GetUID();
        Tick(c.uRunMs);
        // Both checks make sure the case really is the one meant: the maker still there, and no
        // hero yet.
        ASSERT_TRUE(Alive(lUID));
        ASSERT_TRUE(CreaturesAt(ThingKind::Actor, ptTile).empty());
        // Closing the scene deletes the maker, so pMaker must not be destroyed as well. The scene
        // is loaded again because the checks below read its tiles.
        if (c.bSceneClose) {
            CloseScene();
            EXPECT_FALSE(Alive(lUID));
            ASSERT_TRUE(LoadSampleScene());
            ASSERT_TRUE(g_pMapMgr->IsLoaded());
        } else {
            IMapThing::Destroy(pMaker);
        }
        EXPECT_EQ(IsBlocked(ptTile), c.bOtherBlock);
        EXPECT_EQ(CountOf(MagicsAt(ptTile), 700), 0);
        // Long enough for elements already launched to have landed, had they outlived their maker.
        Tick(2000);
        EXPECT_TRUE(CreaturesAt(ThingKind::Actor, ptTile).empty()) << "nothing arrives after";
        if (c.bOtherBlock) {
            ASSERT_TRUE(g_pMapMgr->RemoveTileFlag(ptTile, MAP_TILE_FLAG_BLOCKED));
        }
    }
}

TEST_F(MagicEleTest, AMakerDeletedMidStreamLetsGoOfEveryElement)
{
    const POINT ptTile{m_ptBase.x, m_ptBase.y + 2};
    CMgcEleMakeTh* pMaker = NewMaker(5, ptTile, 0);
    ASSERT_NE(pMaker, nullptr);
    const int32_t lUID = pMaker->GetUID();
    // Until the hero is there: some elements in, some still in flight.
    for (int i = 0; i < 1000 && CreaturesAt(ThingKind::Actor, ptTile).empty(); ++i)
        Tick(5);
    // The second element lands 50 ms after the first and the last one 200 ms after it. At 60 ms
    // two are in and three still fly.
    Tick(60);
    ASSERT_TRUE(Alive(lUID));
    EXPECT_EQ(pMaker->GetMade(), 5);
    // Landed elements keep their picture on the tile until the maker goes, so all five are
    // counted, not just the three in flight.
    EXPECT_EQ(CountOf(MagicsAt(ptTile), 700), 5);
    IMapThing::Destroy(pMaker);
    EXPECT_EQ(CountOf(MagicsAt(ptTile), 700), 0);
    Tick(1000);
    // The hero already summoned stays when the maker is destroyed, and the elements cut off in
    // flight bring no second one.
    EXPECT_EQ(CreaturesAt(ThingKind::Actor, ptTile).size(), 1u) << "one hero, however the stream ended";
}

}  // namespace
