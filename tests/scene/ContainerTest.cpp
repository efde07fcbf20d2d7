// Goods containers on the headless world with goods tables of their own: what adding, removing,
// swapping, arranging and clearing do and tell, and a container's part of a save read back,
// refused when broken, with goods that cannot be placed destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "common/MemStream.h"
#include "scene/ContainerMgr.h"
#include "tests/support/CreatureKit.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/GoodsKit.h"
#include "world/GameEvt.h"
#include "world/Goods.h"
#include "world/ResCreateMgr.h"

namespace {

// Works containers made by g_pContainerMgr, owned by the fixture and filled with goods built from
// the loaded tables. Operations are judged by what lies at each location, by the location and
// container the goods themselves report, and by the Goods events an EventRecorder hears. A
// recorder is created after the preparing calls, so that it hears only the calls under test. The
// save tests build parts byte by byte, read them through a CMemStream and compare what is written
// back. Goods in a container go with it, while goods left loose must be destroyed by the test.
constexpr int32_t BAG_SIZE = 165;
constexpr int32_t BAG_INDEX = 4;

// Grade 1 goods of each required class; type 5 is any class's.
int32_t GoodsOf(int32_t lClass)
{
    // MakeGoodsId takes grade, class and type in that order. Goods for any class are reached
    // through the type, so their class argument stays 0.
    return lClass == GOODS_CLASS_ANY ? CConfigMgr::MakeGoodsId(1, 0, 5) : CConfigMgr::MakeGoodsId(1, lClass, 0);
}

class ContainerTest : public test::CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [szName, strText] : test::EveryGoodsTables())
            ASSERT_TRUE(Load(szName, strText)) << szName;
    }

    void TearDown() override
    {
        // The containers' goods go while their tables are still here.
        m_containers.clear();
        CreatureTest::TearDown();
    }

    // The fixture keeps ownership until TearDown. The list holds pointers, so its growth does not
    // move the containers and those handed out earlier stay valid.
    CContainer* NewContainer(int32_t lSize, ContainerType eType, int32_t lIndex)
    {
        m_containers.emplace_back(g_pContainerMgr->CreateContainer(lSize, eType, lIndex));
        return m_containers.back().get();
    }
    CContainer* NewBag() { return NewContainer(BAG_SIZE, ContainerType::Bag, BAG_INDEX); }

    // The goods come back in no container: the caller must add them to one or destroy them.
    // lLocation only fills the record, and AddGoods overwrites it with the real place. wAttack
    // serves as a mark by which goods are recognised after loading.
    static CGoods* MakeGoods(int32_t lId, int32_t lLocation = 0, uint16_t wAttack = 7)
    {
        CGoodsData data;
        data.wGoodsId = static_cast<uint16_t>(lId);
        data.byLocation = static_cast<uint8_t>(lLocation);
        data.wAttr[0] = wAttack;
        return g_pResCreateMgr->CreateGoodsByData(data);
    }

    // Goods of each id, added in order from location 0.
    std::vector<CGoods*> Fill(CContainer* pContainer, const std::vector<int32_t>& ids)
    {
        std::vector<CGoods*> goods;
        for (int32_t lId : ids) {
            goods.push_back(MakeGoods(lId));
            // A location of -1 asks for the first empty one, so in an empty container goods[i]
            // lands at location i. EXPECT is used because a fatal gtest assertion cannot stand in
            // a function that returns a value.
            EXPECT_TRUE(pContainer->AddGoods(goods.back(), -1));
        }
        return goods;
    }

    // Counts the whole scene's things, not only goods, so tests compare it with an earlier count.
    static size_t ThingCount() { return g_pSceneMgr->GetThingRegistry().GetThings().size(); }

    std::vector<std::unique_ptr<CContainer>> m_containers;
};

// The goods' attack bonus, read by value: the record is packed.
uint16_t Attack(const CGoods* pGoods)
{
    return pGoods->GetData().wAttr[0];
}

// A save part: the byte count given, then each record's nine bytes.
struct Record {
    // Two bytes of id, one of location and three times two of attributes make nine. The struct
    // itself is larger through alignment padding, so Part writes it field by field and never as a
    // block.
    uint16_t wId;
    uint8_t byLocation;
    uint16_t wAttr[3];
};

std::vector<uint8_t> Part(const std::vector<Record>& records, int64_t llCount = -1)
{
    std::vector<uint8_t> bytes;
    // The count is in bytes, not in goods: two records give 18. A given llCount replaces it, so a
    // test can write a count that disagrees with the records. Being 64 bits wide, it can carry
    // 4294967292 and still use -1 for "work it out".
    PutU32(bytes, static_cast<uint32_t>(llCount >= 0 ? llCount : static_cast<int64_t>(records.size() * 9)));
    for (const Record& r : records) {
        PutU16(bytes, r.wId);
        PutU8(bytes, r.byLocation);
        for (uint16_t w : r.wAttr)
            PutU16(bytes, w);
    }
    return bytes;
}

TEST_F(ContainerTest, ANewContainerIsEmptyAndKnowsItsSizeTypeAndIndex)
{
    CContainer blank;
    EXPECT_EQ(blank.GetContainerType(), ContainerType::None);
    // The default index is not 0 but 4, the same number as BAG_INDEX.
    EXPECT_EQ(blank.GetIndex(), 4);
    EXPECT_EQ(blank.GetMaxSize(), 0);
    // With no locations at all, the search for an empty one ends in -1, the same answer a full
    // container relies on.
    EXPECT_EQ(blank.GetAEmptyLocation(), -1);

    CContainer* pEquip = NewContainer(8, ContainerType::Equip, 2);
    EXPECT_EQ(pEquip->GetMaxSize(), 8);
    EXPECT_EQ(pEquip->GetContainerType(), ContainerType::Equip);
    EXPECT_EQ(pEquip->GetIndex(), 2);
    EXPECT_EQ(pEquip->GetGoodsNum(), 0);
    EXPECT_EQ(pEquip->GetAEmptyLocation(), 0);
    // Locations on either side of 0..7 give nullptr instead of reading outside the container.
    EXPECT_EQ(pEquip->GetGoods(-1), nullptr);
    EXPECT_EQ(pEquip->GetGoods(8), nullptr);
}

TEST_F(ContainerTest, AddingRefusesWhatItCannotTakeAndChangesNothing)
{
    // Refusals come in two sorts. A location past the last and null goods are turned down
    // silently; a full container, a taken location and goods already held elsewhere log exactly
    // one line each.
    const struct Case {
        const char* szWhat;
        int32_t lSize;          // of the container, filled from location 0 with lHeld goods
        int32_t lHeld;
        bool bGoodsElsewhere;   // the goods already sits in another container
        bool bNullGoods;
        int32_t lLocation;
        const char* szLine;     // nullptr: no line
    } cases[] = {
        {"a full bag has no empty location", 3, 3, false, false, -1, "CContainer::AddGoods, GetAEmptyLocation fail!"},
        {"any negative location asks for an empty one", 3, 3, false, false, -7,
         "CContainer::AddGoods, GetAEmptyLocation fail!"},
        {"a taken location", 3, 2, false, false, 1, "CContainer::AddGoods, GetGoods(lLocation) != NULL!"},
        {"goods in a container already", 3, 0, true, false, 0, "CContainer::AddGoods pGoods->GetContainer() != NULL"},
        {"the location past the last", 3, 0, false, false, 3, nullptr},
        {"no goods", 3, 0, false, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CContainer* pContainer = NewContainer(c.lSize, ContainerType::Bag, BAG_INDEX);
        CContainer* pOther = NewContainer(2, ContainerType::Bag, BAG_INDEX);
        Fill(pContainer, std::vector<int32_t>(static_cast<size_t>(c.lHeld), GoodsOf(0)));
        CGoods* pGoods = c.bNullGoods ? nullptr : MakeGoods(GoodsOf(1));
        if (c.bGoodsElsewhere) {
            ASSERT_TRUE(pOther->AddGoods(pGoods, 1));
        }
        // Cleared after the preparing adds, because the log is compared as a whole below and not
        // searched.
        m_log.errors.clear();
        test::EventRecorder events({GameEvtType::Goods});

        EXPECT_FALSE(pContainer->AddGoods(pGoods, c.lLocation));
        EXPECT_EQ(pContainer->GetGoodsNum(), c.lHeld);
        EXPECT_TRUE(events.heard.empty());
        if (pGoods) {
            // A refused add must leave the goods' owner alone: still pOther, or still none.
            EXPECT_EQ(pGoods->GetContainer(), c.bGoodsElsewhere ? pOther : nullptr);
        }
        if (c.szLine)
            EXPECT_EQ(m_log.errors, std::vector<std::string>{c.szLine});
        else
            EXPECT_TRUE(m_log.errors.empty());
        // Refused goods stay the caller's, so loose ones are destroyed here. Those sitting in
        // pOther go with that container.
        if (pGoods && !c.bGoodsElsewhere)
            IMapThing::Destroy(pGoods);
    }
}

TEST_F(ContainerTest, AddAndRemoveTellTheGoodsAndItsLocationFromTheContainer)
{
    CContainer* pBag = NewBag();
    CGoods* pFirst = MakeGoods(GoodsOf(0));
    // Takes location 0, so the add with -1 below must find location 1; a location merely left at 0
    // would be noticed.
    ASSERT_TRUE(pBag->AddGoods(pFirst, 0));
    CGoods* pGoods = MakeGoods(GoodsOf(2));
    test::EventRecorder events({GameEvtType::Goods});

    ASSERT_TRUE(pBag->AddGoods(pGoods, -1));
    EXPECT_EQ(pGoods->GetLocation(), 1);
    EXPECT_EQ(static_cast<int>(pGoods->GetData().byLocation), 1);
    EXPECT_EQ(pGoods->GetContainer(), pBag);
    ASSERT_TRUE(pBag->RemoveGoods(pGoods));
    EXPECT_EQ(pGoods->GetContainer(), nullptr);
    EXPECT_EQ(pBag->GetGoods(1), nullptr);

    ASSERT_EQ(events.heard.size(), 2u);
    const GoodsEvt subs[] = {GoodsEvt::Add, GoodsEvt::Remove};
    for (size_t i = 0; i < 2; ++i) {
        const test::EventRecorder::Heard& h = events.heard[i];
        EXPECT_EQ(h.nType, EventIdOf(GameEvtType::Goods));
        EXPECT_EQ(h.nSub, EventIdOf(subs[i]));
        EXPECT_EQ(h.pSender, pBag);
        // The size is asserted first, since As reads the bytes as a GoodsEvtData.
        ASSERT_EQ(h.data.size(), sizeof(GoodsEvtData));
        EXPECT_EQ(h.As<GoodsEvtData>().pGoods, pGoods);
        // The remove event also tells location 1, the place just left, although the goods no
        // longer belong to a container by then.
        EXPECT_EQ(h.As<GoodsEvtData>().lLocation, 1);
    }
    // Removed goods are the caller's, still alive.
    EXPECT_NE(Thing(pGoods->GetUID()), nullptr);
    IMapThing::Destroy(pGoods);
}

TEST_F(ContainerTest, RemovingRefusesGoodsTheContainerDoesNotHoldWhereTheySay)
{
    CContainer* pBag = NewBag();
    CContainer* pOther = NewBag();
    std::vector<CGoods*> held = Fill(pBag, {GoodsOf(0), GoodsOf(1)});
    std::vector<CGoods*> foreign = Fill(pOther, {GoodsOf(3)});
    CGoods* pLoose = MakeGoods(GoodsOf(3));
    test::EventRecorder events({GameEvtType::Goods});

    EXPECT_FALSE(pBag->RemoveGoods(nullptr));
    // These goods say location 0, where pBag holds goods of its own. The refusal logs nothing, so
    // it rests on the goods' container and comes before the location is compared.
    EXPECT_FALSE(pBag->RemoveGoods(foreign[0]));
    EXPECT_FALSE(pBag->RemoveGoods(pLoose));
    EXPECT_TRUE(m_log.errors.empty());
    // Goods whose location no longer matches their place are refused with a line.
    held[1]->SetLocation(5);
    EXPECT_FALSE(pBag->RemoveGoods(held[1]));
    EXPECT_TRUE(m_log.HasError("CContainer::RemoveGoods, GetGoods(pGoods->GetLocation()) != pGoods!"));
    // Restores the rule that goods and container agree on the place, which the container needs to
    // find them again.
    held[1]->SetLocation(1);
    EXPECT_EQ(pBag->GetGoodsNum(), 2);
    EXPECT_EQ(foreign[0]->GetContainer(), pOther);
    EXPECT_TRUE(events.heard.empty());
    IMapThing::Destroy(pLoose);
}

// A swap of two empty locations still succeeds and tells a move, while a location swapped with
// itself succeeds without an event. Either index out of range refuses the whole swap.
TEST_F(ContainerTest, SwappingExchangesTwoLocationsAndTellsAMove)
{
    const struct Case {
        const char* szWhat;
        int32_t lA, lB;
        bool bResult;
        bool bMoved;  // a move event
    } cases[] = {
        {"occupied with empty", 0, 5, true, true},
        {"empty with occupied", 5, 1, true, true},
        {"two occupied", 0, 1, true, true},
        {"two empty", 5, 6, true, true},
        {"a location with itself", 1, 1, true, false},
        {"past the last location", 0, BAG_SIZE, false, false},
        {"a negative location", -1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CContainer* pBag = NewBag();
        std::vector<CGoods*> goods = Fill(pBag, {GoodsOf(0), GoodsOf(1)});
        // Takes down all 165 locations, so a change to one that was not named shows up too.
        std::vector<CGoods*> before(BAG_SIZE);
        for (int32_t i = 0; i < BAG_SIZE; ++i)
            before[static_cast<size_t>(i)] = pBag->GetGoods(i);
        test::EventRecorder events({GameEvtType::Goods});

        EXPECT_EQ(pBag->SwapGoods(c.lA, c.lB), c.bResult);

        std::vector<CGoods*> want = before;
        // Done only for swaps that succeed: the refused cases carry the indexes -1 and 165, which
        // lie outside this vector.
        if (c.bResult)
            std::swap(want[static_cast<size_t>(c.lA)], want[static_cast<size_t>(c.lB)]);
        for (int32_t i = 0; i < BAG_SIZE; ++i) {
            EXPECT_EQ(pBag->GetGoods(i), want[static_cast<size_t>(i)]) << "location " << i;
            // The goods' own location must follow. After swapping 0 and 5, the first goods lie at
            // 5 and say 5, and location 0 is empty.
            if (CGoods* p = pBag->GetGoods(i)) {
                EXPECT_EQ(p->GetLocation(), i);
            }
        }
        // One move event covers the whole swap, even when two goods change places.
        const test::EvtIds moved = {{GameEvtType::Goods, GoodsEvt::Move}};
        EXPECT_EQ(events.Ids(), c.bMoved ? moved : (test::EvtIds{}));
        if (c.bMoved) {
            EXPECT_EQ(events.heard[0].pSender, pBag);
        }
    }
}

TEST_F(ContainerTest, ArrangingTheBagSortsByClassRankThenIdAndKeepsEqualGoodsInOrder)
{
    const int32_t ANY = GOODS_CLASS_ANY;
    const int32_t EMPTY = -1;
    // The ranks run class 2, 0, 3, 1 and then any class, with the gaps closed towards location 0.
    // For any, gap, 1, 3, gap, 0, 2 the wanted indexes are thus 6, 5, 3, 2, 0.
    const struct Case {
        const char* szWhat;
        std::vector<int32_t> classes;  // of the goods from location 0; EMPTY leaves one empty
        std::vector<int32_t> want;     // indexes into classes, from location 0
    } cases[] = {
        {"class 1, any, class 2, a gap", {1, ANY, 2, EMPTY}, {2, 0, 1}},
        {"every rank, gaps between", {ANY, EMPTY, 1, 3, EMPTY, 0, 2}, {6, 5, 3, 2, 0}},
        {"equal goods keep their order", {0, 0, 2, 0, EMPTY, 2}, {2, 5, 0, 1, 3}},
        {"an empty bag", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CContainer* pBag = NewBag();
        std::vector<CGoods*> goods;
        for (size_t i = 0; i < c.classes.size(); ++i) {
            // A gap still pushes a nullptr, which keeps goods in step with classes so that an
            // index in want fits both.
            goods.push_back(c.classes[i] == EMPTY ? nullptr : MakeGoods(GoodsOf(c.classes[i])));
            if (goods.back()) {
                ASSERT_TRUE(pBag->AddGoods(goods.back(), static_cast<int32_t>(i)));
            }
        }
        test::EventRecorder events({GameEvtType::Goods});

        pBag->ArrangeGoods();

        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(pBag->GetGoods(static_cast<int32_t>(i)), goods[static_cast<size_t>(c.want[i])]) << "location " << i;
            EXPECT_EQ(goods[static_cast<size_t>(c.want[i])]->GetLocation(), static_cast<int32_t>(i));
        }
        // Together with the places checked above, this shows that no goods were lost and that
        // nothing lies behind the sorted ones.
        EXPECT_EQ(pBag->GetGoodsNum(), static_cast<int32_t>(c.want.size()));
        // One move event stands for the whole arrangement, and it is sent for an empty bag as
        // well.
        EXPECT_EQ(events.Ids(), (test::EvtIds{{GameEvtType::Goods, GoodsEvt::Move}}));
    }

    // The ids decide within a rank.
    CContainer* pBag = NewBag();
    // All three are class 1 with types 2, 4 and 0 and grades 3, 1 and 2. The order wanted below is
    // type 0, 2, 4, so the type weighs more than the grade in an id.
    std::vector<CGoods*> goods = Fill(pBag, {CConfigMgr::MakeGoodsId(3, 1, 2), CConfigMgr::MakeGoodsId(1, 1, 4),
                                             CConfigMgr::MakeGoodsId(2, 1, 0)});
    pBag->ArrangeGoods();
    EXPECT_EQ(pBag->GetGoods(0), goods[2]);
    EXPECT_EQ(pBag->GetGoods(1), goods[0]);
    EXPECT_EQ(pBag->GetGoods(2), goods[1]);
}

TEST_F(ContainerTest, ArrangingHeroEquipmentLeavesItAsItIsAndTellsNothing)
{
    CContainer* pEquip = NewContainer(8, ContainerType::Equip, 1);
    // Sorted like a bag, the class 2 goods would come to location 0 and these to location 1, so
    // either place would betray an arrangement.
    CGoods* pAny = MakeGoods(GoodsOf(GOODS_CLASS_ANY));
    CGoods* pMage = MakeGoods(GoodsOf(2));
    ASSERT_TRUE(pEquip->AddGoods(pAny, 3));
    ASSERT_TRUE(pEquip->AddGoods(pMage, 6));
    test::EventRecorder events({GameEvtType::Goods});

    pEquip->ArrangeGoods();

    EXPECT_EQ(pEquip->GetGoods(3), pAny);
    EXPECT_EQ(pEquip->GetGoods(6), pMage);
    EXPECT_TRUE(events.heard.empty());
}

TEST_F(ContainerTest, ClearingDestroysEveryGoodsAndTellsAClear)
{
    CContainer* pBag = NewBag();
    std::vector<CGoods*> goods = Fill(pBag, {GoodsOf(0), GoodsOf(1), GoodsOf(GOODS_CLASS_ANY)});
    const size_t nThings = ThingCount();
    test::EventRecorder events({GameEvtType::Goods});

    // The goods are destroyed here, so the pointers in goods may not be followed afterwards; only
    // counts and events are read.
    pBag->Clear();

    EXPECT_EQ(pBag->GetGoodsNum(), 0);
    EXPECT_EQ(ThingCount(), nThings - 3);
    EXPECT_EQ(test::g_ThingTrace.releasedUIDs.size(), 3u);
    // Clearing tells a single clear and no remove for each goods.
    EXPECT_EQ(events.Ids(), (test::EvtIds{{GameEvtType::Goods, GoodsEvt::Clear}}));
    EXPECT_EQ(events.heard[0].pSender, pBag);
}

TEST_F(ContainerTest, APartHoldsEachGoodsInLocationOrderAndLoadsBackWithoutEvents)
{
    CContainer* pBag = NewBag();
    // Large enough for a full bag: 4 bytes of count and 165 records of 9 make 1489.
    uint8_t abyBuffer[4096];
    CMemStream stream(abyBuffer, sizeof(abyBuffer));
    ASSERT_TRUE(pBag->SaveGoodsData(&stream));
    EXPECT_EQ(stream.GetPos(), 4) << "an empty container writes its count alone";
    EXPECT_EQ(std::vector<uint8_t>(abyBuffer, abyBuffer + 4), (std::vector<uint8_t>{0, 0, 0, 0}));

    CGoods* pLast = MakeGoods(GoodsOf(3), 0, 0x1234);
    CGoods* pFirst = MakeGoods(GoodsOf(1), 0, 9);
    CGoods* pMiddle = MakeGoods(GoodsOf(GOODS_CLASS_ANY), 0, 300);
    // Added out of order, at 164, 0 and 70, so that a part written in order of adding would not
    // match.
    ASSERT_TRUE(pBag->AddGoods(pLast, 164));
    ASSERT_TRUE(pBag->AddGoods(pFirst, 0));
    ASSERT_TRUE(pBag->AddGoods(pMiddle, 70));
    // Back to the start, so the second save overwrites the empty part's four bytes.
    stream.SeekTo(0);
    ASSERT_TRUE(pBag->SaveGoodsData(&stream));
    const uint16_t wLast = static_cast<uint16_t>(GoodsOf(3));
    const uint16_t wFirst = static_cast<uint16_t>(GoodsOf(1));
    const uint16_t wMiddle = static_cast<uint16_t>(GoodsOf(GOODS_CLASS_ANY));
    // 0x1234 and 300 need both bytes of an attribute, so a swapped or dropped byte would show.
    const std::vector<uint8_t> want = Part({{wFirst, 0, {9, 0, 0}}, {wMiddle, 70, {300, 0, 0}}, {wLast, 164, {0x1234, 0, 0}}});
    // Four bytes of count and three records of nine.
    ASSERT_EQ(stream.GetPos(), 31);
    EXPECT_EQ(std::vector<uint8_t>(abyBuffer, abyBuffer + 31), want);
    EXPECT_EQ(want[0], 27) << "three goods";

    CContainer* pLoaded = NewBag();
    test::EventRecorder events({GameEvtType::Goods});
    // The stream ends exactly where the part does, so reading beyond it cannot go unnoticed.
    CMemStream in(abyBuffer, 31);
    ASSERT_TRUE(pLoaded->LoadGoodsData(&in));
    EXPECT_EQ(in.GetPos(), 31);
    EXPECT_EQ(pLoaded->GetGoodsNum(), 3);
    const std::pair<int32_t, CGoods*> places[] = {{0, pFirst}, {70, pMiddle}, {164, pLast}};
    for (const auto& [lLoc, pOriginal] : places) {
        CGoods* p = pLoaded->GetGoods(lLoc);
        ASSERT_NE(p, nullptr) << "location " << lLoc;
        // Loading makes new goods from the records; the originals still lie in pBag.
        EXPECT_NE(p, pOriginal);
        EXPECT_EQ(p->GetContainer(), pLoaded);
        EXPECT_EQ(p->GetLocation(), lLoc);
        EXPECT_EQ(p->GetGoodsId(), pOriginal->GetGoodsId());
        EXPECT_EQ(Attack(p), Attack(pOriginal));
    }
    EXPECT_TRUE(events.heard.empty());
}

TEST_F(ContainerTest, APartWhoseCountIsNotWholeGoodsOrPassesItsBlockIsRefused)
{
    const Record one{static_cast<uint16_t>(GoodsOf(0)), 0, {1, 2, 3}};
    // The last large count is 2^32 - 4, which read as a signed 32-bit number would be -4. It is
    // also a multiple of 9, so it passes the test for whole goods and only the comparison with the
    // bytes left stops it. In the cases of 10 and 8 enough bytes are there, so the remainder alone
    // refuses them.
    const struct Case {
        const char* szWhat;
        std::vector<uint8_t> bytes;
        const char* szLine;
    } cases[] = {
        {"a count of 10", Part({one, one}, 10), "CContainer::LoadGoodsData, byte count 10 is not whole goods"},
        {"a count of 8", Part({one}, 8), "CContainer::LoadGoodsData, byte count 8 is not whole goods"},
        {"two goods counted, one there", Part({one}, 18), "CContainer::LoadGoodsData, byte count 18 passes the 9 bytes left"},
        {"a count past 32 bits' sign", Part({one}, 4294967292u),
         "CContainer::LoadGoodsData, byte count 4294967292 passes the 9 bytes left"},
        {"no count", {9, 0}, "CContainer::LoadGoodsData, no byte count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_log.errors.clear();
        const size_t nThings = ThingCount();
        // The case is const while the stream takes a writable buffer, so it reads from a copy.
        std::vector<uint8_t> bytes = c.bytes;
        CMemStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
        CContainer* pBag = NewBag();

        EXPECT_FALSE(pBag->LoadGoodsData(&in));
        EXPECT_EQ(pBag->GetGoodsNum(), 0);
        EXPECT_EQ(ThingCount(), nThings) << "no goods made";
        EXPECT_EQ(m_log.errors, std::vector<std::string>{c.szLine});
        // A fresh stream, since the refused load may have moved the first one. Skipping must
        // refuse the same counts as loading.
        CMemStream skip(bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_FALSE(CContainer::SkipGoodsData(&skip));
    }
}

// A table that lacks a goods today may have it tomorrow: what cannot be placed goes from the
// container but its record is written back as it was read, behind the placed goods.
TEST_F(ContainerTest, LoadedGoodsThatCannotBePlacedAreLoggedAndTheirRecordsWrittenBackUnchanged)
{
    const uint16_t wGoods = static_cast<uint16_t>(GoodsOf(0));
    const Record unknown{999, 3, {5, 6, 7}};
    // An eight-place container ends at location 7, so 8 is the first one outside.
    const Record outside{wGoods, 8, {2, 0, 0}};
    // Comes later in the part than the goods at location 2, and the earlier record keeps the
    // place.
    const Record taken{wGoods, 2, {3, 0, 0}};
    std::vector<uint8_t> bytes = Part({
        {wGoods, 2, {1, 0, 0}},
        unknown,  // no such goods
        outside,  // past the eight locations
        taken,    // where the first already lies
        {wGoods, 7, {4, 0, 0}},
    });
    CContainer* pEquip = NewContainer(8, ContainerType::Equip, 0);
    const size_t nThings = ThingCount();
    CMemStream in(bytes.data(), static_cast<int32_t>(bytes.size()));

    ASSERT_TRUE(pEquip->LoadGoodsData(&in));

    // All 49 bytes, 4 of count and 5 records of 9, are consumed despite the three bad records, so
    // whatever follows in a save would start at the right byte.
    EXPECT_EQ(in.GetPos(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(pEquip->GetGoodsNum(), 2);
    ASSERT_NE(pEquip->GetGoods(2), nullptr);
    // Attack 1 and not 3 shows that the first record won location 2.
    EXPECT_EQ(Attack(pEquip->GetGoods(2)), 1);
    ASSERT_NE(pEquip->GetGoods(7), nullptr);
    EXPECT_EQ(Attack(pEquip->GetGoods(7)), 4);
    EXPECT_EQ(ThingCount(), nThings + 2) << "the two that could not be placed are no things";
    EXPECT_TRUE(m_log.HasError("CContainer::LoadGoodsData pGoods == NULL 999"));
    EXPECT_TRUE(m_log.HasError("CContainer::LoadGoodsData, lLocation < 0 || lLocation >= m_lMaxSize!"));
    EXPECT_TRUE(m_log.HasError("CContainer::LoadGoodsData, GetGoods(lLocation) != NULL!"));

    // Skipping needs no container and ends at the same byte as loading does.
    CMemStream skip(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(CContainer::SkipGoodsData(&skip));
    EXPECT_EQ(skip.GetPos(), static_cast<int32_t>(bytes.size()));

    // Saved, loaded and saved again: the same bytes each time.
    const std::vector<uint8_t> want = Part({{wGoods, 2, {1, 0, 0}}, {wGoods, 7, {4, 0, 0}}, unknown, outside, taken});
    std::vector<uint8_t> buffer(4096);
    CContainer* pFrom = pEquip;
    // The first round saves the container loaded from the hand-made part, the second one loaded
    // from that save, so the unplaced records must survive a full trip.
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        CMemStream out(buffer.data(), static_cast<int32_t>(buffer.size()));
        ASSERT_TRUE(pFrom->SaveGoodsData(&out));
        ASSERT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + out.GetPos()), want);
        pFrom = NewContainer(8, ContainerType::Equip, 0);
        // Bounded to the bytes just written, since the rest of the buffer is not part of the save.
        CMemStream back(buffer.data(), out.GetPos());
        ASSERT_TRUE(pFrom->LoadGoodsData(&back));
        EXPECT_EQ(pFrom->GetGoodsNum(), 2);
    }

    // pFrom is now the container loaded in the last round, which holds two goods and the three
    // kept records.
    pFrom->Clear();
    CMemStream out(buffer.data(), static_cast<int32_t>(buffer.size()));
    ASSERT_TRUE(pFrom->SaveGoodsData(&out));
    EXPECT_EQ(out.GetPos(), 4) << "a cleared container keeps no records either";
}

}  // namespace
