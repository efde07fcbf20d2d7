// Souls on the headless world: the looks by amount, the timing of the burst and the flight
// home, the souls counter and its sound, healing souls that find the weakest hero or nobody,
// the paused world, and souls deleted mid-flight by a closing scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "common/FunSound.h"
#include "display/MagicSoul.h"
#include "display/ResLoader.h"
#include "display/SoulMake.h"
#include "display/SoundId.h"
#include "engine/Sound.h"
#include "platform/kxengine/ResScript.h"
#include "scene/UserMgr.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/WorldKit.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"
#include "world/FunThing.h"
#include "world/ResCreateMgr.h"
#include "world/Soul.h"

namespace {

constexpr int32_t SOUL_FRAMES = 32;
// SetUp makes one script node and one sprite file for each id listed here. A soul magic left out
// would be looked up in the sample data alone.
constexpr int32_t SOUL_MAGICS[] = {CMagicSoul::OUTER_MAGIC, CSoulExp::SOUL_MAGIC, CSoulCure::SOUL_MAGIC};

// The soul magics over the sample ones: their nodes first, then the sample script's.
class SoulMagicScript : public IResScript {
public:
    // The root comes from the base script alone, so walking from it does not reach the soul nodes;
    // only a lookup by id does.
    IResNode* GetRoot() override { return m_pBase ? m_pBase->GetRoot() : nullptr; }
    IResNode* GetNode(int nId) override
    {
        // A soul node wins over a base node with the same id. With either pointer null that half
        // is skipped, and the result is null when neither has the id.
        IResNode* pNode = m_pSouls ? m_pSouls->GetNode(nId) : nullptr;
        return pNode ? pNode : m_pBase ? m_pBase->GetNode(nId) : nullptr;
    }
    // Both scripts are borrowed: the fixture owns the soul script, and the base is whatever the
    // loader held before SetUp.
    IResScript* m_pBase = nullptr;
    IResScript* m_pSouls = nullptr;
};

// Their frames over the sample magic pack.
class SoulMagicFiles : public IFileSystem {
public:
    IFileObject* GetFile(const char* szPath) override
    {
        // A soul file hides a base file of the same path; everything else falls through to the
        // pack that was installed before.
        if (m_files.Exists(szPath))
            return m_files.GetFile(szPath);
        return m_pBase ? m_pBase->GetFile(szPath) : nullptr;
    }
    bool Exists(const char* szPath) override { return m_files.Exists(szPath) || (m_pBase && m_pBase->Exists(szPath)); }
    IFileSystem* m_pBase = nullptr;
    tools::MemFileSystem m_files;
};

// Builds a sprite of 32 frames, each 4 by 4 pixels and filled with one palette index, so that a
// soul magic has frames to load without any real art.
std::vector<uint8_t> SoulSprite()
{
    std::vector<tools::SpriteFrame> frames;
    for (int i = 0; i < SOUL_FRAMES; ++i) {
        tools::SpriteFrame f;
        f.nWidth = 4;
        f.nHeight = 4;
        // The 16 indices are the 4 by 4 pixels. The value runs from 1 to 15 and wraps: frame 0
        // gets 1, frame 14 gets 15, frame 15 gets 1 again. Index 0 is not used.
        f.indices.assign(16, static_cast<uint8_t>(1 + i % 15));
        frames.push_back(f);
    }
    std::vector<uint16_t> colors(16, 0xffff);
    return tools::WriteAniFile(frames, colors.data(), 16);
}

class SoulTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        test::WorldTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the world is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string strRes;
        for (int32_t lId : SOUL_MAGICS) {
            const std::string strId = std::to_string(lId);
            // For an id of 7 this would append a node "M7 #7" with a delay of 10, and the sprite
            // below would be stored as "7.mfp".
            strRes.append("M").append(strId).append(" #").append(strId).append(" {\nDelay = 10\n}\n");
            m_files.m_files.Add(strId + ".mfp", SoulSprite());
        }
        m_pSoulRes.reset(kx::CResScript::Parse(strRes.data(), strRes.size(), "souls.res", &m_log));
        ASSERT_NE(m_pSoulRes, nullptr);
        // The current script must be saved before the global is replaced. In the other order the
        // wrapper would become its own base and an unknown id would recurse without end. The file
        // system below follows the same order.
        m_script.m_pBase = g_ResLoader.m_pMagicRes;
        m_script.m_pSouls = m_pSoulRes.get();
        g_ResLoader.m_pMagicRes = &m_script;
        m_files.m_pBase = g_pFileSystem[FS_VMAGIC];
        g_pFileSystem[FS_VMAGIC] = &m_files;
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        Fun_ClearPlayedSound();
        // Set last, so TearDown undoes the sound and the scene only when this SetUp ran to its
        // end.
        m_bHosts = true;
    }
    void TearDown() override
    {
        if (m_bHosts) {
            // The souls go while their magics can still be let go.
            g_pSceneMgr->Release();
            // A test that stops on a failed assertion can leave the axis at speed 0, so normal
            // speed is put back here.
            g_pTimeAxis->SetSpeed(1000);
            Fun_ClearPlayedSound();
            // The global points at a member of this fixture, so it has to be put back before the
            // fixture is destroyed.
            g_pSound = m_pOldSound;
        }
        test::WorldTest::TearDown();
    }

    static POINT WorldOf(POINT ptTile) { return g_pMapMgr->TileToWorld(ptTile); }

    // Mode 0 is a dropped soul, the other modes used here are awarded ones. Returns null when the
    // soul could not be made. A soul goes away by itself on arrival, so tests that tick past that
    // keep its UID and look it up again through Thing.
    CSoulExp* Exp(int32_t lMode, int32_t lAmount, POINT ptTile = {94, 95})
    {
        ST_SoulExpParam p;
        p.lMode = lMode;
        p.ptWorld = WorldOf(ptTile);
        p.lAmount = lAmount;
        return static_cast<CSoulExp*>(g_pResCreateMgr->CreateSoulExp(p));
    }
    CSoulCure* Cure(int32_t lAmount, POINT ptTile = {94, 95})
    {
        ST_SoulCureParam p;
        p.ptWorld = WorldOf(ptTile);
        p.lAmount = lAmount;
        return static_cast<CSoulCure*>(g_pResCreateMgr->CreateSoulCure(p));
    }
    // The record sets the maximum, then the raw HP is written over it, which is how a test gets a
    // hurt hero. A helper that returns a value cannot use ASSERT, so callers check for null
    // themselves.
    test::TestCreature* Hero(POINT ptTile, int32_t lHP, int32_t lMaxHP = 100)
    {
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        rec.lBaseMaxHP = lMaxHP;
        test::TestCreature* p = NewCreature(ThingKind::Actor, rec);
        EXPECT_NE(p, nullptr);
        if (p)
            p->SetRawProp(CrtProp::HP, lHP);
        return p;
    }
    // Gives -1 for a creature that is gone, which keeps it apart from one standing at 0 HP.
    static int32_t HP(int32_t lUID)
    {
        ICreature* p = Fun_GetCreature(lUID);
        return p ? p->GetCrtPropNum(CrtProp::HP) : -1;
    }
    // The cast is unchecked, so pass only experience souls. Gives -1 when there is no soul or it
    // has no maker.
    static int32_t Mode(IMapThing* pSoul)
    {
        const CSoulMake* pMaker = pSoul ? static_cast<CSoulExp*>(pSoul)->GetSoulMaker() : nullptr;
        return pMaker ? pMaker->GetMode() : -1;
    }
    // Ticks until the thing is gone; false when it is still there after the limit.
    bool TickUntilGone(int32_t lUID, uint32_t uLimitMs = 10000)
    {
        // Looks the thing up by UID before every step, since a pointer would dangle once it is
        // gone. The default limit allows 2000 steps of 5 ms.
        for (uint32_t t = 0; t < uLimitMs && Thing(lUID); t += 5)
            Tick(5);
        return Thing(lUID) == nullptr;
    }
    int Played(int nId) const
    {
        int n = 0;
        for (int id : m_sound.played)
            n += id == nId;
        return n;
    }

    test::PlayedSounds m_sound;

private:
    bool m_bHosts = false;
    // Declared before the wrapper that points into it, so it is destroyed after that wrapper.
    std::unique_ptr<kx::CResScript> m_pSoulRes;
    SoulMagicScript m_script;
    SoulMagicFiles m_files;
    ISound* m_pOldSound = nullptr;
};

TEST(SoulLook, BiggerAmountsTakeBiggerSouls)
{
    // A lower look number is a bigger soul. Pairs of rows sit on either side of a step: 5 to 6
    // moves experience from 22 to 21, 15 to 16 moves healing from 22 to 21, 240 to 241 moves
    // healing from 18 to 17. Negative amounts look like 0, and large ones stay at 10 and 17.
    const struct Case {
        int64_t llAmount;
        int32_t lExp, lCure;
    } cases[] = {
        {-5, 22, 22},      {0, 22, 22},       {5, 22, 22},       {6, 21, 22},      {9, 21, 22},
        {15, 20, 22},      {16, 20, 21},      {36, 18, 20},      {39, 18, 20},     {40, 17, 20},
        {240, 15, 18},     {241, 15, 17},     {8000, 10, 17},    {8001, 10, 17},   {9000, 10, 17},
        {100000, 10, 17},  {100001, 10, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fun_GetSoulExpLook(c.llAmount), c.lExp) << c.llAmount;
        EXPECT_EQ(Fun_GetSoulCureLook(c.llAmount), c.lCure) << c.llAmount;
    }
}

TEST_F(SoulTest, SoulsAreKindsSixAndSevenWithTheirMagicAndLook)
{
    // By the look table 36 gives an experience soul look 18, and 240 below gives a healing soul
    // the same 18, which is the trail start expected of both.
    CSoulExp* pExp = Exp(0, 36);
    ASSERT_NE(pExp, nullptr);
    EXPECT_EQ(pExp->GetKind(), ThingKind::SoulExp);
    EXPECT_EQ(pExp->IsSceneOwned(), 3);
    const CMagicSoul* pSoul = pExp->GetSoulMaker()->GetSoul();
    EXPECT_EQ(pSoul->GetTrailStart(), 18);
    ASSERT_NE(pSoul->GetInner(), nullptr);
    EXPECT_EQ(pSoul->GetInner()->GetMagicID(), CSoulExp::SOUL_MAGIC);
    EXPECT_EQ(pExp->GetSoulMaker()->GetHeight(), -50) << "a dropped soul starts above the ground";
    EXPECT_EQ(Exp(1, 9000)->GetSoulMaker()->GetHeight(), -1);

    CSoulCure* pCure = Cure(240);
    ASSERT_NE(pCure, nullptr);
    EXPECT_EQ(pCure->GetKind(), ThingKind::SoulCure);
    EXPECT_EQ(pCure->GetAmount(), 240);
    // A fresh healing soul has no target yet; it picks one at half a second.
    EXPECT_TRUE(Fun_IsUnsetPoint(pCure->GetTarget()));
    EXPECT_EQ(pCure->GetSoulMaker()->GetSoul()->GetTrailStart(), 18);
    EXPECT_EQ(pCure->GetSoulMaker()->GetSoul()->GetInner()->GetMagicID(), CSoulCure::SOUL_MAGIC);
}

TEST_F(SoulTest, ASoulWithoutItsMagicIsNotMade)
{
    // This takes away the soul nodes and the sample ones together. Comparing the scene's size
    // before and after shows that a refused soul leaves nothing behind in it.
    g_ResLoader.m_pMagicRes = nullptr;
    std::vector<IMapThing*> before;
    g_pSceneMgr->GetThings(before);
    EXPECT_EQ(Exp(0, 5), nullptr);
    EXPECT_EQ(Cure(5), nullptr);
    std::vector<IMapThing*> after;
    g_pSceneMgr->GetThings(after);
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(SoulTest, DroppedSoulsBurstWithinHalfASecondAndLeaveAtOneAwardedOnesAtOnceAndAtATenth)
{
    // The burst limit is exclusive, so 1 means the throw must already be seen at time 0. Mode 7
    // checks that a mode other than 0 and 1 is treated like 1.
    const struct Case {
        int32_t lMode;
        int64_t llBurstBefore;  // the throw has started before this many ms
        uint32_t uHomeAt;
    } cases[] = {{0, 500, 1000}, {1, 1, 100}, {7, 1, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lMode);
        std::vector<int32_t> souls;
        // Twenty souls are needed for the random burst times to show a spread; one soul could not.
        for (int i = 0; i < 20; ++i) {
            CSoulExp* p = Exp(c.lMode, 5);
            ASSERT_NE(p, nullptr);
            souls.push_back(p->GetUID());
        }
        // In 1 ms steps: the time each soul is first seen thrown, and first seen flying home.
        std::vector<int64_t> burst(souls.size(), -1), home(souls.size(), -1);
        // Each soul is sampled before the tick, so t is exactly the time elapsed since it was
        // made. The bound is inclusive because the flight home is expected to be seen at uHomeAt
        // itself.
        for (uint32_t t = 0; t <= c.uHomeAt; ++t) {
            for (size_t i = 0; i < souls.size(); ++i) {
                const int32_t lMode = Mode(Thing(souls[i]));
                if (lMode != CSoulMake::MODE_NONE && burst[i] < 0)
                    burst[i] = t;
                if (lMode == CSoulMake::MODE_FLYING && home[i] < 0)
                    home[i] = t;
            }
            Tick(1);
        }
        bool bSpread = false;
        for (size_t i = 0; i < souls.size(); ++i) {
            EXPECT_GE(burst[i], 0);
            EXPECT_LT(burst[i], c.llBurstBefore) << i;
            EXPECT_EQ(home[i], c.uHomeAt) << i;
            bSpread |= burst[i] != burst[0];
        }
        // Dropped souls must show at least two different burst times; for the other modes all must
        // match the first.
        EXPECT_EQ(bSpread, c.lMode == 0) << "dropped souls burst at random times";
        for (int32_t lUID : souls)
            IMapThing::Destroy(Thing(lUID));
    }
}

TEST_F(SoulTest, ArrivingSoulsAddToTheSoulsCounterAndPlayTheirSound)
{
    const int32_t lBefore = g_pUserMgr->GetUserValue(UserValue::Souls);
    for (int32_t lMode : {0, 1}) {
        SCOPED_TRACE(lMode);
        CSoulExp* p = Exp(lMode, 37);
        ASSERT_NE(p, nullptr);
        const int32_t lUID = p->GetUID();
        m_sound.played.clear();
        const int32_t lStart = g_pUserMgr->GetUserValue(UserValue::Souls);
        // Stops 5 ms short of the flight home, which starts at 1000 ms for mode 0 and at 100 ms
        // for mode 1.
        Tick(lMode == 0 ? 995 : 95);
        ASSERT_NE(Thing(lUID), nullptr);
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lStart) << "nothing is added before it leaves";
        ASSERT_TRUE(TickUntilGone(lUID));
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lStart + 37);
        EXPECT_EQ(Played(ToInt(SoundId::SoulIn)), 1);
        Fun_ClearPlayedSound();
    }
    // Two rounds of 37 make 74.
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lBefore + 74);
}

TEST_F(SoulTest, HealingSoulsVanishAtHalfASecondWhenNobodyIsHurt)
{
    // At 100 of 100 the hero is not hurt, so the soul has a hero nearby but nobody to heal.
    test::TestCreature* pHero = Hero(POINT{96, 95}, 100);
    ASSERT_NE(pHero, nullptr);
    const int32_t lHero = pHero->GetUID();
    CSoulCure* p = Cure(50);
    ASSERT_NE(p, nullptr);
    const int32_t lUID = p->GetUID();
    // 495 ms and then 5 more pin the vanishing to the 500 ms mark.
    Tick(495);
    EXPECT_NE(Thing(lUID), nullptr);
    Tick(5);
    EXPECT_EQ(Thing(lUID), nullptr);
    EXPECT_EQ(HP(lHero), 100);
}

TEST_F(SoulTest, HealingSoulsHealTheWeakestHeroByTheirAmountOrNobodyWhenItMoved)
{
    // The weakest stands at 30 of 100, the other at 60; the soul carries 25.
    const struct Case {
        const char* szWhat;
        int iChange;  // 0 nothing, 1 the weakest walks off, 2 the weakest dies
        int32_t lWeakHP;  // after the arrival; -1 gone
    } cases[] = {
        {"the weakest is healed", 0, 55},
        {"the weakest walked off", 1, 30},
        {"the weakest died", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Both heroes are made anew for each case and destroyed at its end, so a hero healed or
        // moved in one case cannot be picked in the next.
        test::TestCreature* pWeak = Hero(POINT{96, 95}, 30);
        test::TestCreature* pOther = Hero(POINT{98, 95}, 60);
        ASSERT_TRUE(pWeak && pOther);
        const int32_t lWeak = pWeak->GetUID(), lOther = pOther->GetUID();
        CSoulCure* p = Cure(25);
        ASSERT_NE(p, nullptr);
        const int32_t lUID = p->GetUID();
        Tick(500);
        ASSERT_NE(Thing(lUID), nullptr);
        // The target is a tile, not a hero. It is fixed by now, so a weakest hero who leaves it
        // afterwards is not followed: he stays at 30 instead of reaching 30 + 25 = 55, and the
        // other hero is not healed in his place.
        EXPECT_EQ(p->GetTarget().x, 96);
        EXPECT_EQ(p->GetTarget().y, 95);
        if (c.iChange == 1)
            pWeak->MoveToTile(90, 97);
        else if (c.iChange == 2)
            IMapThing::Destroy(pWeak);
        ASSERT_TRUE(TickUntilGone(lUID));
        EXPECT_EQ(HP(lWeak), c.lWeakHP);
        EXPECT_EQ(HP(lOther), 60);
        IMapThing::Destroy(Thing(lWeak));
        IMapThing::Destroy(Thing(lOther));
    }
}

TEST_F(SoulTest, SoulsFreezeWithTheWorld)
{
    // The hero must be hurt, or the healing soul would find nobody and vanish instead of flying.
    test::TestCreature* pHero = Hero(POINT{96, 95}, 10);
    ASSERT_NE(pHero, nullptr);
    const int32_t lHero = pHero->GetUID();
    const int32_t lExp = Exp(0, 5)->GetUID();
    Tick(100);
    const int32_t lCure = Cure(40)->GetUID();
    const POINT ptCure = static_cast<CSoulCure*>(Thing(lCure))->GetSoulMaker()->GetCurPos();
    g_pTimeAxis->SetSpeed(0);
    // Far longer than the 1000 ms and 500 ms at which these souls would leave, so a soul that
    // ignored the stopped axis would show it.
    Tick(3000);
    ASSERT_NE(Thing(lExp), nullptr);
    EXPECT_NE(Mode(Thing(lExp)), CSoulMake::MODE_FLYING);
    ASSERT_NE(Thing(lCure), nullptr);
    const POINT ptNow = static_cast<CSoulCure*>(Thing(lCure))->GetSoulMaker()->GetCurPos();
    EXPECT_EQ(ptNow.x, ptCure.x);
    EXPECT_EQ(ptNow.y, ptCure.y);
    EXPECT_EQ(HP(lHero), 10);

    g_pTimeAxis->SetSpeed(1000);
    EXPECT_TRUE(TickUntilGone(lCure));
    // The pause costs the soul nothing: 10 + 40 = 50.
    EXPECT_EQ(HP(lHero), 50);
    EXPECT_TRUE(TickUntilGone(lExp));
}

TEST_F(SoulTest, SoulsDeletedMidFlightByAClosingSceneLeaveNothingRunning)
{
    // Without a hurt hero the first healing soul, 515 ms old at the close, would already have
    // vanished and the count below would be 4.
    test::TestCreature* pHero = Hero(POINT{96, 95}, 10);
    ASSERT_NE(pHero, nullptr);
    // Each kind in every stage at the close: waiting or thrown, and just flying.
    Exp(0, 5);
    // The ticks set each soul's age at the close. The first dropped soul is 495 + 315 + 90 + 60 +
    // 50 = 1010 ms old and the first healing one 515, both just past their start for home. The
    // second dropped one is at 200, the second healing one at 110 and the awarded one at 50, all
    // still short of it.
    Tick(495);
    Cure(5);
    Tick(315);
    Exp(0, 5);
    Tick(90);
    Cure(5);
    Tick(60);
    Exp(1, 5);
    Tick(50);
    size_t nSouls = 0;
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    for (IMapThing* p : things)
        nSouls += p->GetKind() == ThingKind::SoulExp || p->GetKind() == ThingKind::SoulCure;
    // Shows that none of the five has arrived yet, so the close really catches each of them under
    // way.
    EXPECT_EQ(nSouls, 5u);
    const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);

    g_pSceneMgr->Release();
    things.clear();
    g_pSceneMgr->GetThings(things);
    EXPECT_TRUE(things.empty());
    // A timer left behind would run on a deleted soul here.
    Tick(5000);
    // An unchanged counter shows that no experience soul delivered its amount after the close.
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls);
}

}  // namespace
