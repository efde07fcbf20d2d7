/*
 * Checks how g_pBasicMgr turns class ids, creation blocks and streams into map items, places
 * magics on the map, and builds and gives back the globals that Init fills. The fixture puts tiny
 * assets under fixed ids into in-memory file systems, and the tests ask for those ids or for ids
 * that have no asset. Tables come first: a test either calls LoadData, or calls WriteData and then
 * WriteLooks before Init or LoadAllData. Results are read from the returned objects, from the log
 * lines and from the loader cache's in-use count, which shows whether sprites were given back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/MemStream.h"
#include "display/AniObj.h"
#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "display/Magic.h"
#include "display/StaticObj.h"
#include "display/StaticObjArticle.h"
#include "display/ResLoader.h"
#include "tests/support/DisplayObjKit.h"

namespace {

using test::DisplayObjTest;

// An uncompressed 24-bit 2 x 2 TGA.
std::vector<uint8_t> SmallTga()
{
    // The 18-byte head, then four grey pixels.
    std::vector<uint8_t> bytes(18 + 12, 0x80);
    std::fill(bytes.begin(), bytes.begin() + 18, 0);
    // In a TGA head, byte 2 is the image type, bytes 12 and 14 are the low bytes of width and
    // height, and byte 16 is the bits per pixel. 2 x 2 pixels of 3 bytes give the 12 bytes after
    // the head.
    bytes[2] = 2;
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 24;
    return bytes;
}

class BasicMgrTest : public DisplayObjTest {
protected:
    void SetUp() override
    {
        DisplayObjTest::SetUp();
        AddPic(3, test::MakeFrame(4, 4, 1), POINT{0, 0}, 100);
        m_PicUIFs.Add("6.sfp", PicBytes());
        AddAni(7, 3, 100, 0);
        // The two frames here are the count the Init test expects from g_pUIAni.
        m_AniUIFs.Add("1.mfp", Sprite(2));
        AddMagic(20, 3, "Delay = 10");
        AddMagic(CMagicPair::OUTER_MAGIC, 30, "Delay = 10");
        AddMagic(CStaticObjArticle::BODY_MAGIC, 3, "Delay = 10");
        AddMagic(CStaticObjArticle::TOP_MAGIC, 3, "Delay = 10");
        // Fills slots 1 to 4 above COMMON_MAGIC_BASE; slot 0 gets no magic, and the Init test
        // expects it to stay null.
        for (int i = 1; i <= 4; ++i)
            AddMagic(COMMON_MAGIC_BASE + i, 2, "Delay = 50");
        m_UIFs.Add("Common\\BloodBack.TGA", SmallTga());
        m_UIFs.Add("Common\\Blood.TGA", SmallTga());
        g_pFileSystem[FS_VTHING] = &m_ThingFs;
        // Every preloaded look wears body 900 and head 901; head 901 has no sprite.
        const std::vector<uint16_t> pal = test::MakePalette(16);
        m_ThingFs.Add("900.msp", tools::WriteAniGroupFile({8, {test::MakeFrame(4, 4, 1)}}, pal.data(), 16));
    }
    // The look tables Init's preloaded monsters need, with the looks given (after WriteData).
    void WriteLooks(std::initializer_list<int32_t> looks)
    {
        std::vector<kx::SResTableItem> recs;
        recs.push_back({0, {}, {{0, {}, {{0, std::vector<uint8_t>(LookTypeOffset::SIZE, 0), {}}}}}});
        for (int32_t lLook : looks) {
            kx::SResTableItem look{static_cast<uint32_t>(lLook), test::Ints({0}), {}};
            // The child's id is the body part slot: 3 holds body 900 and 1 holds head 901.
            // GetBodyPartIDs must report them at those indexes and 0 elsewhere.
            look.children.push_back({3, {3}, {{900, test::Ints({900}), {}}}});
            look.children.push_back({1, {1}, {{901, test::Ints({901}), {}}}});
            recs.push_back(std::move(look));
        }
        m_dir.Write("Script/Creature.rcf", Str(kx::WriteResTable(recs)));
        // Just the entry for action 0 is set, the action in which the previews are checked.
        std::vector<uint8_t> actions(CREATURE_ACTIONS, 0);
        actions[0] = 1;
        m_dir.Write("Script/BodyPart.rcf", Str(kx::WriteResTable({{900, actions, {}}, {901, actions, {}}})));
    }
    // Has to cover PRELOAD_MONSTER_LOOKS, because Init fails as soon as one of those looks is
    // missing.
    void WriteAllLooks() { WriteLooks({10665, 1981, 1999}); }
    void TearDown() override
    {
        // The shared objects live in globals and keep sprites in use, so they go before the base
        // class tears down. This also runs after tests that never reached Init or have already
        // released, so ReleaseShared must bear a repeated call.
        g_pBasicMgr->ReleaseShared();
        DisplayObjTest::TearDown();
    }
    static std::vector<uint8_t> PicBytes()
    {
        const std::vector<uint16_t> pal = test::MakePalette(16);
        return tools::WritePicFile(test::MakeFrame(4, 4, 1), pal.data(), 16);
    }
    tools::MemFileSystem m_ThingFs;
};

// One row: an item made for lCID must answer lAnswersCID from GetCID. The two differ for 6, 7 and
// 8, which answer 3 like the plain magic.
struct ClassCase {
    int32_t lCID;
    int32_t lData;  // the 32-bit creation block
    int32_t lAnswersCID;
};

TEST_F(BasicMgrTest, CreateItemMakesEachClassId)
{
    ASSERT_TRUE(LoadData());
    // The blocks hold ids the fixture set up: 3 is the picture, 7 the animation, 20 the magic.
    const ClassCase cases[] = {
        {1, 3, 1}, {2, 7, 2},  {3, 20, 3},  {6, 20, 3},  {7, 20, 3},
        {8, 20, 3}, {9, 0, 9}, {10, 0, 10}, {11, 6, 11}, {12, 1, 12}, {5, 0, 5},
    };
    for (const ClassCase& c : cases) {
        CMapItem* pItem = g_pBasicMgr->CreateItem(c.lCID, &c.lData, sizeof(c.lData));
        ASSERT_NE(pItem, nullptr) << "CID " << c.lCID;
        EXPECT_EQ(pItem->GetCID(), c.lAnswersCID) << "CID " << c.lCID;
        pItem->Release();
    }
    // GetCID answers 3 for both the rain and the UI magic, so it takes the cast to prove which
    // class was made. Rows 3 and 5 merely lend their magic id 20.
    CMapItem* pRain = g_pBasicMgr->CreateItem(CID_MAGIC_RAIN, &cases[3].lData, 4);
    EXPECT_NE(dynamic_cast<CMagicRain*>(pRain), nullptr);
    pRain->Release();
    CMapItem* pUI = g_pBasicMgr->CreateItem(CID_MAGIC_UI, &cases[5].lData, 4);
    EXPECT_NE(dynamic_cast<CMagicUI*>(pUI), nullptr);
    pUI->Release();
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u);
}

TEST_F(BasicMgrTest, UnknownClassIdsAndFailedCreationsGiveNullWithTheirLine)
{
    ASSERT_TRUE(LoadData());
    const int32_t lData = 20;
    // 0 and 13 lie just outside the lowest and highest ids of the table in the test above.
    for (int32_t lCID : {0, 13, -1}) {
        EXPECT_EQ(g_pBasicMgr->NewItem(lCID), nullptr);
        EXPECT_EQ(g_pBasicMgr->CreateItem(lCID, &lData, sizeof(lData)), nullptr);
        EXPECT_TRUE(Logged("CBasicMgr::CreateItem(buf), pItem(CID=" + std::to_string(lCID) + ") == NULL"));
    }
    // The class id is known here, so an item is made, but no magic 555 exists and OnCreateItem
    // fails. That gives a different log line from an unknown class.
    const int32_t lNoNode = 555;
    EXPECT_EQ(g_pBasicMgr->CreateItem(CID_MAGIC, &lNoNode, sizeof(lNoNode)), nullptr);
    EXPECT_TRUE(Logged("CBasicMgr::CreateItem(buf), pItem->OnCreateItem(CID=3) == NULL"));
    EXPECT_EQ(g_pBasicMgr->CreateItem(CID_STATIC_OBJ, nullptr, 0), nullptr) << "no creation block";
}

TEST_F(BasicMgrTest, MapFileItemsReadTheirIdAndOthersAreRefused)
{
    ASSERT_TRUE(LoadData());
    // Each item takes one 4-byte id from the shared stream: the static object reads 3, the
    // animation reads 7, and nothing is left for the calls further down.
    int32_t block[2] = {3, 7};
    CMemStream stream(block, sizeof(block));
    CMapItem* pStatic = g_pBasicMgr->CreateItem(CID_STATIC_OBJ, &stream);
    ASSERT_NE(pStatic, nullptr);
    EXPECT_EQ(static_cast<CStaticObj*>(pStatic)->GetResID(), 3);
    CMapItem* pAni = g_pBasicMgr->CreateItem(CID_ANI_OBJ, &stream);
    ASSERT_NE(pAni, nullptr);
    EXPECT_EQ(static_cast<CAniObjDiscrete*>(pAni)->GetResID(), 7);
    EXPECT_EQ(stream.GetLeftSize(), 0);
    pStatic->Release();
    pAni->Release();

    EXPECT_EQ(g_pBasicMgr->CreateItem(CID_STATIC_OBJ, &stream), nullptr) << "no bytes left";
    EXPECT_TRUE(Logged("CBasicMgr::CreateItem(archive), pItem->OnSerialize(CID=1) == NULL"));
    EXPECT_EQ(g_pBasicMgr->CreateItem(CID_MAGIC, &stream), nullptr);
    EXPECT_TRUE(Logged("CBasicMgr::CreateItem(archive), pItem->OnSerialize(CID=3) == NULL"));
}

TEST_F(BasicMgrTest, StaticBitmapOfAMissingPictureIsNotLoadedTwice)
{
    ASSERT_TRUE(LoadData());
    IBitmap* pBitmap = g_pBasicMgr->GetStaticBitmap(6);
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(g_pBasicMgr->GetStaticBitmap(6), pBitmap);
    EXPECT_EQ(g_pBasicMgr->GetStaticBitmap(8), nullptr);
    EXPECT_EQ(g_pBasicMgr->GetStaticBitmap(8), nullptr);
    // One error after two requests means the miss is remembered, just as the repeated request for
    // 6 returned the same bitmap.
    EXPECT_EQ(CountErrors("staticUI image(8) not exist!"), 1);
}

TEST_F(BasicMgrTest, CreateMagicPlacesItOnTheMapWithItsTimerRunning)
{
    ASSERT_TRUE(LoadData());
    CMagicLife* pMagic = g_pBasicMgr->CreateMagic(20, 4, 5, 3, -2);
    ASSERT_NE(pMagic, nullptr);
    EXPECT_TRUE(pMagic->IsInMap());
    EXPECT_EQ(pMagic->GetTile().x, 4);
    POINT pt;
    pMagic->GetTileOffset(pt);
    EXPECT_EQ(pt.y, -2);
    // With a delay of 10, one tick of 10 moves the magic from frame 0 to frame 1.
    Tick(10);
    EXPECT_EQ(pMagic->GetCurFrame(), 1);
    pMagic->Release();

    // Tiles are 64 by 32, so world point (138, 101) falls in tile (2, 3) with the remainder (10,
    // 5) as its offset.
    CMagicLife* pAtWorld = g_pBasicMgr->CreateMagicAtWorld(20, 64 * 2 + 10, 32 * 3 + 5);
    ASSERT_NE(pAtWorld, nullptr);
    EXPECT_EQ(pAtWorld->GetTile().x, 2);
    EXPECT_EQ(pAtWorld->GetTile().y, 3);
    pAtWorld->GetTileOffset(pt);
    EXPECT_EQ(pt.x, 10);
    EXPECT_EQ(pt.y, 5);
    // Three frames of 10 take 30, well within this tick. The magic ends itself, so pAtWorld is
    // neither released nor touched afterwards.
    Tick(100);  // plays once and ends itself
    EXPECT_EQ(g_pBasicMgr->CreateMagic(555, 1, 1, 0, 0), nullptr);
}

TEST_F(BasicMgrTest, InitMakesTheSharedObjects)
{
    ASSERT_TRUE(WriteData());
    WriteAllLooks();
    ASSERT_TRUE(g_pBasicMgr->Init());
    for (int i = 1; i < COMMON_MAGIC_SLOTS; ++i) {
        ASSERT_NE(g_pCommonMagic[i], nullptr);
        EXPECT_EQ(g_pCommonMagic[i]->GetMagicID(), COMMON_MAGIC_BASE + i);
    }
    EXPECT_EQ(g_pCommonMagic[0], nullptr);
    EXPECT_NE(g_pBloodBack, nullptr);
    EXPECT_NE(g_pBlood, nullptr);
    ASSERT_NE(g_pUIAni, nullptr);
    EXPECT_EQ(g_pUIAni->GetFrameCount(), 2);
    EXPECT_FALSE(m_log.lines.empty());
    EXPECT_NE(m_log.lines.back().find("[CBasicMgr] Over"), std::string::npos);
    // The three looks' previews keep their sprites loaded, facing down in action 0.
    for (ICreaturePreView* pPreView : g_pPreloadMst) {
        auto* pMonster = dynamic_cast<CMonsterPreView*>(pPreView);
        ASSERT_NE(pMonster, nullptr);
        EXPECT_EQ(pMonster->GetViewFrame().lDir, 4);
        EXPECT_EQ(pMonster->GetViewFrame().lAction, 0);
        EXPECT_EQ(pMonster->GetViewFrame().lFrameCount, 1);
    }
    EXPECT_GT(g_ResLoader.GetCache().GetInUseCount(), 0u);
    g_pBasicMgr->ReleaseShared();
    EXPECT_EQ(g_pPreloadMst[0], nullptr);
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u);
}

TEST_F(BasicMgrTest, InitFailsWithItsLineWhenAPreloadedLookIsMissing)
{
    // Leaves out one look per turn, so the failure is met at the first, a middle and the last
    // place in the list.
    for (int32_t lMissing : PRELOAD_MONSTER_LOOKS) {
        std::vector<int32_t> others;
        for (int32_t lLook : PRELOAD_MONSTER_LOOKS)
            if (lLook != lMissing)
                others.push_back(lLook);
        ASSERT_TRUE(WriteData());
        WriteLooks({others[0], others[1]});
        EXPECT_FALSE(g_pBasicMgr->Init()) << lMissing;
        EXPECT_TRUE(Logged("ERROR: CBasicMgr::Init, CreateMonsterPreView(" + std::to_string(lMissing) + ") == NULL"));
        for (ICreaturePreView* pPreView : g_pPreloadMst)
            EXPECT_EQ(pPreView, nullptr) << "what the others took is given back";
        // Clears whatever the failed Init did set up, then drops the loaded tables so that the
        // next turn starts from its own files.
        g_pBasicMgr->ReleaseShared();
        g_ResLoader.ReleaseAllData();
        EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u);
    }
}

TEST_F(BasicMgrTest, InitFailsWithoutItsTablesOrItsPictures)
{
    EXPECT_FALSE(g_pBasicMgr->Init()) << "no resource manager";
    EXPECT_TRUE(Logged("ERROR: Create BasicSys, LoadAllData error!"));

    ASSERT_TRUE(WriteData());
    WriteAllLooks();
    m_UIFs.Remove("Common\\Blood.TGA");
    EXPECT_FALSE(g_pBasicMgr->Init());
    // Puts the picture back so that the UI animation is the one thing missing. Init runs again
    // without a ReleaseShared in between, so a failed Init must leave a state it can start from.
    m_UIFs.Add("Common\\Blood.TGA", SmallTga());
    m_AniUIFs.Remove("1.mfp");
    EXPECT_TRUE(g_pBasicMgr->Init()) << "a missing UI animation only draws nothing";
}

TEST_F(BasicMgrTest, BodyPartIdsOfALookAndNoneForAnUnknownLook)
{
    ASSERT_TRUE(WriteData());
    WriteLooks({10665});
    ASSERT_TRUE(g_ResLoader.LoadAllData());
    int32_t lIds[MAX_BODY_PARTS];
    // The filler -7 is no expected result, so a slot that GetBodyPartIDs left unwritten would
    // show. For an unknown look the slots must still be set to 0.
    std::fill(std::begin(lIds), std::end(lIds), -7);
    EXPECT_TRUE(g_pBasicMgr->GetBodyPartIDs(10665, lIds));
    for (int i = 0; i < MAX_BODY_PARTS; ++i)
        EXPECT_EQ(lIds[i], i == 3 ? 900 : (i == 1 ? 901 : 0)) << "part " << i;
    std::fill(std::begin(lIds), std::end(lIds), -7);
    EXPECT_FALSE(g_pBasicMgr->GetBodyPartIDs(4242, lIds));
    EXPECT_TRUE(std::all_of(std::begin(lIds), std::end(lIds), [](int32_t l) { return l == 0; }));
}

}  // namespace
