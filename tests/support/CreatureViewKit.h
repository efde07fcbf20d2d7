// What the creature view tests share: look types, body-part records and sprite groups written
// by our writers, and a view with a minimal action machine (the base plays no actions itself)
// whose walk state steps it every 5 ms.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "display/ActionId.h"
#include "display/AniGroup.h"
#include "display/AttachObj.h"
#include "display/CreatureView.h"
#include "display/MagicId.h"
#include "display/MapItemHost.h"
#include "display/ResLoader.h"
#include "tests/support/DisplayObjKit.h"

namespace test {

// The defaults describe a look that allows all eight directions, moves with step 4 and has no
// death effect. LoadViewData changes one field per variant, so a difference between two looks has
// a single cause.
struct LookType {
    POINT ptAnchor{10, 20};
    int32_t lHalfHeight = 30;
    int32_t lHeight = 60;
    int32_t lDeath = 0;
    float fStep = 4.0f;
    int32_t lDirs[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};

// Builds the record from a zeroed buffer of O::SIZE bytes and drops each field at its
// LookTypeOffset position; bytes no field covers stay zero.
inline std::vector<uint8_t> LookTypeBytes(const LookType& t)
{
    namespace O = LookTypeOffset;
    std::vector<uint8_t> r(O::SIZE, 0);
    // Copies with memcpy because an offset in a byte vector need not be aligned for an int. The
    // offset must leave four bytes before the end of the record.
    auto put = [&r](int at, int32_t v) { std::memcpy(&r[static_cast<size_t>(at)], &v, 4); };
    put(O::ANCHOR, t.ptAnchor.x);
    put(O::ANCHOR + 4, t.ptAnchor.y);
    put(O::HALF_HEIGHT, t.lHalfHeight);
    put(O::HEIGHT, t.lHeight);
    put(O::DEATH_EFFECT, t.lDeath);
    std::memcpy(&r[O::STEP_UNIT], &t.fStep, 4);
    for (int d = 0; d < 8; ++d)
        put(O::DIRECTIONS + 4 * d, t.lDirs[d]);
    // Sixteen different values, so a test can tell which slot was read: i = 5 puts 105 at
    // ATTACK_POINTS + 20.
    for (int i = 0; i < 16; ++i)
        put(O::ATTACK_POINTS + 4 * i, 100 + i);
    return r;
}

// Attached objects that only write down what the view does to them.
struct FakeAttach : IAttachObj {
    // The counter belongs to the creator and is written in Release, so it must still exist then.
    explicit FakeAttach(const SViewMagicRecord& rec, int* pReleased) : m_Rec(rec), m_pReleased(pReleased) {}
    virtual ~FakeAttach() = default;
    int32_t GetDrawOrder(int32_t) override { return 1; }
    void SetState(int32_t lState) override { m_lState = lState; }
    int32_t GetMagicId() override { return m_Rec.lMagicId; }
    int32_t GetFrame() override { return m_lFrame; }
    void Draw(ICanvas*, const POINT&, int32_t, int32_t) override {}
    void Release() override
    {
        // Counted before the delete, as m_pReleased is a member of the object that goes away. The
        // caller's pointer is dead after this call.
        ++*m_pReleased;
        delete this;
    }
    int32_t GetOwnerId() override { return m_Rec.lOwnerId; }
    int32_t GetState() override { return m_lState; }
    int32_t GetCopyCount() override { return 1; }

    SViewMagicRecord m_Rec;
    int* m_pReleased;
    int32_t m_lState = ATTACH_STATE_INTRO;
    int32_t m_lFrame = 0;
};

// Keeps one current action in m_lState. StartAction replaces it and, for the two walk actions,
// arms the timer whose ticks OnTimer turns into MoveStep calls; the counters and m_LastParam let a
// test see what the base class asked for.
class TestView : public CCreatureView {
public:
    // Both look type fields are set before LoadLookTypeData. Virtual calls made from this body
    // reach TestView's overrides even while a CreatureTestView is being built.
    explicit TestView(int32_t lLookType = 0, int32_t lCID = 5) : m_lCID(lCID)
    {
        m_Frame.lLookType = lLookType;
        m_lBaseLookType = lLookType;
        LoadLookTypeData();
        StartIdle();
    }

    int32_t GetCID() override { return m_lCID; }

    // The hero view's body-part commands, on the base's part setters.
    int32_t CmdSetBodyPart(intptr_t lPart, intptr_t lId) override
    {
        return SetPartRes(static_cast<int32_t>(lPart), static_cast<int32_t>(lId)) ? 1 : 0;
    }
    int32_t CmdSetDefaultBodyPart(intptr_t lPart, intptr_t lId) override
    {
        return SetPartDefRes(static_cast<int32_t>(lPart), static_cast<int32_t>(lId)) ? 1 : 0;
    }
    int32_t CmdSetBodyPartParam(intptr_t lPart, intptr_t lNum) override
    {
        return SetPartPal(static_cast<int32_t>(lPart), static_cast<int32_t>(lNum)) ? 1 : 0;
    }
    int32_t CmdSetBodyPartAlpha(intptr_t lPart, intptr_t lAlpha) override
    {
        return SetPartAlpha(static_cast<int32_t>(lPart), static_cast<int32_t>(lAlpha)) ? 1 : 0;
    }

    void StartAction(int32_t lAction, const SActParam* pParam) override
    {
        // An action out of range changes nothing: the current action, its timer and m_nStarts stay
        // as they were.
        if (lAction < 0 || lAction >= VIEW_ACTIONS)
            return;
        ++m_nStarts;
        m_lState = lAction;
        m_Frame.lAction = lAction;
        m_Frame.lFrame = 0;
        // A null parameter stores a fresh default, so values from an earlier start are not left
        // behind for a test to read.
        m_LastParam = pParam ? *pParam : MakeActParam();
        UpdateFrameCount();
        // Removed whatever the new action is, so leaving a walk ends its steps; the branch below
        // arms the timer again for a new walk.
        RemoveViewTimer(TIMER_STATE_WALK);
        if (lAction == ToInt(ActionId::Walk) || lAction == ToInt(ActionId::WalkPosture)) {
            // The walk is prepared before its timer is added, so the first MoveStep has a move to
            // work on.
            PrepareWalk();
            AddViewTimer(TIMER_STATE_WALK, TICK_MS, "TestView::StartAction");
        }
    }
    bool IsInAction(int32_t lAction) override { return m_lState == lAction; }
    // Passes no parameter, so m_LastParam falls back to the default. While m_lState is still -1,
    // the range check in StartAction makes this do nothing.
    void RestartAction() override { StartAction(m_lState, nullptr); }
    void OnMoveDelayChanged(int32_t lDelay) override { m_lDelaySeen = lDelay; }

    void OnTimer(int nTimerId) override
    {
        // The step is the same TICK_MS the timer was added with, so the time walked matches the
        // time passed. The base handler still gets every timer, this one included.
        if (nTimerId == TIMER_STATE_WALK)
            MoveStep(TICK_MS);
        CCreatureView::OnTimer(nTimerId);
    }

    // Each object gets the address of the same counter, so m_nReleased adds up the releases of all
    // objects this view created.
    IAttachObj* CreateAttachObj(const SViewMagicRecord& rec) override { return new FakeAttach(rec, &m_nReleased); }

    const CColor16* Bright(int32_t lPart, int32_t lLevel) { return m_Palette[lPart].GetBrightPalette(m_lPalMode, lLevel); }
    const CColor16* Plain(int32_t lPart) { return m_Palette[lPart].GetPalette(m_lPalMode); }
    int32_t ColorCount(int32_t lPart) const { return m_Palette[lPart].GetColorCount(); }
    int32_t MoveElapsed() const { return m_lMoveElapsed; }
    const POINT& MoveOrigin() const { return m_ptMoveOrigin; }
    void SetFrame(int32_t lFrame) { m_Frame.lFrame = lFrame; }
    // The mask wraps the index into 0 to 7: index 9 writes slot 1.
    void SetAttPt(int32_t lIndex, POINT pt) { m_ptAttPt[lIndex & 7] = pt; }
    int32_t PartRes(int32_t lPart) const { return m_lPartRes[lPart]; }
    // The look's loaded parts at their frame, for tests that need a view that shows.
    void DrawLookParts(ICanvas* pCanvas, const POINT& ptScreen, int32_t lFlags)
    {
        // Parts are drawn in index order, so a later part covers an earlier one where they
        // overlap.
        for (int32_t i = 0; i < VIEW_PARTS; ++i) {
            CAniGroup* pGroup = GetLoadedPart(i);
            const int32_t lGroup = GetFrameGroup(i);
            if (!pGroup || lGroup == -1)
                continue;
            int32_t ox = 0, oy = 0;
            pGroup->GetFrameOffset(lGroup, m_Frame.lFrame, ox, oy);
            // The anchor is taken off the screen point and the frame's own offset added: at (100,
            // 100) with anchor (10, 20) and offset (3, 1), the part is drawn at (93, 81).
            pGroup->Draw(pCanvas, ptScreen.x - m_ptAnchor.x + ox, ptScreen.y - m_ptAnchor.y + oy, lGroup,
                         m_Frame.lFrame, lFlags, GetPartAlpha(i), GetPartPalette(i), nullptr);
        }
    }

    int32_t m_lCID;
    int32_t m_lState = -1;
    int m_nStarts = 0;
    int32_t m_lDelaySeen = 0;
    int m_nReleased = 0;
    SActParam m_LastParam = MakeActParam();
};

// Remembers the last item filed, so a test can reach what a view put on the map.
class ItemMap : public RecordingMap {
public:
    bool AddItem(const POINT& ptTile, CMapItem* pItem) override
    {
        // Stored before the base call, because that call runs the item's OnEnterViewport. The
        // pointer is not owned and removal does not clear it, so use it only while the item lives.
        m_pLast = pItem;
        return RecordingMap::AddItem(ptTile, pItem);
    }
    bool MoveItem(const POINT& ptFrom, const POINT& ptTo, CMapItem* pItem) override
    {
        ++m_nMoves;
        return RecordingMap::MoveItem(ptFrom, ptTo, pItem);
    }
    CMapItem* m_pLast = nullptr;
    int m_nMoves = 0;
};

class CreatureViewTest : public DisplayObjTest {
protected:
    // Body-part resources of the tests.
    static constexpr int32_t BODY = 501;     // actions 0 and 4, small frames
    static constexpr int32_t BIG = 502;      // action 0 only, 200 x 200 frames
    static constexpr int32_t NO_FILE = 503;  // a record without a sprite group
    static constexpr int32_t SHIFTED = 504;  // like BODY with one palette shift

    void SetUp() override
    {
        DisplayObjTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure())
            return;
        g_pFileSystem[FS_VTHING] = &m_ThingFs;
        // Must follow the base SetUp, which saves the previous host for TearDown and installs
        // m_Map; set earlier, m_Items would be saved as the old host and then replaced.
        g_pMapItemHost = &m_Items;
    }

    // Frame f of group g: 8 x 12 of colour index 2 + f, with its drawing offset (g, 1).
    static std::vector<std::vector<tools::SpriteFrame>> Groups(int nActions, int nFrames, int w, int h)
    {
        // Eight groups per action, one for each direction: group 10 is direction 2 of the second
        // action, and its frames carry the offset (2, 1).
        std::vector<std::vector<tools::SpriteFrame>> groups(static_cast<size_t>(nActions) * 8);
        for (size_t g = 0; g < groups.size(); ++g)
            for (int f = 0; f < nFrames + static_cast<int>(g / 8); ++f)
                groups[g].push_back(MakeFrame(w, h, static_cast<uint8_t>(2 + f), static_cast<int>(g % 8), 1));
        return groups;
    }

    void AddPart(int32_t lId, std::initializer_list<int> actions, int nFrames, int w, int h, bool bFile = true,
                 std::vector<int32_t> shift = {})
    {
        // The record starts with one flag byte per action, so each listed action must be below
        // CREATURE_ACTIONS.
        std::vector<uint8_t> rec(CREATURE_ACTIONS, 0);
        for (int a : actions)
            rec[static_cast<size_t>(a)] = 1;
        // Shifts follow the flags as four bytes each, lowest first: 360 becomes 104, 1, 0, 0. An
        // empty list adds nothing.
        for (int32_t v : shift)
            for (int i = 0; i < 4; ++i)
                rec.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        // Filed before the bFile check, which is how NO_FILE gets a record with no sprite file
        // behind it.
        m_PartRecs.push_back({static_cast<uint32_t>(lId), rec, {}});
        if (!bFile)
            return;
        const std::vector<uint16_t> pal = MakePalette(64);
        // The file holds groups for the listed actions only, packed together: {0, 4} gives 16
        // groups, not 40.
        m_ThingFs.Add(std::to_string(lId) + ".msp",
                      tools::WriteAniGroupFile(Groups(static_cast<int>(actions.size()), nFrames, w, h), pal.data(), 64));
    }

    // The usual data: look types 0 (all directions, step 4, death effect 1), 1 (only 2 and 6),
    // 2 (step 0), 3 (no death effect); the parts above; the death magic.
    bool LoadViewData()
    {
        LookType t0;
        t0.lDeath = 1;
        LookType t1;
        for (int d = 0; d < 8; ++d)
            t1.lDirs[d] = d == 2 || d == 6;
        LookType t2;
        t2.fStep = 0.0f;
        LookType t3;
        m_Types = {t0, t1, t2, t3};
        AddPart(BODY, {0, 4}, 3, 8, 12);
        AddPart(BIG, {0}, 1, 200, 200);
        AddPart(NO_FILE, {0, 4}, 1, 8, 8, false);
        AddPart(SHIFTED, {0, 4}, 3, 8, 12, true, {10, 0, 0, 0, 0, 360});
        AddMagic(92001, 2, "Delay = 10");
        AddMagic(600, 2, "Delay = 10");
        AddMagic(ToInt(MagicId::Flight), 2, "Delay = 10");
        // Comes after the AddMagic calls, whose text it writes out, and before the two table
        // writes below, since it writes nearly empty tables under the same names.
        if (!WriteData())
            return false;
        std::vector<kx::SResTableItem> types;
        // The id is the list's size before the push, so looks are numbered 0 to 3 in the order of
        // m_Types.
        for (const LookType& t : m_Types)
            types.push_back({static_cast<uint32_t>(types.size()), LookTypeBytes(t), {}});
        // Record 0 carries the look types as its child list; the looks a test put in m_Looks
        // follow it, so they must be there before LoadViewData runs.
        std::vector<kx::SResTableItem> creatures{{0, {}, {{0, {}, types}}}};
        creatures.insert(creatures.end(), m_Looks.begin(), m_Looks.end());
        m_dir.Write("Script/Creature.rcf", Str(kx::WriteResTable(creatures)));
        m_dir.Write("Script/BodyPart.rcf", Str(kx::WriteResTable(m_PartRecs)));
        // Loaded last, once the real tables have replaced the placeholders.
        return g_ResLoader.LoadAllData();
    }

    // A view on the map at tile (10, 10) with its body loaded.
    TestView* NewView(int32_t lLookType = 0, int32_t lCID = 5, int32_t lBody = BODY)
    {
        TestView* pView = new TestView(lLookType, lCID);
        // The body is set before the view joins the map, so it is already there when the map tells
        // the view it has entered the viewport.
        pView->OnCommand(ViewCmd::SetDefaultBodyPart, 3, lBody);
        pView->AddToMap(POINT{10, 10});
        return pView;
    }

    static int32_t Cmd(CCreatureView& view, ViewCmdId eCmd, intptr_t a = 0, intptr_t b = 0)
    {
        return view.OnCommand(eCmd, a, b);
    }
    // A number no command has.
    static int32_t Cmd(CCreatureView& view, int32_t lCmd, intptr_t a = 0, intptr_t b = 0)
    {
        return view.OnCommand(lCmd, a, b);
    }
    static intptr_t Ptr(const void* p) { return reinterpret_cast<intptr_t>(p); }

    // Ticks of 5 ms.
    void Ticks(int n)
    {
        // Separate ticks rather than one long one, so both time axes are checked at every 5 ms:
        // Ticks(4) passes 20 ms in four checks.
        for (int i = 0; i < n; ++i)
            Tick(5);
    }

    ItemMap m_Items;
    tools::MemFileSystem m_ThingFs;
    // AddPart appends here and LoadViewData writes the whole list, so a test's extra parts must be
    // added before that call.
    std::vector<kx::SResTableItem> m_PartRecs;
    std::vector<LookType> m_Types;
    // Looks of Creature.rcf besides the look types: the look type, then each part's record.
    std::vector<kx::SResTableItem> m_Looks;
};

}  // namespace test
