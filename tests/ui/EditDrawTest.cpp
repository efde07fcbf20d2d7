/*
 * Paints edits onto a small canvas and compares single pixels or whole areas with what the skin,
 * text, selection, caret and candidate list should leave there. EditDrawTest adds a real
 * monospaced font to the edit fixture, so positions are worked out from measured text widths
 * instead of being written down. EditPlatformTest adds a platform window on top, so SDL events can
 * be translated into messages and fed to the desktop. The tests rely on a freshly made edit taking
 * the focus, which is also how they take it away from an earlier one. The canvas keeps what was
 * drawn, so it is cleared before each picture that is measured.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ime/ImeState.h"
#include "platform/kxengine/ResScript.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WindowRecord.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/FileRead.h"
#include "tests/support/SamplePacks.h"
#include "tests/support/TestEnv.h"
#include "tests/support/EditKit.h"
#include "ui/Cursor.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"

namespace test {
namespace {

// Colours are 16-bit with 5 bits red, 6 green and 5 blue. The half-bright ones set just the top
// bit of a channel, as in GREY: 0x8000 + 0x0400 + 0x0010 = 0x8410.
constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t YELLOW = 0xFFE0;
constexpr uint16_t CYAN = 0x07FF;
constexpr uint16_t GREY = 0x8410;
constexpr uint16_t ORANGE = 0xFC00;
constexpr uint16_t OLIVE = 0x8400;
constexpr uint16_t NAVY = 0x0010;

class EditDrawTest : public EditTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditTest::SetUp());
        // The bytes are kept in a member, so they stay valid for as long as the font made from
        // them.
        m_face = test::ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
        ASSERT_FALSE(m_face.empty());
        m_pFont = g_pCanvasMgr->CreateITTFont();
        ASSERT_TRUE(m_pFont->Create(m_face.data(), static_cast<int>(m_face.size()), 12, 0, 128));
        m_pDesktop->SetDefaultFont(m_pFont);
    }
    void TearDown() override
    {
        for (IBitmap* p : m_bitmaps)
            p->Release();
        EditTest::TearDown();
        m_pFont->Release();
    }
    // Uses the fixture's font, so a test can measure with m_pFont exactly what the edit draws.
    XEdit* MakeDrawn(const EditSetup& s, RECT rc) { return Make(s, rc, m_pFont); }

    // A 12 x 12 skin picture: 4-px corners and edges around a 4-px centre, each its own colour.
    IBitmap* SkinPicture()
    {
        // A new picture on each call. The fixture holds the reference and releases it in TearDown,
        // so the tests must not.
        IBitmap* p = g_pCanvasMgr->CreateIBitmap();
        EXPECT_TRUE(p->Create(12, 12));
        const uint16_t grid[3][3] = {{RED, CYAN, GREEN}, {ORANGE, GREY, OLIVE}, {BLUE, NAVY, YELLOW}};
        for (int gy = 0; gy < 3; ++gy)
            for (int gx = 0; gx < 3; ++gx) {
                const RECT rc{gx * 4, gy * 4, gx * 4 + 4, gy * 4 + 4};
                p->Fill(grid[gy][gx], &rc);
            }
        m_bitmaps.push_back(p);
        return p;
    }
    // What lies in the rectangle, row by row.
    std::vector<uint16_t> Pixels(const RECT& rc)
    {
        // The right and bottom edges are left out, as in RECT, so two areas of equal size give
        // lists that can be compared directly.
        std::vector<uint16_t> v;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                v.push_back(Pixel(x, y));
        return v;
    }

    std::vector<uint8_t> m_face;
    ITTFont* m_pFont = nullptr;
    std::vector<IBitmap*> m_bitmaps;
};

// The nine pieces in the order corners, edges, centre of the grid above.
constexpr int SKIN[EDIT_SKIN_INTS] = {0, 0, 4, 4, 4, 0, 4, 4, 8, 0, 4, 4, 0, 4, 4, 4, 8, 4, 4, 4,
                                      0, 8, 4, 4, 4, 8, 4, 4, 8, 8, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

TEST_F(EditDrawTest, TheSkinLaysItsNinePiecesOutOverTheEdit)
{
    struct Probe {
        int x, y;
        uint16_t wColour;
    };
    struct Case {
        const char* szName;
        // A skin is a row of four-number groups: x, y, width and height of a piece in the picture.
        // Index 20 starts the sixth group, {0, 8, 4, 4}, the bottom-left corner, so entries 22 and
        // 23 are its width and height.
        int nEmptyPiece;  // first int of a piece made 0 wide, or -1
        int nAlpha;
        std::vector<Probe> probes;
    };
    // The edit is (20, 20)-(60, 44): corners at its four corners, edges between, centre inside.
    const Case cases[] = {
        {"whole", -1, 256,
         {{20, 20, RED}, {59, 20, GREEN}, {20, 43, BLUE}, {59, 43, YELLOW}, {40, 21, CYAN}, {21, 30, ORANGE},
          {58, 30, OLIVE}, {40, 42, NAVY}, {40, 30, GREY}, {24, 24, GREY}, {55, 39, GREY}}},
        // Without its bottom-left corner the left edge runs down to the bottom; the bottom-right stays.
        {"no bottom-left", 20, 256, {{59, 43, YELLOW}, {20, 42, ORANGE}, {40, 42, NAVY}}},
        {"alpha 0", -1, 0, {{20, 20, BACK}, {59, 43, BACK}, {40, 30, BACK}}},
    };
    for (const Case& c : cases) {
        ClearCanvas();
        XEdit* pEdit = MakeDrawn(EditSetup{}, RECT{20, 20, 60, 44});
        int skin[EDIT_SKIN_INTS];
        // Works on a copy, since SKIN is shared by the tests and must stay whole.
        std::memcpy(skin, SKIN, sizeof(skin));
        if (c.nEmptyPiece >= 0) {
            skin[c.nEmptyPiece + 2] = 0;
            skin[c.nEmptyPiece + 3] = 0;
        }
        ASSERT_EQ(pEdit->SetSkin(skin, EDIT_SKIN_INTS), 1);
        pEdit->SetBackImage(SkinPicture());
        // 256 is fully opaque and 0 draws nothing at all, not even the corners.
        pEdit->SetAlpha(c.nAlpha);
        pEdit->DrawBackground(m_pCanvas, RECT{0, 0, 320, 200});
        for (const Probe& p : c.probes)
            EXPECT_EQ(Pixel(p.x, p.y), p.wColour) << c.szName << " at " << p.x << "," << p.y;
        if (c.nAlpha == 0) {
            EXPECT_TRUE(CanvasUntouched());
        }
        // Nothing outside the edit, and only inside the clip.
        EXPECT_EQ(Pixel(19, 30), BACK) << c.szName;
        EXPECT_EQ(Pixel(60, 30), BACK) << c.szName;
        pEdit->Release();
    }
    ClearCanvas();
    XEdit* pClipped = MakeDrawn(EditSetup{}, RECT{20, 20, 60, 44});
    pClipped->SetSkin(SKIN, EDIT_SKIN_INTS);
    pClipped->SetBackImage(SkinPicture());
    // The clip lies wholly inside the centre piece. Its first pixel (30, 25) is painted, while
    // (29, 25) belongs to the edit but not to the clip and must stay untouched.
    pClipped->DrawBackground(m_pCanvas, RECT{30, 25, 50, 35});
    EXPECT_EQ(Pixel(30, 25), GREY);
    EXPECT_EQ(Pixel(29, 25), BACK);
    EXPECT_EQ(Pixel(20, 20), BACK);
}

TEST_F(EditDrawTest, ASkinOrAnEditAtTheEndsOfIntDrawsOnlyWhereTheEditIs)
{
    struct Probe {
        int x, y;
        uint16_t wColour;
    };
    struct Case {
        const char* szName;
        RECT rc;
        // An index into the same four-number groups: 2 is the width of the top-left corner, 16 the
        // x of the right edge, 36 and 38 the x and width of the last group.
        int nNumber;  // a skin number set to nValue, or -1
        int nValue;
        std::vector<Probe> probes;
    };
    const RECT rcSmall{20, 20, 60, 44};
    const Case cases[] = {
        // Pieces keep to the edit: whatever lies outside it is the background.
        {"a corner wider than int", rcSmall, 2, INT_MAX, {{19, 22, BACK}, {60, 22, BACK}}},
        {"a centre from the start of int", rcSmall, 36, INT_MIN, {{19, 30, BACK}, {40, 19, BACK}}},
        {"a centre growing by all of int", rcSmall, 38, INT_MAX, {{60, 30, BACK}, {59, 43, YELLOW}}},
        {"an edge cut at the end of int", rcSmall, 16, INT_MAX, {{60, 30, BACK}, {20, 20, RED}}},
        // As wide and tall as an int holds: the screen shows its top-left or its bottom-right.
        {"to the end of int", {0, 0, INT_MAX, INT_MAX}, -1, 0,
         {{0, 0, RED}, {100, 1, CYAN}, {1, 100, ORANGE}, {100, 100, GREY}}},
        {"from far before the screen", {320 - INT_MAX, 200 - INT_MAX, 320, 200}, -1, 0,
         {{319, 199, YELLOW}, {100, 198, NAVY}, {318, 100, OLIVE}, {100, 100, GREY}}},
    };
    // The last two rectangles are exactly INT_MAX wide and tall: 320 - (320 - INT_MAX) gives
    // INT_MAX, so the size still fits an int while anything added to it would not.
    for (const Case& c : cases) {
        ClearCanvas();
        XEdit* pEdit = MakeDrawn(EditSetup{}, c.rc);
        int skin[EDIT_SKIN_INTS];
        std::memcpy(skin, SKIN, sizeof(skin));
        if (c.nNumber >= 0)
            skin[c.nNumber] = c.nValue;
        ASSERT_EQ(pEdit->SetSkin(skin, EDIT_SKIN_INTS), 1);
        if (c.nNumber >= 0) {
            // SetSkin keeps each number within plus or minus SKIN_NUMBER_LIMIT. INT_MIN must come
            // back as the negative limit and INT_MAX as the positive one.
            EXPECT_EQ(pEdit->GetSkin()[c.nNumber], c.nValue < 0 ? -SKIN_NUMBER_LIMIT : SKIN_NUMBER_LIMIT) << c.szName;
        }
        pEdit->SetBackImage(SkinPicture());
        // The caption makes the text part of the painting run with the extreme rectangles too.
        pEdit->SetCaption("abc");
        // The edit alone, cut to itself as the desktop paints it.
        pEdit->Paint(m_pCanvas);
        m_pCanvas->SetClipRect(nullptr);
        for (const Probe& p : c.probes)
            EXPECT_EQ(Pixel(p.x, p.y), p.wColour) << c.szName << " at " << p.x << "," << p.y;
        pEdit->Release();
    }
}

TEST_F(EditDrawTest, AFocusedPasswordShowsItsMaskInEveryRunTheSelectionInverted)
{
    const RECT rc{10, 10, 150, 34};
    // Paints one edit and returns its pixels. The edit is released before the next one is made, so
    // each run has its own focused edit in the same place and differs only in text and password
    // mode.
    auto draw = [&](const char* szText, int bPassword) {
        XEdit* pEdit = MakeDrawn(EditSetup{0, 0, bPassword, 0, 0, 1024}, rc);
        pEdit->SetBackColor(CColor16(0x0000FF));
        pEdit->SetCaption(szText);
        pEdit->SetSelection(2, 4);
        ClearCanvas();
        pEdit->Paint(m_pCanvas);
        std::vector<uint16_t> v = Pixels(rc);
        pEdit->Release();
        return v;
    };
    const std::vector<uint16_t> password = draw("abcdef", 1);
    // A masked text must look exactly like typed stars, selection included. The next check guards
    // against a pass where the text does not matter.
    EXPECT_EQ(password, draw("******", 0));
    EXPECT_NE(password, draw("abcdef", 0));
    // The selection box is filled with the fore colour, the text around it stands on the back.
    const int nStar = m_pFont->GetTextWidth("*");
    const int x0 = rc.left + 2 + 2;
    const int nTop = rc.top + 2;
    XEdit* pEdit = MakeDrawn(EditSetup{0, 0, 1, 0, 0, 1024}, rc);
    pEdit->SetBackColor(CColor16(0x0000FF));
    pEdit->SetCaption("abcdef");
    pEdit->SetSelection(2, 4);
    ClearCanvas();
    pEdit->Paint(m_pCanvas);
    const int nRow = nTop + m_pFont->GetHeight() + 1;  // the line's last row, below the stars
    // Characters 2 and 3 are selected. With a star 7 px wide and x0 = 14 the box runs from 28 to
    // 41, so 30 and 41 are probed inside it, and 21 and 49 on either side.
    EXPECT_EQ(Pixel(x0 + 2 * nStar + 2, nRow), WHITE);
    EXPECT_EQ(Pixel(x0 + 4 * nStar - 1, nRow), WHITE);
    EXPECT_EQ(Pixel(x0 + nStar, nRow), BLUE);
    EXPECT_EQ(Pixel(x0 + 5 * nStar, nRow), BLUE);
    // Without the focus the selection is not shown.
    MakeDrawn(EditSetup{}, RECT{10, 50, 50, 70});
    ClearCanvas();
    pEdit->Paint(m_pCanvas);
    EXPECT_EQ(Pixel(x0 + 2 * nStar + 2, nRow), BLUE);
}

TEST_F(EditDrawTest, ACentredLineWiderThanTheEditShowsItsMiddle)
{
    const RECT rc{40, 10, 100, 30};
    const char* szText = "0123456789ABCDEFGHIJ";
    XEdit* pEdit = MakeDrawn(EditSetup{}, rc);
    pEdit->SetTextAlign(1);
    pEdit->SetCaption(szText);
    // Home needs the focus, so it comes before the focus is dropped. It must leave the offset at
    // 0, since the overhang comes from centring, not from scrolling.
    KeyDown(VK_HOME);
    ASSERT_EQ(pEdit->GetOffsetX(), 0);
    // With no selection and no focus, neither the inverted box nor the caret gets into the picture
    // that is compared.
    pEdit->SetSelection(0, 0);
    m_pDesktop->SetFocus(nullptr);
    ClearCanvas();
    pEdit->Paint(m_pCanvas);
    const std::vector<uint16_t> shown = Pixels(rc);

    // The same text drawn straight, overhanging both sides by the same amount.
    const int w = m_pFont->GetTextWidth(szText);
    const int W = rc.right - rc.left;
    ASSERT_GT(w, W);
    // W - w is negative here, so the text starts left of the edit. If the 20 characters took 140
    // px in the 60-px edit, the shift would be -40 and x = 40 + 2 + 2 - 40 - 2 = 2.
    const int x = rc.left + 2 + 2 + (W - w) / 2 - 2;
    ClearCanvas();
    const RECT rcClient{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
    m_pCanvas->DrawTextFontOutlineClip(m_pFont, x, rc.top + 2, szText, WHITE, BACK, rcClient, 1);
    EXPECT_EQ(shown, Pixels(rc));
    // Ink reaches both edges of the client area.
    bool bLeft = false;
    bool bRight = false;
    for (int y = rcClient.top; y < rcClient.bottom; ++y) {
        bLeft = bLeft || Pixel(rcClient.left, y) != BACK || Pixel(rcClient.left + 1, y) != BACK;
        bRight = bRight || Pixel(rcClient.right - 1, y) != BACK || Pixel(rcClient.right - 2, y) != BACK;
    }
    EXPECT_TRUE(bLeft);
    EXPECT_TRUE(bRight);
}

TEST_F(EditDrawTest, TheCaretIsALineThatBlinksEveryHalfSecondOnlyWithTheFocus)
{
    const RECT rc{10, 10, 100, 34};
    XEdit* pEdit = MakeDrawn(EditSetup{}, rc);
    pEdit->SetCaption("ab");
    // The caret stands right behind the caption, so its column follows from the measured width of
    // the text.
    const int x = rc.left + 3 + 2 + m_pFont->GetTextWidth("ab");
    const int nTop = rc.top + 2;
    // The caret is as tall as a line but is cut at the client area, 2 px above the bottom of the
    // edit.
    const int nBottom = std::min<int>(nTop + pEdit->GetLineHeight(), rc.bottom - 2);
    // True only for an unbroken white column from nTop to nBottom with no white directly above or
    // below it, so a stray glyph stroke or a caret of the wrong height does not pass.
    auto caretShown = [&] {
        ClearCanvas();
        pEdit->Paint(m_pCanvas);
        for (int y = nTop; y < nBottom; ++y)
            if (Pixel(x, y) != WHITE)
                return false;
        return Pixel(x, nTop - 1) != WHITE && Pixel(x, nBottom) != WHITE;
    };
    EXPECT_TRUE(caretShown());
    // The caret flips at each 500 ms. It is still on at 475, off at 525 and on again at 1025.
    Tick(475);
    EXPECT_TRUE(caretShown());
    Tick(50);
    EXPECT_FALSE(caretShown());
    Tick(500);
    EXPECT_TRUE(caretShown());
    // A move shows it at once and for a full period.
    Tick(450);
    // The caret is at the end already, so End moves nothing, yet it restarts the period. The time
    // is 1475 before the key and 1925 at the check; without the restart the caret would have gone
    // off at 1500.
    KeyDown(VK_END);
    Tick(450);
    EXPECT_TRUE(caretShown());
    // Without the focus: off, and it stays off.
    XEdit* pOther = MakeDrawn(EditSetup{}, RECT{10, 50, 100, 70});
    EXPECT_EQ(pEdit->IsCaretOn(), 0);
    Tick(2000);
    EXPECT_EQ(pEdit->IsCaretOn(), 0);
    EXPECT_FALSE(caretShown());
    // The focused edit goes; its timer goes with it (the sanitizer sees any late call).
    EXPECT_EQ(pOther->IsCaretOn(), 1);
    pOther->Release();
    // Long enough for several blinks, so a timer left behind by the released edit would fire here.
    Tick(2000);
}

TEST_F(EditDrawTest, TheTextCursorShowsOverAnEnabledEdit)
{
    AddPicture("Cursor\\A.bmp", 8, 8, WHITE);
    std::string strText = "CursorType {\n";
    // Three cursors share one picture, as only their order matters: the index the desktop reports
    // is the position in this list.
    for (const char* szName : {"N", "H", "T"})
        strText += std::string(szName) + " {\n src = \"Cursor\\A.bmp\"\n frames = 1\n}\n";
    strText += "}\n";
    CaptureLog log;
    std::unique_ptr<kx::CResScript> script(kx::CResScript::Parse(strText.data(), strText.size(), "W.res", &log));
    ASSERT_TRUE(script);
    IResNode* pList = script->GetRoot()->FindChild("CursorType");
    std::vector<XCursor*> cursors;
    for (int i = 0; i < pList->GetChildCount(); ++i)
        cursors.push_back(XCursor::CreateFromNode(pList->GetChild(i)));
    // Index 2 is expected below, so a shorter list must end the test here.
    ASSERT_EQ(cursors.size(), 3u);
    m_pDesktop->SetCursors(cursors);

    MakeDrawn(EditSetup{}, RECT{10, 10, 100, 34});
    XEdit* pDisabled = MakeDrawn(EditSetup{}, RECT{10, 50, 100, 74});
    pDisabled->Enable(false);
    Move(200, 150);
    EXPECT_EQ(m_pDesktop->GetCursorIndex(), 0);
    Move(20, 20);
    // Over the enabled edit the desktop switches to the third cursor, T, and goes back to the
    // first when the mouse leaves.
    EXPECT_EQ(m_pDesktop->GetCursorIndex(), 2);
    Move(200, 150);
    EXPECT_EQ(m_pDesktop->GetCursorIndex(), 0);
    // Called directly, so the edit itself is seen to leave the cursor alone when disabled,
    // whatever the desktop does with a mouse over it.
    pDisabled->OnMouseEnter();
    EXPECT_EQ(m_pDesktop->GetCursorIndex(), 0);
}

TEST_F(EditDrawTest, TheSampleFieldSkinFramesAWideEdit)
{
    ASSERT_TRUE(SamplePacksMade());
    ASSERT_TRUE(OpenSamplePacks(m_pEngine));
    IBitmap* pSkin = CImageLoader::Get()->Load("Common\\Skin\\Edit.bmp");
    ASSERT_NE(pSkin, nullptr);
    ASSERT_EQ(pSkin->GetWidth(), 48);
    ASSERT_EQ(pSkin->GetHeight(), 24);
    // The groups cut the 48 by 24 picture into 4-px corners, edges and a 40 by 16 centre: 4 + 40 +
    // 4 = 48 across and 4 + 16 + 4 = 24 down. The size checks above make sure the numbers fit the
    // picture.
    const int kField[EDIT_SKIN_INTS] = {0, 0, 4, 4, 4, 0, 40, 4, 44, 0, 4, 4, 0, 4, 4, 16, 44, 4, 4, 16,
                                        0, 20, 4, 4, 4, 20, 40, 4, 44, 20, 4, 4, 4, 4, 40, 16, 4, 4, 40, 16};
    // The edit is 160 by 24, as tall as the picture but wider, so only the 40-px middle has to
    // grow, to 152.
    const RECT rc{20, 20, 180, 44};
    XEdit* pEdit = MakeDrawn(EditSetup{}, rc);
    ASSERT_EQ(pEdit->SetSkin(kField, EDIT_SKIN_INTS), 1);
    pEdit->SetBackImage(pSkin);
    pEdit->SetForeColor(CColor16(0x202830));
    pEdit->SetBackColor(CColor16(0xF4F6FA));
    pEdit->SetCaption("Hero");
    ClearCanvas();
    m_pDesktop->Paint(m_pCanvas);
    const uint16_t wFace = CColor16(0xF4F6FA).GetWord();
    const uint16_t wRim = CColor16(0x4A5A78).GetWord();
    // The rounded corners are clear, the rim runs along every side, the face fills the middle.
    for (POINT pt : {POINT{20, 20}, POINT{179, 20}, POINT{20, 43}, POINT{179, 43}})
        EXPECT_EQ(Pixel(pt.x, pt.y), BACK) << pt.x << "," << pt.y;
    for (POINT pt : {POINT{100, 20}, POINT{100, 43}, POINT{20, 32}, POINT{179, 32}})
        EXPECT_EQ(Pixel(pt.x, pt.y), wRim) << pt.x << "," << pt.y;
    // Far enough right to miss the short caption, so the face is seen without text on it.
    EXPECT_EQ(Pixel(150, 32), wFace);
    EXPECT_TRUE(m_pCanvas->SaveToFile((std::string(OutputFolder()) + "/ui_edit_field.bmp").c_str()));
}

// A window of the platform, so the desktop has a handle for the input method and SDL's events.
class EditPlatformTest : public EditDrawTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditDrawTest::SetUp());
        WNDCLASSEX wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "EditTestWnd";
        // The result is not looked at, since the check on m_hWnd below covers a failure.
        RegisterClassEx(&wc);
        m_hWnd = CreateWindowEx(0, "EditTestWnd", "Corvane", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        m_pDesktop->SetHwnd(m_hWnd);
    }
    void TearDown() override
    {
        Platform::Internal::ResetIme();
        // The desktop lets go of the handle before the window is destroyed, so it never holds a
        // dead one.
        m_pDesktop->SetHwnd(nullptr);
        DestroyWindow(m_hWnd);
        EditDrawTest::TearDown();
    }
    // What the platform makes of one SDL event, handed to the desktop as the game's loop would.
    void Feed(const SDL_Event& ev)
    {
        // One event may become several messages or none, so the queue is emptied in a loop. The
        // messages go straight to the desktop through Send, not through the window procedure.
        Platform::TranslateSdlEvent(ev, m_hWnd, Platform::Internal::WindowEvents());
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            Send(msg.message, msg.wParam, msg.lParam);
    }
    void Text(const char* szUtf8)
    {
        SDL_Event ev = {};
        ev.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte is never written, so the text stays
        // terminated; a longer string is cut.
        std::strncpy(ev.text.text, szUtf8, sizeof(ev.text.text) - 1);
        Feed(ev);
    }
    // A press and its release; the key-up reuses the same event with only the type changed.
    void Press(SDL_Keycode key)
    {
        SDL_Event ev = {};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = key;
        Feed(ev);
        ev.type = SDL_KEYUP;
        Feed(ev);
    }

    HWND m_hWnd = nullptr;
};

TEST_F(EditPlatformTest, SdlKeysAndTextReachTheFocusedEdit)
{
    struct Case {
        EditSetup setup;
        std::string strText;
        int nEnters;
    };
    // Return counts as one Enter in both kinds of edit, but only the multi-line one, whose first
    // setup number is 1, also puts a line break into its text.
    const Case cases[] = {
        {EditSetup{}, "Ab", 1},
        {EditSetup{1, 0, 0, 0, 0, 1024}, "Ab\r\n", 1},
    };
    for (const Case& c : cases) {
        m_nEnters = 0;
        XEdit* pEdit = MakeDrawn(c.setup, RECT{10, 10, 150, 60});
        Text("Ab1");
        EXPECT_STREQ(pEdit->GetCaption(), "Ab1");
        Press(SDLK_BACKSPACE);
        EXPECT_STREQ(pEdit->GetCaption(), "Ab");
        // Committed Chinese comes as GBK bytes, and typing takes none of them.
        Text("\xe4\xbd\xa0\xe5\xa5\xbd");
        // A typed space is not taken either, so the text is still Ab when Return comes.
        Text(" ");
        Press(SDLK_RETURN);
        // The expected value is a std::string, so this compares the characters and not the
        // pointers.
        EXPECT_EQ(pEdit->GetCaption(), c.strText);
        EXPECT_EQ(m_nEnters, c.nEnters);
        pEdit->Release();
    }
}

TEST_F(EditPlatformTest, TheCandidateListStandsAboveTheCaret)
{
    // ni: two candidates, GBK, in a face that has them.
    const std::vector<uint8_t> cjk = test::ReadHostFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    ITTFont* pCjk = g_pCanvasMgr->CreateITTFont();
    ASSERT_TRUE(pCjk->Create(cjk.data(), static_cast<int>(cjk.size()), 12, 0, 128));
    // The list is drawn with the desktop's default font, while the edit keeps its own. That is why
    // the caret column below is measured with m_pFont but the row height with pCjk.
    m_pDesktop->SetDefaultFont(pCjk);
    Platform::Internal::SetImeForTest("ni", {"\xc4\xe3", "\xc4\xe0"});
    const RECT rc{40, 120, 200, 144};
    XEdit* pEdit = MakeDrawn(EditSetup{}, rc);
    pEdit->SetBackColor(CColor16(0x204060));
    pEdit->SetCaption("ab");
    ClearCanvas();
    m_pDesktop->Paint(m_pCanvas);
    const int x = rc.left + 3 + 2 + m_pFont->GetTextWidth("ab");
    const int y = rc.top + 2;
    // Two rows, each 2 px taller than the font, plus 2 px more, all above the caret's top. With a
    // 14-px font that is 34 px, so nTop = 122 - 34 = 88.
    const int nTop = y - (pCjk->GetHeight() + 2) * 2 - 2;
    // (100, 100, 100) at 200 over black.
    constexpr uint16_t BOX = 0x4A69;
    // BOX is 100 * 200 / 256 = 78 in each channel, which gives 9, 19 and 9 in 5, 6 and 5 bits. The
    // probes take the row just above the edit and the box's top row, then one pixel beyond its top
    // and its left side.
    EXPECT_EQ(Pixel(x, rc.top - 1), BOX);
    EXPECT_EQ(Pixel(x, nTop), BOX);
    EXPECT_EQ(Pixel(x, nTop - 1), BACK);
    EXPECT_EQ(Pixel(x - 1, rc.top - 1), BACK);
    EXPECT_TRUE(m_pCanvas->SaveToFile((std::string(OutputFolder()) + "/ui_edit_ime.bmp").c_str()));

    // A digit-only edit shows none, nor does a caret scrolled out of sight.
    pEdit->SetDigitOnly(1);
    ClearCanvas();
    m_pDesktop->Paint(m_pCanvas);
    EXPECT_EQ(Pixel(x, rc.top - 1), BACK);
    XEdit* pMulti = MakeDrawn(EditSetup{1, 0, 0, 0, 0, 1024}, RECT{40, 150, 200, 180});
    pMulti->SetCaption("a\r\nb\r\nc\r\nd\r\ne");
    Move(50, 160);
    // The caret is on the last of five lines, which do not fit into 30 px. Wheeling back to offset
    // 0 scrolls it out of view without moving it.
    Wheel(5, 50, 160);
    ASSERT_EQ(pMulti->GetOffsetY(), 0);
    ClearCanvas();
    m_pDesktop->Paint(m_pCanvas);
    // The whole screen is kept and compared with a second painting after the candidates are
    // cleared. Equal pictures mean that no part of the list was drawn anywhere.
    const std::vector<uint16_t> withList = Pixels(RECT{0, 0, 320, 200});
    Platform::Internal::ResetIme();
    ClearCanvas();
    m_pDesktop->Paint(m_pCanvas);
    EXPECT_EQ(withList, Pixels(RECT{0, 0, 320, 200}));
    // The desktop must stop using the second font before it is released.
    m_pDesktop->SetDefaultFont(m_pFont);
    pCjk->Release();
}

}  // namespace
}  // namespace test
