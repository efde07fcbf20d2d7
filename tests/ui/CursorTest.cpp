/*
 * Tests how mouse cursors are built from window script text, how the desktop switches and
 * positions them, and where each one ends up being shown. A test usually has script text parsed
 * into cursor objects, hands them to the desktop, moves the mouse or ticks the timer, and then
 * looks at the result. There are three places to look: canvas pixels for software drawing, the
 * recording canvas manager for the hardware cursor, and the Windows pointer when the soft cursor
 * is off. The fixture swaps the recorder into the global canvas manager after the UI has started
 * and must put the real one back before the UI stops.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kxengine/ResScript.h"
#include "platform/win/WinApi.h"
#include "tests/support/UiKit.h"
#include "ui/Cursor.h"
#include "ui/Desktop.h"
#include "ui/WndSysHelper.h"

namespace test {
namespace {

// The two colours differ so that a pixel tells whether a cursor's own picture or a carried item
// was drawn there.
constexpr uint16_t CURSOR_COLOUR = 0xFFE0;
constexpr uint16_t ITEM_COLOUR = 0x001F;

// The engine's canvas manager, remembering what the hardware cursor was last told.
class CRecordingCanvasMgr : public ICanvasMgr {
public:
    explicit CRecordingCanvasMgr(ICanvasMgr* pReal) : m_pReal(pReal) {}
    ICanvas* CreateICanvas() override { return m_pReal->CreateICanvas(); }
    IBitmap* CreateIBitmap() override { return m_pReal->CreateIBitmap(); }
    ITTFont* CreateITTFont() override { return m_pReal->CreateITTFont(); }
    IBitmap* CreateAlphaBitmap() override { return m_pReal->CreateAlphaBitmap(); }
    IBitmap* CreatePalBitmap() override { return m_pReal->CreatePalBitmap(); }
    bool InitRender(HWND hWnd, int w, int h, int nMode) override { return m_pReal->InitRender(hWnd, w, h, nMode); }
    void SetScreenMode(int bWindowed, int w, int h) override { m_pReal->SetScreenMode(bWindowed, w, h); }
    // This call is not passed on to the real manager, unlike the others. The last values stay
    // until the next call, so a test that loops over cases sees the state left by the case before.
    void SetHWCursor(IBitmap* pImage, int bOn, int x, int y) override
    {
        m_pHWImage = pImage;
        m_bHWOn = bOn;
        m_ptHWHot = POINT{x, y};
        ++m_nHWCalls;
    }
    void OnSetCursor() override { m_pReal->OnSetCursor(); }

    // Not owned. TearDown reads it to restore the global pointer.
    ICanvasMgr* m_pReal;
    // Kept only to compare addresses; no reference is taken.
    IBitmap* m_pHWImage = nullptr;
    int m_bHWOn = 0;
    POINT m_ptHWHot{0, 0};
    int m_nHWCalls = 0;
};

class CursorTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(200, 120));
        // The wrapper takes whatever manager is current, so this has to follow StartUi and come
        // before the assignment that replaces the global.
        m_recorder = std::make_unique<CRecordingCanvasMgr>(g_pCanvasMgr);
        g_pCanvasMgr = m_recorder.get();
        // The sizes matter to the tests: Arrow is exactly 32 x 32, Hand is too tall at 48, Strip
        // holds four frames of 32, and Big is wider and taller than a cursor.
        AddPicture("Cursor\\Arrow.bmp", 32, 32, CURSOR_COLOUR);
        AddPicture("Cursor\\Hand.bmp", 32, 48, CURSOR_COLOUR);
        AddPicture("Cursor\\Strip.bmp", 128, 32, CURSOR_COLOUR);
        AddPicture("Item\\Big.bmp", 40, 40, ITEM_COLOUR);
        AddPicture("Item\\Small.bmp", 32, 32, ITEM_COLOUR);
    }
    void TearDown() override
    {
        if (XCursor* pCursor = m_pDesktop->GetCurCursor()) {
            pCursor->SetItemPicture(nullptr);
            pCursor->SetSoftCursor(0);
        }
        // The recorder lives until the fixture is destroyed, which is after TearDown, so the
        // global must stop pointing at it here.
        g_pCanvasMgr = m_recorder->m_pReal;
        StopUi();
    }

    // Cursors from a window script's "CursorType" entries.
    std::vector<XCursor*> Build(const std::string& strEntries)
    {
        const std::string strText = "CursorType {\n" + strEntries + "}\n";
        // Each call replaces the previous script and frees its tree, so node pointers from an
        // earlier Build must not be kept. A parse failure or a missing "CursorType" gives an empty
        // vector, while an entry that yields no cursor stays in its place as null.
        m_script.reset(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        std::vector<XCursor*> cursors;
        if (!m_script)
            return cursors;
        IResNode* pList = m_script->GetRoot()->FindChild("CursorType");
        for (int i = 0; pList && i < pList->GetChildCount(); ++i)
            cursors.push_back(XCursor::CreateFromNode(pList->GetChild(i)));
        return cursors;
    }
    // The four system-pointer cursors, the arrow pointing with (1, 1) and the hand with (8, 2).
    void UseFour()
    {
        // The order fixes the indices 0 to 3 that the tests select by. A failed assertion leaves
        // only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        std::vector<XCursor*> cursors = Build(
            "A {\n src = \"Cursor\\Arrow.bmp\"\n hot = 1, 1\n frames = 1\n}\n"
            "B {\n src = \"Cursor\\Hand.bmp\"\n hot = 8, 2\n frames = 1\n}\n"
            "C {\n src = \"Cursor\\Arrow.bmp\"\n frames = 1\n}\n"
            "D {\n src = \"Cursor\\Arrow.bmp\"\n frames = 1\n}\n");
        ASSERT_EQ(cursors.size(), 4u);
        for (XCursor* pCursor : cursors)
            ASSERT_NE(pCursor, nullptr);
        m_pDesktop->SetCursors(cursors);
    }
    bool Drawn(int x, int y) { return Pixel(x, y) != BACK; }

    std::unique_ptr<CRecordingCanvasMgr> m_recorder;
    std::unique_ptr<kx::CResScript> m_script;
};

TEST_F(CursorTest, AScriptEntryGivesItsRectangleFromFramesAndHotSpot)
{
    struct Case {
        const char* szEntry;
        bool bMade;
        RECT rc;
        POINT ptHot;
    };
    // A new cursor's rectangle starts at the hot spot itself: 128 / 4 gives a 32 wide frame, so
    // hot 3, 4 yields 3, 4, 35, 36. A negative frame count acts as one frame, and a hot spot with
    // a single number counts as none.
    const Case cases[] = {
        {"A {\n src = \"Cursor\\Strip.bmp\"\n hot = 3, 4\n frames = 4\n}\n", true, {3, 4, 35, 36}, {3, 4}},
        // Without "frames" the strip is one frame; without "hot" the cursor points with its corner.
        {"A {\n src = \"Cursor\\Strip.bmp\"\n}\n", true, {0, 0, 128, 32}, {0, 0}},
        {"A {\n src = \"Cursor\\Strip.bmp\"\n frames = -3\n hot = 5\n}\n", true, {0, 0, 128, 32}, {0, 0}},
        // A hot spot past any mouse position is held at the edge of that range.
        {"A {\n src = \"Cursor\\Strip.bmp\"\n hot = 2000000000, -2000000000\n frames = 4\n}\n", true,
         {32767, -32767, 32767 + 32, -32767 + 32}, {32767, -32767}},
        {"A {\n src = \"Cursor\\None.bmp\"\n frames = 1\n}\n", false, {}, {}},
        {"A {\n frames = 1\n}\n", false, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<XCursor*> cursors = Build(c.szEntry);
        ASSERT_EQ(cursors.size(), 1u) << c.szEntry;
        XCursor* pCursor = cursors[0];
        ASSERT_EQ(pCursor != nullptr, c.bMade) << c.szEntry;
        if (!pCursor)
            continue;
        RECT rc;
        pCursor->GetRect(&rc);
        EXPECT_TRUE(EqualRect(&rc, &c.rc)) << c.szEntry << rc.left << "," << rc.top << "," << rc.right;
        EXPECT_EQ(pCursor->GetHotSpot().x, c.ptHot.x) << c.szEntry;
        EXPECT_EQ(pCursor->GetHotSpot().y, c.ptHot.y) << c.szEntry;
        // These cursors are never given to a desktop, so the test releases them itself.
        pCursor->Release();
    }
}

TEST_F(CursorTest, SwitchingCursorsKeepsThePointingPosition)
{
    ASSERT_NO_FATAL_FAILURE(UseFour());
    m_pDesktop->SetSoftCursor(1);
    Move(50, 60);
    POINT pt;
    m_pDesktop->GetCurCursor()->GetPos(&pt);
    EXPECT_EQ(pt.x, 50);
    EXPECT_EQ(pt.y, 60);

    // The mouse moved while the arrow was current, so the hand can only know (50, 60) if the
    // switch carries the position over.
    EXPECT_EQ(m_pDesktop->SwitchCursor(1), 0);
    XCursor* pHand = m_pDesktop->GetCurCursor();
    ASSERT_EQ(pHand, m_pDesktop->GetCursor(1));
    pHand->GetPos(&pt);
    EXPECT_EQ(pt.x, 50);
    EXPECT_EQ(pt.y, 60);
    RECT rc;
    pHand->GetRect(&rc);
    // Once placed, the rectangle is the position less the hot spot: 50 - 8 = 42 and 60 - 2 = 58.
    EXPECT_EQ(rc.left, 42);
    EXPECT_EQ(rc.top, 58);

    // Window message 1177 does the same; an index past the cursors changes nothing.
    Send(WM_USER + 153, 0, 0);
    EXPECT_EQ(m_pDesktop->GetCursorIndex(), 0);
    EXPECT_EQ(m_pDesktop->SetCursorIndex(7), 0);
    EXPECT_EQ(m_pDesktop->GetCursorIndex(), 0);
    EXPECT_EQ(m_pDesktop->GetCursor(7), m_pDesktop->GetCursor(0));
}

TEST_F(CursorTest, OnlyA32By32PictureGoesToTheHardwareCursor)
{
    struct Case {
        const char* szImage;
        int bAllowed;
        bool bHardware;
    };
    const Case cases[] = {
        {"Cursor\\Arrow.bmp", 1, true},
        {"Cursor\\Arrow.bmp", 0, false},
        {"Cursor\\Hand.bmp", 1, false},
        {"Cursor\\Hand.bmp", 0, false},
    };
    for (const Case& c : cases) {
        std::vector<XCursor*> cursors = Build(std::string("A {\n src = \"") + c.szImage + "\"\n hot = 2, 3\n frames = 1\n}\n");
        ASSERT_NE(cursors[0], nullptr);
        m_pDesktop->SetCursors(cursors);
        XCursor* pCursor = m_pDesktop->GetCurCursor();
        pCursor->SetSoftCursor(1);
        pCursor->SetHWAllowed(c.bAllowed);
        // With hot spot (2, 3) the picture starts at (18, 17), so the pixel tested at (20, 20)
        // lies inside it.
        pCursor->SetPos(20, 20);
        ClearCanvas();
        pCursor->Draw(m_pCanvas);
        // The first case leaves the recorder on, so the second passes only if the hardware cursor
        // has been switched off again since.
        EXPECT_EQ(m_recorder->m_bHWOn, c.bHardware ? 1 : 0) << c.szImage << c.bAllowed;
        EXPECT_EQ(Drawn(20, 20), !c.bHardware) << c.szImage << c.bAllowed;
        if (c.bHardware) {
            EXPECT_EQ(m_recorder->m_pHWImage, pCursor->GetImage());
            EXPECT_EQ(m_recorder->m_ptHWHot.x, 2);
            EXPECT_EQ(m_recorder->m_ptHWHot.y, 3);
        }
        pCursor->SetSoftCursor(0);
    }
}

TEST_F(CursorTest, AStripShowsItsFramesInTurnOnTheTimer)
{
    std::vector<XCursor*> cursors =
        Build("A {\n src = \"Cursor\\Strip.bmp\"\n animate = 1\n interval = 120\n frames = 4\n}\n");
    ASSERT_NE(cursors[0], nullptr);
    m_pDesktop->SetCursors(cursors);
    XCursor* pCursor = m_pDesktop->GetCurCursor();
    m_pDesktop->SetSoftCursor(1);
    // The first reading is taken before any tick. Each tick equals the interval and advances one
    // 32 pixel frame, and the fourth wraps from 96 to 0.
    std::vector<int> frameX{pCursor->GetFrameX()};
    for (int i = 0; i < 4; ++i) {
        Tick(120);
        frameX.push_back(pCursor->GetFrameX());
    }
    EXPECT_EQ(frameX, (std::vector<int>{0, 32, 64, 96, 0}));

    // Off, the strip stands still and nothing is drawn.
    m_pDesktop->SetSoftCursor(0);
    Tick(120);
    // A strip still running would now be at 32.
    EXPECT_EQ(pCursor->GetFrameX(), 0);
    pCursor->Draw(m_pCanvas);
    EXPECT_TRUE(CanvasUntouched());
}

TEST_F(CursorTest, WithTheSoftCursorOffTheSystemPointerFollowsTheIndex)
{
    ASSERT_NO_FATAL_FAILURE(UseFour());
    m_pDesktop->SetSoftCursor(1);
    EXPECT_EQ(GetCursor(), nullptr);
    m_pDesktop->SetSoftCursor(0);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    const LPCSTR aExpected[] = {IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_SIZENS};
    // Index 0 is already current, so starting at 1 and ending at 0 makes every step a real change.
    for (int i : {1, 2, 3, 0}) {
        m_pDesktop->SetCursorIndex(i);
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, aExpected[i])) << i;
        // Guards against both handles being null, which the comparison above would accept.
        EXPECT_NE(GetCursor(), nullptr);
    }
    m_pDesktop->GetCurCursor()->Draw(m_pCanvas);
    EXPECT_TRUE(CanvasUntouched());
}

TEST_F(CursorTest, ACarriedPictureShowsWholeCentredOnTheHotSpot)
{
    ASSERT_NO_FATAL_FAILURE(UseFour());
    m_pDesktop->SetSoftCursor(1);
    XCursor* pCursor = m_pDesktop->GetCurCursor();
    // Keeps the picture off the hardware cursor so that it lands on the canvas, where pixels can
    // be read.
    pCursor->SetHWAllowed(0);
    Move(100, 60);
    IBitmap* pBig = CImageLoader::Get()->Load("Item\\Big.bmp");
    pCursor->SetItemPicture(pBig);
    pCursor->Draw(m_pCanvas);
    // 40 x 40 around (100, 60): it reaches past the cursor's own 32 x 32 on every side.
    EXPECT_EQ(Pixel(80, 40), ITEM_COLOUR);
    EXPECT_EQ(Pixel(119, 79), ITEM_COLOUR);
    EXPECT_EQ(Pixel(79, 40), BACK);
    // With hot spot (1, 1) the arrow would cover 99 to 130 across and 59 to 90 down, which
    // includes this pixel. Finding background here shows that the carried picture replaces the
    // cursor's own.
    EXPECT_EQ(Pixel(120, 79), BACK);

    // A 32 x 32 carried picture goes to the hardware cursor when that is allowed.
    ClearCanvas();
    pCursor->SetHWAllowed(1);
    IBitmap* pSmall = CImageLoader::Get()->Load("Item\\Small.bmp");
    pCursor->SetItemPicture(pSmall);
    pCursor->Draw(m_pCanvas);
    // The arrow is 32 x 32 too, so the address is what shows that the item was sent.
    EXPECT_EQ(m_recorder->m_pHWImage, pSmall);
    EXPECT_TRUE(CanvasUntouched());
    pCursor->SetItemPicture(nullptr);
}

TEST_F(CursorTest, AWindowScriptWithoutCursorsGivesNoDesktop)
{
    struct Case {
        const char* szText;
        bool bDesktop;
    };
    const Case cases[] = {
        {"WndSysConfig {\n}\n", false},
        {"CursorType {\n}\n", false},
        {"CursorType {\n A {\n src = \"Cursor\\Arrow.bmp\"\n }\n}\n", true},
    };
    for (const Case& c : cases) {
        const std::string strText = c.szText;
        std::unique_ptr<kx::CResScript> pScript(
            kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        // The text must parse in every case, so that a null desktop below comes from Init and not
        // from a bad script.
        ASSERT_NE(pScript, nullptr) << c.szText;
        XDesktop* pDesktop = CWndSysHelper::Init(nullptr, m_pCanvas, m_pAxis, &m_fs, pScript->GetRoot(), &m_log,
                                                 g_pCanvasMgr, nullptr);
        EXPECT_EQ(pDesktop != nullptr, c.bDesktop) << c.szText;
    }
}

}  // namespace
}  // namespace test
