#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "common/FunSound.h"
#include "common/NullSound.h"
#include "display/AttachObj.h"
#include "display/CreatureView.h"
#include "engine/Sound.h"
#include "tests/support/AttachViewKit.h"
#include "tests/support/PlayedSounds.h"

namespace {

using test::AttachView;
using test::AttachViewTest;
using test::CopyAttach;

constexpr int32_t MAGIC = 700;  // 10 frames of 10 ms unless a case says otherwise

// What one attached object shows tick by tick: the frame before each tick, until the view lets
// go of it (at most nTicks).
std::vector<int32_t> FramesUntilDetached(AttachView& view, const std::function<void()>& tick, int nTicks,
                                         int nFinishAt = -1)
{
    std::vector<int32_t> frames;
    for (int i = 0; i < nTicks && !view.GetAttachList().empty(); ++i) {
        if (i == nFinishAt)
            view.FinishMagicOf(ATTACH_OWNER_NONE);
        frames.push_back(view.Attached(0)->GetFrame());
        tick();
    }
    return frames;
}

TEST_F(AttachViewTest, FramesPlayTheIntroTheLoopAndTheEndingThenTheViewLetsGo)
{
    struct Case {
        const char* szProps;
        int nFinishAt;  // tick at which the view ends it, or -1
        std::vector<int32_t> frames;
    };
    const Case cases[] = {
        // Loop frames 2..5, passed twice: the second meeting with frame 2 ends the loop.
        {"LoopIndex = 3, 6\nLoopTime = 2", -1, {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 7, 8, 9}},
        // Without a loop the first tick meets the start at frame 0: the sprite plays once.
        {"", -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // Looping until told: the ending starts from the frame shown.
        {"LoopIndex = 3, 5\nLoopTime = 0", 9, {0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4, 5, 6, 7, 8, 9}},
        // A loop index pair that is no loop plays the whole sprite in the loop.
        {"LoopIndex = 6, 3\nLoopTime = 2", -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szProps);
        m_strMagicRes.clear();
        AddMagic(MAGIC, 10, std::string("Delay = 10\n") + c.szProps);
        ASSERT_TRUE(LoadViewData());
        AttachView* pView = NewAttachView();
        ASSERT_NE(pView->AttachMagic(MagicRecord(MAGIC)), nullptr);
        EXPECT_EQ(FramesUntilDetached(*pView, [this] { Tick(10); }, 40, c.nFinishAt), c.frames);
        EXPECT_TRUE(pView->GetAttachList().empty()) << "detached after its last frame";
        delete pView;
        g_ResLoader.ReleaseAllData();
    }
}

TEST_F(AttachViewTest, StatesRunFromIntroThroughLoopToEnding)
{
    AddMagic(MAGIC, 10, "Delay = 10\nLoopIndex = 3, 6\nLoopTime = 0");
    ASSERT_TRUE(LoadViewData());
    AttachView view;
    CopyAttach* pObj = static_cast<CopyAttach*>(view.AttachMagic(MagicRecord(MAGIC, 33)));
    ASSERT_NE(pObj, nullptr);
    EXPECT_EQ(pObj->GetOwnerId(), 33);
    EXPECT_EQ(pObj->GetLoopStart(), 2);
    EXPECT_EQ(pObj->GetLoopEnd(), 5);
    EXPECT_EQ(pObj->GetState(), ATTACH_STATE_INTRO);
    Tick(10);
    EXPECT_EQ(pObj->GetState(), ATTACH_STATE_INTRO);
    Tick(10);
    EXPECT_EQ(pObj->GetState(), ATTACH_STATE_LOOP) << "at the loop start";
    Tick(210);  // 21 more: frame 3
    EXPECT_EQ(pObj->GetState(), ATTACH_STATE_LOOP);
    // The same magic again is refused only while the first is within its first three frames.
    EXPECT_NE(view.AttachMagic(MagicRecord(MAGIC)), nullptr);
    EXPECT_EQ(view.AttachMagic(MagicRecord(MAGIC)), nullptr);
    view.FinishMagicOf(33);
    EXPECT_EQ(pObj->GetState(), ATTACH_STATE_ENDING);
    EXPECT_EQ(view.Attached(1)->GetState(), ATTACH_STATE_INTRO) << "another owner's goes on";
}

TEST_F(AttachViewTest, CopiesRunPhaseShiftedByEqualPartsOfTheSprite)
{
    struct Case {
        int32_t lLoopNum;
        std::vector<int32_t> offsets;
    };
    const Case cases[] = {
        {3, {0, 3, 7}},  // step 3: trunc(3.5) = 3, trunc(7.0) = 7
        {0, {0}},
        {1, {0}},
        {2, {0, 5}},
        {9, {0, 2, 5, 7, 0}},  // five at most: step 2, trunc(i x 2.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lLoopNum);
        m_strMagicRes.clear();
        AddMagic(MAGIC, 10, "Delay = 10\nLoopTime = 0\nLoopNum = " + std::to_string(c.lLoopNum));
        ASSERT_TRUE(LoadViewData());
        {
            AttachView view;
            CopyAttach* pObj = static_cast<CopyAttach*>(view.AttachMagic(MagicRecord(MAGIC)));
            ASSERT_NE(pObj, nullptr);
            ASSERT_EQ(pObj->GetCopyCount(), static_cast<int32_t>(c.offsets.size()));
            for (int32_t lShown : {1, 2, 8}) {
                while (pObj->GetFrame() != lShown)
                    Tick(10);
                for (size_t i = 0; i < c.offsets.size(); ++i)
                    EXPECT_EQ(pObj->CopyFrame(static_cast<int32_t>(i)), (lShown + c.offsets[i]) % 10)
                        << "copy " << i << " at frame " << lShown;
            }
            EXPECT_EQ(pObj->CopyFrame(pObj->GetCopyCount()), -1);
        }
        g_ResLoader.ReleaseAllData();
    }
}

TEST_F(AttachViewTest, CopiesInTheNoShowRangeDrawBehindTheBody)
{
    AddMagic(MAGIC, 10, "Delay = 10\nLoopTime = 0\nDrawOrder = 2\nLoopNum = 2\nNoShowFrame = 4, 6");
    ASSERT_TRUE(LoadViewData());
    AttachView view;
    CopyAttach* pObj = static_cast<CopyAttach*>(view.AttachMagic(MagicRecord(MAGIC)));
    ASSERT_NE(pObj, nullptr);
    // Copy 1 runs five frames ahead of copy 0.
    struct Row {
        int32_t lFrame, lOrder0, lOrder1;
    };
    const Row rows[] = {
        {1, 2, 2}, {3, 2, 2}, {4, 0, 2}, {5, 0, 2}, {6, 2, 2}, {8, 2, 2}, {9, 2, 0}, {0, 2, 0}, {1, 2, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lFrame);
        for (int i = 0; i < 10 && pObj->GetFrame() != r.lFrame; ++i)
            Tick(10);
        ASSERT_EQ(pObj->GetFrame(), r.lFrame);
        EXPECT_EQ(pObj->GetDrawOrder(0), r.lOrder0);
        EXPECT_EQ(pObj->GetDrawOrder(1), r.lOrder1);
    }
    EXPECT_EQ(pObj->GetDrawOrder(5), -1) << "no sixth copy";
}

TEST_F(AttachViewTest, OffsetAddsTheFullHeightOverTheHalf)
{
    struct Case {
        const char* szProps;
        POINT ptOffset;
    };
    // The kit's look type is 60 high, 30 half high.
    const Case cases[] = {
        {"", {3, -4}},
        {"bAddCrtHalfHeight = 1", {3, 26}},
        {"bAddCrtHeight = 1", {3, 56}},
        {"bAddCrtHeight = 1\nbAddCrtHalfHeight = 1", {3, 56}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szProps);
        m_strMagicRes.clear();
        AddMagic(MAGIC, 10, std::string("Delay = 10\nOffset = 3, -4\n") + c.szProps);
        ASSERT_TRUE(LoadViewData());
        {
            AttachView view;
            CopyAttach* pObj = static_cast<CopyAttach*>(view.AttachMagic(MagicRecord(MAGIC)));
            ASSERT_NE(pObj, nullptr);
            EXPECT_EQ(pObj->GetOffset().x, c.ptOffset.x);
            EXPECT_EQ(pObj->GetOffset().y, c.ptOffset.y);
        }
        g_ResLoader.ReleaseAllData();
    }
}

TEST_F(AttachViewTest, DrawsAtTheAnchorOrAtEachAttackPointTheCreatureHas)
{
    struct Case {
        const char* szProps;
        POINT ptAnchor;
        std::vector<POINT> drawn;  // top-left corners of the 4 x 4 frame
    };
    // The kit's attack point k is (100 + 2k, 101 + 2k); frames have a clear first column.
    const Case cases[] = {
        {"", {20, 30}, {{22, 24}}},
        {"AttPtUse = 1", {-80, -70}, {{22, 25}}},
        {"AttPtUse = 1, 2", {-80, -70}, {{22, 25}, {24, 27}}},
        // A ninth point does not exist: nothing at the bare anchor, nothing read past the eight.
        {"AttPtUse = 9", {20, 30}, {}},
        {"AttPtUse = 9, 2", {-80, -70}, {{24, 27}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szProps);
        m_strMagicRes.clear();
        AddMagic(MAGIC, 10, std::string("Delay = 10\nOffset = 3, -4\nAnchor = 1, 2\n") + c.szProps);
        ASSERT_TRUE(LoadViewData());
        {
            AttachView view;
            IAttachObj* pObj = view.AttachMagic(MagicRecord(MAGIC));
            ASSERT_NE(pObj, nullptr);
            m_pCanvas->Fill(test::BACK, nullptr);
            pObj->Draw(m_pCanvas, c.ptAnchor, 0, 0);
            pObj->Draw(m_pCanvas, c.ptAnchor, 0, 1);  // no second copy: nothing more
            std::set<std::pair<int, int>> expected;
            for (const POINT& pt : c.drawn)
                for (int y = 0; y < 4; ++y)
                    for (int x = 1; x < 4; ++x)
                        expected.insert({pt.x + x, pt.y + y});
            std::set<std::pair<int, int>> drawn;
            for (int y = 0; y < CANVAS_H; ++y)
                for (int x = 0; x < CANVAS_W; ++x)
                    if (Pixel(x, y) != test::BACK) {
                        EXPECT_EQ(Pixel(x, y), test::WHITE);
                        drawn.insert({x, y});
                    }
            EXPECT_EQ(drawn, expected);
        }
        g_ResLoader.ReleaseAllData();
    }
}

TEST_F(AttachViewTest, CreateNeedsADelayAndASpriteAndPlaysItsSound)
{
    test::PlayedSounds sound;
    g_pSound = &sound;
    AddMagic(MAGIC, 10, "Delay = 10\nSoundID = 4321");
    AddMagic(701, 10, "Delay = 0");
    AddMagic(702, 0, "Delay = 10");  // no sprite file
    AddMagic(703, 10, "Delay = 10\nShakeID = 5");
    ASSERT_TRUE(LoadViewData());
    AttachView* pView = NewAttachView();
    EXPECT_EQ(pView->AttachMagic(MagicRecord(701)), nullptr);
    EXPECT_EQ(pView->AttachMagic(MagicRecord(702)), nullptr);
    EXPECT_TRUE(pView->GetAttachList().empty());
    Fun_ClearPlayedSound();
    ASSERT_NE(pView->AttachMagic(MagicRecord(MAGIC)), nullptr);
    EXPECT_EQ(sound.played, std::vector<int>{4321});
    // The shake tables are empty: the map is asked and shakes by nothing.
    const int nShakes = m_Items.m_nShakes;
    ASSERT_NE(pView->AttachMagic(MagicRecord(703)), nullptr);
    EXPECT_EQ(m_Items.m_nShakes, nShakes + 1);
    // Composite ids carry the magic in their high part.
    SViewMagicRecord rec = MagicRecord(MAGIC);
    rec.lMagicId = MAGIC * 100000 + 12;
    IAttachObj* pComposite = pView->AttachMagic(rec);
    ASSERT_NE(pComposite, nullptr);
    EXPECT_EQ(pComposite->GetMagicId(), MAGIC);
    // A view that goes first takes its objects with it; their timers stop.
    delete pView;
    Tick(200);
    g_pSound = GetNullSound();
}

// The creature view's own factory, which the hero and monster views keep.
class PlainView : public CCreatureView {
public:
    int32_t GetCID() override { return 4; }
};

TEST_F(AttachViewTest, CreatureViewsMakeLoopingAttachedObjects)
{
    AddMagic(MAGIC, 10, "Delay = 10\nLoopIndex = 3, 6\nLoopTime = 2");
    AddMagic(701, 10, "Delay = 0");
    ASSERT_TRUE(LoadViewData());
    PlainView view;
    EXPECT_EQ(view.AttachMagic(MagicRecord(701)), nullptr);
    EXPECT_TRUE(view.GetAttachList().empty());
    auto* pObj = dynamic_cast<CAttachObjEx*>(view.AttachMagic(MagicRecord(MAGIC)));
    ASSERT_NE(pObj, nullptr);
    EXPECT_EQ(pObj->GetOwner(), &view);
    EXPECT_EQ(pObj->GetLoopEnd(), 5);
    Tick(130);
    EXPECT_EQ(pObj->GetFrame(), 9);
    Tick(10);
    EXPECT_TRUE(view.GetAttachList().empty());
}

}  // namespace
