#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>

#include "common/FreeList.h"

namespace {

// The lists themselves are tested through TakeKept and GiveKept, which never stand aside; the
// game's Take and Give do under the sanitizer, as the last test holds.

// A block given back serves the next ask of its size class, and only that: sizes of one class
// share blocks, the next class never takes them, and past the largest class nothing is kept.
TEST(FreeList, GivenBlockServesTheNextAskOfItsSizeOnly)
{
    struct Case {
        std::size_t nGiven;
        std::size_t nAsked;
        bool bSame;
    };
    const Case cases[] = {
        {1, 16, true},        // the first class
        {0, 1, true},         // an empty ask shares it
        {16, 17, false},      // one byte more is the next class
        {1009, 1024, true},   // the last small class
        {1024, 1025, false},  // past it, the large steps
        {1025, 1280, true},   // a large step holds 256 bytes
        {1280, 1281, false},
        {43800, 44032, true},  // a creature view's class
        {FreeList::MAX_BLOCK, FreeList::MAX_BLOCK - 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nGiven << " then " << c.nAsked);
        void* p = FreeList::TakeKept(c.nGiven);
        const std::size_t nKept = FreeList::GetKeptCount();
        FreeList::GiveKept(p, c.nGiven);
        EXPECT_EQ(FreeList::GetKeptCount(), nKept + 1);
        void* q = FreeList::TakeKept(c.nAsked);
        EXPECT_EQ(q == p, c.bSame);
        if (c.bSame) {
            EXPECT_EQ(FreeList::GetKeptCount(), nKept);
        }
        FreeList::GiveKept(q, c.nAsked);
    }
}

TEST(FreeList, BlocksPastTheLargestClassAreNeverKept)
{
    const std::size_t nKept = FreeList::GetKeptCount();
    void* p = FreeList::TakeKept(FreeList::MAX_BLOCK + 1);
    FreeList::GiveKept(p, FreeList::MAX_BLOCK + 1);
    EXPECT_EQ(FreeList::GetKeptCount(), nKept);
}

// A class that runs dry is refilled many blocks at once: across several refills every block
// handed out is its own, whole, and all of them come back and go out again.
TEST(FreeList, RefilledBlocksAreDistinctAndAllComeBack)
{
    constexpr std::size_t kSize = 200;
    constexpr int kCount = 300;
    std::set<void*> taken;
    for (int i = 0; i < kCount; ++i) {
        void* p = FreeList::TakeKept(kSize);
        std::memset(p, i & 0xFF, kSize);  // a block shorter than asked shows under the sanitizer
        EXPECT_TRUE(taken.insert(p).second) << "block " << i << " handed out twice";
    }
    const std::size_t nKept = FreeList::GetKeptCount();
    for (void* p : taken)
        FreeList::GiveKept(p, kSize);
    EXPECT_EQ(FreeList::GetKeptCount(), nKept + kCount);
    std::set<void*> again;
    for (int i = 0; i < kCount; ++i)
        again.insert(FreeList::TakeKept(kSize));
    EXPECT_EQ(again, taken);
    for (void* p : again)
        FreeList::GiveKept(p, kSize);
}

class CShot : public CFreeListNew {
public:
    virtual ~CShot() = default;
    int32_t m_lHits = 0;
};

class CVolley : public CShot {
public:
    int32_t m_lFlights[64] = {};
    std::set<int32_t, std::less<int32_t>, TFreeListAlloc<int32_t>> m_setHit;
};

// Deleted through its base, an object hands back its whole size (under the sanitizer, which
// sees the sized delete, any other size is reported); kept, the next one of its class gets the
// block and is made afresh, nothing of the one before left in it.
TEST(FreeList, ObjectMadeInAKeptBlockStartsAfresh)
{
    CShot* pFirst = new CVolley;
    auto* pVolley = static_cast<CVolley*>(pFirst);
    pVolley->m_lHits = 7;
    pVolley->m_lFlights[63] = 9;
    for (int32_t lUID = 1; lUID <= 20; ++lUID)
        pVolley->m_setHit.insert(lUID);
    delete pFirst;

    const std::size_t nKept = FreeList::GetKeptCount();
    auto* pNext = new CVolley;
    if (!FreeList::BYPASSED) {
        EXPECT_EQ(static_cast<CShot*>(pNext), pFirst) << "the volley's own block";
        EXPECT_EQ(FreeList::GetKeptCount(), nKept - 1);
    }
    EXPECT_EQ(pNext->m_lHits, 0);
    EXPECT_EQ(pNext->m_lFlights[63], 0);
    EXPECT_TRUE(pNext->m_setHit.empty());
    // The set's nodes went round too: twenty more come from the kept ones.
    for (int32_t lUID = 1; lUID <= 20; ++lUID)
        pNext->m_setHit.insert(lUID);
    if (!FreeList::BYPASSED) {
        EXPECT_EQ(FreeList::GetKeptCount(), nKept - 21);
    }
    delete pNext;
    EXPECT_EQ(FreeList::GetKeptCount(), nKept);
}

// Under the sanitizer the lists stand aside, so what a battle object does after its delete is
// reported even once another object of its size was made, and so is a write past the size
// asked that a rounded-up block would have taken in silence.
TEST(FreeListDeathTest, SanitizerSeesUseAfterDeleteAndWritePastTheSize)
{
    if (!FreeList::BYPASSED)
        GTEST_SKIP() << "built without AddressSanitizer: the lists serve every block";
    struct Case {
        const char* szName;
        void (*pfnFault)();
        const char* szReport;
    };
    const Case cases[] = {
        {"a shot used after its delete, its block's size made again",
         [] {
             CShot* pShot = new CShot;
             delete pShot;
             CShot* pNext = new CShot;
             static_cast<volatile int32_t&>(pShot->m_lHits) = 1;
             delete pNext;
         },
         "heap-use-after-free"},
        {"a write one byte past the 20 asked",
         [] {
             auto* p = static_cast<volatile char*>(FreeList::Take(20));
             p[20] = 1;
             FreeList::Give(const_cast<char*>(p), 20);
         },
         "heap-buffer-overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_DEATH(c.pfnFault(), c.szReport);
    }
}

}  // namespace
