// Windows and controls from window-script nodes; the sample scripts' own windows are built in
// tests/wnd/WndSysSampleTest.cpp, where the window manager fills the gallery.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/kxengine/ImageLoad.h"
#include "platform/kxengine/ResScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiKit.h"
#include "ui/Button.h"
#include "ui/Chat.h"
#include "ui/CheckBox.h"
#include "ui/Control.h"
#include "ui/Edit.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/ListBox.h"
#include "ui/ProgressBar.h"
#include "ui/Radio.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"
#include "ui/ScrollBar.h"
#include "ui/Talk.h"
#include "ui/TextScrollBar.h"
#include "ui/ToolTip.h"
#include "ui/Cursor.h"
#include "ui/GeneralWnd.h"
#include "ui/MainWnd.h"
#include "ui/WndSysHelper.h"

namespace test {
namespace {

// A 16-bit pixel value. The tests below check sizes, places and whether a picture loads, and
// compare no pixels.
constexpr uint16_t PANEL = 0x07E0;

// A skin cut from a 12 x 12 picture: 4-px corners and tiles, the caption box across the top.
const char* const kSkin =
    "paramlist = 0,0,4,4, 4,0,4,4, 8,0,4,4, 0,4,4,4, 8,4,4,4, 0,8,4,4, 4,8,4,4, 8,8,4,4, 4,4,4,4, 4,4,4,4, "
    "0,0,12,4\n";

// Each test writes window-script text, turns it into nodes with Node() or Script(), and passes
// these to CWndSysHelper. What the library reports lands in m_log, where Errors() counts it.
// TearDown() stops the UI before the fixture's members go, so the scripts outlive the controls
// built from them.
class WndSysHelperTest : public UiTest {
protected:
    void SetUp() override
    {
        // A fatal failure in StartUi() must end SetUp() here, because the pictures below need a
        // running kit.
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        AddPicture("Pic\\Panel.bmp", 30, 20, PANEL);
        AddPicture("Pic\\Skin.bmp", 12, 12, PANEL);
        AddPicture("Cursor\\Arrow.bmp", 32, 32, PANEL);
    }
    void TearDown() override { StopUi(); }

    // The root of a script made of the text; the script lives as long as the test.
    IResNode* Script(const std::string& strText)
    {
        // The script is stored before it is looked at: a failed parse leaves a null entry at the
        // back, and the caller gets null. Controls keep a pointer to their node (see
        // GetResObject() below), so a script must not be dropped while they live.
        m_scripts.emplace_back(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        return m_scripts.back() ? m_scripts.back()->GetRoot() : nullptr;
    }
    // The first top-level node of the text.
    IResNode* Node(const std::string& strText)
    {
        IResNode* pRoot = Script(strText);
        // An empty script gives null instead of asking for a first child that is not there.
        return pRoot && pRoot->GetChildCount() > 0 ? pRoot->GetChild(0) : nullptr;
    }
    // A plain window on the desktop at (100, 200), 80 x 60, to build controls in.
    XControlBase* Window(const std::string& strKeys = "")
    {
        // The last two numbers are width and height, so the window covers 100, 200 to 180, 260.
        // Extra keys must end in a line break, since the closing brace follows them directly. It
        // gets the ID 7.
        return CWndSysHelper::CreateXWindow(m_pDesktop, Node("W : window {\n rect = 100, 200, 80, 60\n" + strKeys + "}\n"),
                                            7, nullptr);
    }
    int Errors(const std::string& strText) const
    {
        int n = 0;
        // Counts log lines, not matches: a line that holds the text twice still adds one.
        for (const std::string& strLine : m_log.errors)
            n += strLine.find(strText) != std::string::npos ? 1 : 0;
        return n;
    }

    // Held by pointer, so a growing vector moves no script and nodes handed out earlier stay
    // valid.
    std::vector<std::unique_ptr<kx::CResScript>> m_scripts;
};

// Each row builds one node under the desktop or under a fresh plain window, then checks both the
// returned pointer and the parent's child count. A refused node must leave nothing behind, so its
// count stays the same.
TEST_F(WndSysHelperTest, TheTypeNameChoosesTheClassIgnoringCase)
{
    struct Case {
        std::string strNode;
        bool bOnDesktop;
        bool bMade;
        XCtrlType eType;
        bool bGeneral;
    };
    const std::string strRect = " rect = 10, 10, 40, 30\n";
    // The skin adds eleven rectangles of four numbers, 44 in all; the row further down with 8
    // numbers falls short of that and is refused.
    const std::string strSkinned = strRect + " src = \"Pic\\Skin.bmp\"\n" + kSkin;
    const Case cases[] = {
        {"A : window {\n" + strRect + "}\n", true, true, XCtrlType::Window, false},
        {"A : WINDOW {\n" + strRect + "}\n", true, true, XCtrlType::Window, false},
        {"A : GeneralWindow {\n" + strSkinned + "}\n", true, true, XCtrlType::Window, true},
        // Without a type of its own the node's "type" key names it.
        {"A {\n type = \"Control\"\n" + strRect + "}\n", false, true, XCtrlType::Control, false},
        {"A : bogus {\n" + strRect + "}\n", false, false, {}, false},
        {"A {\n" + strRect + "}\n", false, false, {}, false},
        // A skin of 8 numbers, or a skin without a rectangle to lay it out in, makes no window.
        {"A : generalwindow {\n" + strRect + " paramlist = 0,0,4,4, 4,0,4,4\n}\n", true, false, {}, false},
        {std::string("A : generalwindow {\n") + kSkin + "}\n", true, false, {}, false},
    };
    for (const Case& c : cases) {
        XControlBase* pWnd = Window();
        ASSERT_NE(pWnd, nullptr);
        IResNode* pNode = Node(c.strNode);
        ASSERT_NE(pNode, nullptr) << c.strNode;
        XControlBase* pParent = c.bOnDesktop ? m_pDesktop : pWnd;
        // Counted after the helper window is made. That window is itself a child of the desktop
        // and would otherwise pass for the control under test.
        const size_t nBefore = pParent->GetChildren().size();
        XControlBase* pCtrl = CWndSysHelper::CreateXWindow(pParent, pNode, 3, nullptr);
        EXPECT_EQ(pCtrl != nullptr, c.bMade) << c.strNode;
        EXPECT_EQ(pParent->GetChildren().size(), nBefore + (c.bMade ? 1 : 0)) << c.strNode;
        if (pCtrl) {
            EXPECT_EQ(pCtrl->GetType(), c.eType) << c.strNode;
            // The type value is Window for plain and skinned windows alike, so only the cast tells
            // the two classes apart.
            EXPECT_EQ(dynamic_cast<XGeneralWnd*>(pCtrl) != nullptr, c.bGeneral) << c.strNode;
            EXPECT_EQ(pCtrl->GetParent(), pParent);
            EXPECT_EQ(pCtrl->GetID(), 3);
            EXPECT_EQ(pCtrl->GetResObject(), pNode);
            // Destroyed before its parent window, so the next row starts from a desktop without
            // it.
            pCtrl->Destroy();
        }
        pWnd->Destroy();
    }
    // Only the skinned window without a rectangle said anything.
    EXPECT_EQ(m_log.errors.size(), 1u);
    EXPECT_EQ(Errors("object('A') not find 'rect' property!"), 1);
}

// Covers where a control's rectangle comes from: "rect" wins over "erect", and the background
// picture gives a size when both are absent. A size taken from the picture starts at the screen's
// 0, 0 and not at the parent's corner.
TEST_F(WndSysHelperTest, RectIsScreenPixelsErectIsWithinTheParentAndThePictureGivesTheRest)
{
    struct Case {
        const char* szKeys;
        RECT rc;
        bool bError;
    };
    // Keys hold left, top, width, height. The parent stands at 100, 200, so an erect of 10, 20,
    // 50, 30 becomes 110, 220 to 160, 250. In the row with left 2147483500, adding 100 gives
    // 2147483600; the width would then pass INT_MAX, so the right edge stops there. With left
    // 2147483640 the left edge stops as well, and the box has no width.
    const Case cases[] = {
        {"rect = 10, 20, 50, 30\n", {10, 20, 60, 50}, false},
        {"erect = 10, 20, 50, 30\n", {110, 220, 160, 250}, false},
        {"rect = 10, 20, 50, 30\n erect = 1, 1, 1, 1\n", {10, 20, 60, 50}, false},
        {"src = \"Pic\\Panel.bmp\"\n", {0, 0, 30, 20}, false},
        {"erect = 5, 5, 10, 10\n src = \"Pic\\Panel.bmp\"\n", {105, 205, 115, 215}, false},
        // Sizes that would carry an edge past the end of int stop at it.
        {"rect = 2000000000, -2000000000, 2000000000, -2000000000\n",
         {2000000000, -2000000000, INT_MAX, INT_MIN},
         false},
        // So do edges carried past it by the parent's place, rather than wrap round to the other.
        {"erect = 2147483500, -2147483600, 100, 10\n", {2147483600, -2147483400, INT_MAX, -2147483390}, false},
        {"erect = 2147483640, 0, 5, 5\n", {INT_MAX, 200, INT_MAX, 205}, false},
        // A picture key that is not the background gives no size.
        {"upimg = \"Pic\\Panel.bmp\"\n", {0, 0, 0, 0}, true},
        {"src = \"Pic\\Missing.bmp\"\n", {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        XControlBase* pWnd = Window();
        // Cleared after the window is made, so the count below belongs to this row's control
        // alone.
        m_log.errors.clear();
        IResNode* pNode = Node(std::string("Box : control {\n ") + c.szKeys + "}\n");
        XControlBase* pCtrl = CWndSysHelper::CreateXWindow(pWnd, pNode, 0, nullptr);
        // Unlike a skinned window, a plain control without any size is still made: it gets an
        // empty rectangle and one line in the log.
        ASSERT_NE(pCtrl, nullptr) << c.szKeys;
        RECT rc;
        pCtrl->GetRect(&rc);
        EXPECT_TRUE(EqualRect(&rc, &c.rc)) << c.szKeys << " gave " << rc.left << "," << rc.top << "," << rc.right
                                           << "," << rc.bottom;
        EXPECT_EQ(Errors("CWndSysHelper::CreateXWindow() object('Box') not find 'rect' property!"), c.bError ? 1 : 0)
            << c.szKeys;
        pWnd->Destroy();
    }
}

// Visible and enabled are separate: a hidden parent hides the child but leaves it enabled, and a
// disabled parent leaves it visible. A child can switch itself off under a normal parent, but
// cannot switch itself on against one that is off.
TEST_F(WndSysHelperTest, AHiddenOrDisabledParentOverridesTheChildsEntry)
{
    struct Case {
        const char* szParent;
        const char* szChild;
        bool bVisible;
        bool bEnabled;
    };
    // The first row shows the defaults: with neither key written, both states are on.
    const Case cases[] = {
        {"", "", true, true},
        {"visible = 0\n", "visible = 1\n", false, true},
        {"enabled = 0\n", "enabled = 1\n", true, false},
        {"", "visible = 0\n enabled = 0\n", false, false},
    };
    for (const Case& c : cases) {
        XControlBase* pWnd = Window(c.szParent);
        ASSERT_NE(pWnd, nullptr);
        IResNode* pNode = Node(std::string("C : control {\n rect = 0, 0, 5, 5\n ") + c.szChild + "}\n");
        XControlBase* pCtrl = CWndSysHelper::CreateXWindow(pWnd, pNode, 0, nullptr);
        ASSERT_NE(pCtrl, nullptr);
        EXPECT_EQ(pCtrl->IsVisible(), c.bVisible) << c.szParent << c.szChild;
        EXPECT_EQ(pCtrl->IsEnabled(), c.bEnabled) << c.szParent << c.szChild;
        pWnd->Destroy();
    }
}

// Follows the ownership of the last argument. An object passed in stays the caller's whatever the
// result, while one that the helper makes itself and then refuses must be gone by the time it
// returns null.
TEST_F(WndSysHelperTest, ACallersObjectIsUsedOnlyWhenItIsOfTheTypesClassAndNeverDeleted)
{
    XControlBase* pWnd = Window();
    ASSERT_NE(pWnd, nullptr);

    // A plain control is no window: refused with a line, left as it was.
    auto* pPlain = new XControl;
    // This node serves two calls: refused for a plain XControl, then accepted for an XGeneralWnd,
    // because the class need only be a kind of window and not the exact one.
    IResNode* pNode = Node("Main : window {\n rect = 1, 2, 3, 4\n}\n");
    EXPECT_EQ(CWndSysHelper::CreateXWindow(m_pDesktop, pNode, 60, pPlain), nullptr);
    EXPECT_EQ(Errors("CWndSysHelper::CreateXWindow() object('Main')"), 1);
    // Parent, ID and the desktop's list are all checked, since a refusal must come before any of
    // them is touched.
    EXPECT_EQ(pPlain->GetParent(), nullptr);
    EXPECT_EQ(pPlain->GetID(), 0);
    EXPECT_EQ(m_pDesktop->GetChildIndex(pPlain), -1);

    // A skinned window is a window: it is set up in place.
    auto* pGeneral = new XGeneralWnd;
    XControlBase* pMade = CWndSysHelper::CreateXWindow(m_pDesktop, pNode, 60, pGeneral);
    EXPECT_EQ(pMade, pGeneral);
    EXPECT_EQ(pGeneral->GetID(), 60);
    EXPECT_GE(m_pDesktop->GetChildIndex(pGeneral), 0);

    // A caller's window that its type's keys refuse stays the caller's, under its old parent.
    auto* pRefused = new XGeneralWnd;
    // Given a parent first, so the test can see that a failed call does not leave the window moved
    // to the desktop.
    pRefused->SetParent(pWnd);
    // It has a rectangle but no paramlist, so the class fits and the skin is what fails.
    IResNode* pBad = Node("Skin : generalwindow {\n rect = 0, 0, 40, 40\n}\n");
    EXPECT_EQ(CWndSysHelper::CreateXWindow(m_pDesktop, pBad, 61, pRefused), nullptr);
    EXPECT_EQ(pRefused->GetParent(), pWnd);
    EXPECT_EQ(m_pDesktop->GetChildIndex(pRefused), -1);
    // The window still belongs to the test, so it is taken off the old parent here and destroyed
    // below.
    pRefused->SetParent(nullptr);

    // Made here and refused (a control is no desktop window): deleted, as the leak check sees.
    IResNode* pCtrlNode = Node("Loose : control {\n rect = 0, 0, 5, 5\n}\n");
    const size_t nWindows = m_pDesktop->GetChildren().size();
    EXPECT_EQ(CWndSysHelper::CreateXWindow(m_pDesktop, pCtrlNode, 1, nullptr), nullptr);
    EXPECT_EQ(m_pDesktop->GetChildren().size(), nWindows);

    // Both objects were refused, so ending them is left to the test.
    pPlain->Destroy();
    pRefused->Destroy();
    // A null parent or a null node gives null.
    EXPECT_EQ(CWndSysHelper::CreateXWindow(nullptr, pCtrlNode, 1, nullptr), nullptr);
    EXPECT_EQ(CWndSysHelper::CreateXWindow(pWnd, nullptr, 1, nullptr), nullptr);
}

TEST_F(WndSysHelperTest, ACallersControlUnderTheDesktopIsSetUpAndHandedBackThoughOnlyWindowsAreKept)
{
    // The game's tooltip windows are built so: a tooltip of theirs, under the desktop.
    auto* pTip = new XToolTip;
    IResNode* pNode = Node("Tip : tooltip {\n rect = 10, 20, 30, 40\n caption = \"tip\"\n}\n");
    // The same object comes back although the desktop does not list it; a control made by the
    // helper itself would be refused here, as the "Loose" node shows in the test before.
    EXPECT_EQ(CWndSysHelper::CreateXWindow(m_pDesktop, pNode, 20, pTip), pTip);
    EXPECT_EQ(pTip->GetID(), 20);
    EXPECT_EQ(pTip->GetParent(), m_pDesktop);
    EXPECT_STREQ(pTip->GetCaption(), "tip");
    RECT rc;
    pTip->GetRect(&rc);
    EXPECT_EQ(rc.left, 10);
    // Top 20 plus height 40.
    EXPECT_EQ(rc.bottom, 60);
    EXPECT_EQ(m_pDesktop->GetChildIndex(pTip), -1);
    // The desktop has it as parent but not in its child list, so the test that made it must also
    // end it.
    pTip->Destroy();
}

// Builds one control with nothing but a rectangle and one with nearly every shared key, so that
// each value below is either a default or plainly the script's.
TEST_F(WndSysHelperTest, TheCommonKeysTakeTheirDefaultsOrTheirValues)
{
    XControlBase* pWnd = Window();
    IResNode* pNode = Node("C : control {\n rect = 0, 0, 5, 5\n}\n");
    XControlBase* pPlain = CWndSysHelper::CreateXWindow(pWnd, pNode, 4, nullptr);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_STREQ(pPlain->GetCaption(), "");
    EXPECT_EQ(pPlain->GetAlpha(), 256);
    // XS_MASK is on unless the script says otherwise; the full node below turns it off with mask =
    // 0.
    EXPECT_EQ(pPlain->GetStyle(), static_cast<uint32_t>(XS_VISIBLE | XS_ENABLED | XS_MASK));
    EXPECT_EQ(pPlain->GetToolTipID(), -1);
    EXPECT_EQ(pPlain->GetSoundID(), 0);
    EXPECT_EQ(pPlain->GetTextAlign(), 0);
    EXPECT_STREQ(pPlain->GetToolTipText(), "");
    EXPECT_EQ(pPlain->GetFont(), m_pDesktop->GetDefaultFont());
    EXPECT_FALSE(pPlain->GetAnimation().IsStarted());

    // Two keys are there to be turned down: escape has no effect on a control, and a foresize of
    // 100 is just past the largest size accepted.
    IResNode* pFull = Node(
        "C : control {\n rect = 0, 0, 5, 5\n caption = \"Go\"\n forecolor = 255, 0, 0\n backcolor = 0, 0, 255\n"
        " align = 2\n alpha = 100\n mask = 0\n modal = 1\n movable = 1\n OpBreak = 1\n tooltips = \"Tip\"\n"
        " SoundID = -1\n topmost = 1\n escape = 1\n tooltip = 12\n foresize = 100\n}\n");
    XControlBase* pCtrl = CWndSysHelper::CreateXWindow(pWnd, pFull, 5, nullptr);
    ASSERT_NE(pCtrl, nullptr);
    EXPECT_STREQ(pCtrl->GetCaption(), "Go");
    EXPECT_EQ(pCtrl->GetForeColor(), CColor16(0xFF0000));
    EXPECT_EQ(pCtrl->GetBackColor(), CColor16(0x0000FF));
    EXPECT_EQ(pCtrl->GetTextAlign(), 2);
    EXPECT_EQ(pCtrl->GetAlpha(), 100);
    // Esc closes windows only.
    EXPECT_EQ(pCtrl->GetStyle(),
              static_cast<uint32_t>(XS_VISIBLE | XS_ENABLED | XS_MODAL | XS_MOVABLE | XS_OPBREAK | XS_TOPMOST));
    EXPECT_STREQ(pCtrl->GetToolTipText(), "Tip");
    EXPECT_EQ(pCtrl->GetSoundID(), -1);
    EXPECT_EQ(pCtrl->GetToolTipID(), 12);
    // A size outside 1..99 leaves the control on the desktop's font.
    EXPECT_EQ(pCtrl->GetFont(), m_pDesktop->GetDefaultFont());

    // A window entry is movable only when it says so, and Esc may close it.
    XControlBase* pEsc = Window("escape = 1\n");
    // Both flags are masked out together: the result must hold the escape flag and must lack the
    // movable one, which the script did not ask for.
    EXPECT_EQ(pEsc->GetStyle() & (XS_ESCAPE | XS_MOVABLE), static_cast<uint32_t>(XS_ESCAPE));
    XControlBase* pMovable = Window("movable = 1\n");
    EXPECT_TRUE(pMovable->IsMovable());

    // Without a parent nothing is applied.
    auto* pOrphan = new XControl;
    // The ID 9 and the caption "Go" must not reach the orphan. The missing parent is noticed
    // before any key is applied, and reported once.
    CWndSysHelper::CreateStockProperty(pOrphan, pFull, 9);
    EXPECT_EQ(Errors("CWndSysHelper::CreateStockProperty,Parent window is NULL"), 1);
    EXPECT_EQ(pOrphan->GetID(), 0);
    EXPECT_STREQ(pOrphan->GetCaption(), "");
    pOrphan->Destroy();
    pWnd->Destroy();
    pEsc->Destroy();
    pMovable->Destroy();
}

// Alignment works from the screen size given to StartUi(), 320 x 200, and overrides the place in
// "rect" while keeping its size. A skinned window is aligned while it is created, a plain one when
// ApplyAlign() is called.
TEST_F(WndSysHelperTest, ASkinnedWindowIsAlignedOnTheScreenAfterItsKeys)
{
    IResNode* pNode = Node(std::string("G : generalwindow {\n src = \"Pic\\Skin.bmp\"\n rect = 0, 0, 100, 50\n"
                                       " alignx = 2\n aligny = 3\n borderalpha = 0\n") +
                           kSkin + "}\n");
    auto* pWnd = dynamic_cast<XGeneralWnd*>(CWndSysHelper::CreateXWindow(m_pDesktop, pNode, 900, nullptr));
    ASSERT_NE(pWnd, nullptr);
    RECT rc;
    pWnd->GetRect(&rc);
    // Centred across, (320 - 100) / 2 = 110; at the bottom, 200 - 50 = 150. Adding the size of 100
    // x 50 gives 210 and 200.
    const RECT rcWant{110, 150, 210, 200};
    EXPECT_TRUE(EqualRect(&rc, &rcWant)) << rc.left << "," << rc.top;
    EXPECT_TRUE(pWnd->GetStyle() & XS_GENERALWND);
    EXPECT_EQ(pWnd->GetBorderAlpha(), 0);
    // Entries 40 to 43 are the eleventh rectangle of kSkin, the caption box 0, 0, 12, 4; these
    // lines check its left edge and its width.
    EXPECT_EQ(pWnd->GetSkin()[40], 0);
    EXPECT_EQ(pWnd->GetSkin()[42], 12);

    // A plain window keeps its place until it is aligned again.
    IResNode* pPlain = Node("P : window {\n rect = 0, 0, 100, 50\n alignx = 3\n}\n");
    XControlBase* pMain = CWndSysHelper::CreateXWindow(m_pDesktop, pPlain, 901, nullptr);
    ASSERT_NE(pMain, nullptr);
    pMain->GetRect(&rc);
    EXPECT_EQ(rc.left, 0);
    // alignx = 3 puts the window against the right edge: 320 - 100 = 220.
    pMain->ApplyAlign();
    pMain->GetRect(&rc);
    EXPECT_EQ(rc.left, 220);
    pWnd->Destroy();
    pMain->Destroy();
}

// Children are reached by their place in the script. An entry that cannot be built keeps its
// number, so those after it do not move up.
TEST_F(WndSysHelperTest, ADialogIsItsWindowAndItsDirectChildrenByIndex)
{
    IResNode* pNode = Node(
        "D : window {\n rect = 0, 0, 100, 100\n"
        " A : control {\n rect = 0, 0, 5, 5\n Deep : control {\n rect = 0, 0, 1, 1\n }\n }\n"
        " B : nothing {\n }\n"
        " C : control {\n rect = 5, 5, 5, 5\n }\n}\n");
    XControlBase* pWnd = CWndSysHelper::CreateDialogByResObject(m_pDesktop, pNode, 42);
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(pWnd->GetID(), 42);
    // Three entries but two children: "nothing" is no known type. Index 1 stays empty and C is
    // still found at 2.
    ASSERT_EQ(pWnd->GetChildren().size(), 2u);
    EXPECT_NE(pWnd->GetChild(0), nullptr);
    EXPECT_EQ(pWnd->GetChild(1), nullptr);
    EXPECT_NE(pWnd->GetChild(2), nullptr);
    // Deep is in the script but one level too far down; the call builds the window and its direct
    // children.
    EXPECT_TRUE(pWnd->GetChild(0)->GetChildren().empty());
    EXPECT_EQ(CWndSysHelper::CreateDialogByResObject(m_pDesktop, nullptr, 1), nullptr);
    pWnd->Destroy();
}

// A cursor list is required, must not be empty, and each picture in it must load; one missing file
// is enough to fail. The click sound is optional and reads as 0 when its section or entry is
// absent.
TEST_F(WndSysHelperTest, InitNeedsEveryCursorOfTheList)
{
    struct Case {
        const char* szText;
        bool bDesktop;
        int nClickSound;
    };
    const Case cases[] = {
        {"WndSysConfig {\n ButtonClickSound {\n src = 5\n }\n}\n", false, 0},
        {"CursorType {\n}\n", false, 0},
        {"CursorType {\n A {\n src = \"Cursor\\Arrow.bmp\"\n }\n B {\n src = \"Cursor\\None.bmp\"\n }\n}\n", false, 0},
        {"CursorType {\n A {\n src = \"Cursor\\Arrow.bmp\"\n }\n}\n", true, 0},
        {"CursorType {\n A {\n src = \"Cursor\\Arrow.bmp\"\n }\n}\nWndSysConfig {\n}\n", true, 0},
        {"CursorType {\n A {\n src = \"Cursor\\Arrow.bmp\"\n }\n}\n"
         "WndSysConfig {\n ButtonClickSound {\n src = 5104\n }\n}\n",
         true, 5104},
    };
    for (const Case& c : cases) {
        IResNode* pRoot = Script(c.szText);
        ASSERT_NE(pRoot, nullptr) << c.szText;
        XDesktop* pDesktop =
            CWndSysHelper::Init(nullptr, m_pCanvas, m_pAxis, &m_fs, pRoot, &m_log, g_pCanvasMgr, nullptr);
        EXPECT_EQ(pDesktop != nullptr, c.bDesktop) << c.szText;
        // The click sound is looked at after a successful start; a failed one promises nothing
        // about it.
        if (pDesktop) {
            EXPECT_EQ(CWndSysHelper::GetClickSoundID(), c.nClickSound) << c.szText;
        }
    }
}

// Gives Init() a file system and a log of the test's own, and takes the engine's file system away.
// A read or a message that took the wrong route would then show up as a failed load or as a line
// in m_log.
TEST_F(WndSysHelperTest, TheLibraryReadsAndLogsThroughWhatInitWasGiven)
{
    tools::MemFileSystem own;
    std::vector<uint16_t> pixels(16 * 16, PANEL);
    own.Add("Cursor\\Own.bmp", kx::WriteBmp24(pixels.data(), 16, 16, 16));
    CaptureLog ownLog;
    IResNode* pRoot = Script("CursorType {\n A {\n src = \"Cursor\\Own.bmp\"\n }\n}\n");
    // Nothing of the engine's own: the picture can only come through the given pack.
    g_pFileSystem[FS_UI] = nullptr;
    EXPECT_NE(CWndSysHelper::Init(nullptr, m_pCanvas, m_pAxis, &own, pRoot, &ownLog, g_pCanvasMgr, nullptr), nullptr);
    EXPECT_EQ(CWndSysHelper::LoadImage("Pic\\Missing.bmp"), nullptr);
    // The message must be in the log passed to Init(), and the next line makes sure that the
    // fixture's log did not get it as well.
    EXPECT_TRUE(ownLog.HasError("Pic\\Missing.bmp"));
    EXPECT_TRUE(m_log.errors.empty());
    // Once shut down, the library is back on the engine's objects.
    CWndSysHelper::Shutdown();
    // Cleared so that TearDown() does not work on a desktop that has been shut down.
    m_pDesktop = nullptr;
    // This table is global, so the entry must be put back, both for the load below and for
    // whatever runs next.
    g_pFileSystem[FS_UI] = &m_fs;
    EXPECT_NE(CWndSysHelper::LoadImage("Pic\\Panel.bmp"), nullptr);
}

}  // namespace
}  // namespace test
