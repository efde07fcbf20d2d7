// Windows and controls from window-script nodes, the desktop from the sample window script, and
// the gallery as the sample script draws it.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/ResMgr.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/kxengine/ResScript.h"
#include "tests/support/SamplePacks.h"
#include "tests/support/TempDir.h"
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
#include "wnd/WndMgr.h"

namespace test {
namespace {

constexpr uint16_t PANEL = 0x07E0;

// A skin cut from a 12 x 12 picture: 4-px corners and tiles, the caption box across the top.
const char* const kSkin =
    "paramlist = 0,0,4,4, 4,0,4,4, 8,0,4,4, 0,4,4,4, 8,4,4,4, 0,8,4,4, 4,8,4,4, 8,8,4,4, 4,4,4,4, 4,4,4,4, "
    "0,0,12,4\n";

class WndSysHelperTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        AddPicture("Pic\\Panel.bmp", 30, 20, PANEL);
        AddPicture("Pic\\Skin.bmp", 12, 12, PANEL);
        AddPicture("Cursor\\Arrow.bmp", 32, 32, PANEL);
    }
    void TearDown() override { StopUi(); }

    // The root of a script made of the text; the script lives as long as the test.
    IResNode* Script(const std::string& strText)
    {
        m_scripts.emplace_back(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        return m_scripts.back() ? m_scripts.back()->GetRoot() : nullptr;
    }
    // The first top-level node of the text.
    IResNode* Node(const std::string& strText)
    {
        IResNode* pRoot = Script(strText);
        return pRoot && pRoot->GetChildCount() > 0 ? pRoot->GetChild(0) : nullptr;
    }
    // A plain window on the desktop at (100, 200), 80 x 60, to build controls in.
    XControlBase* Window(const std::string& strKeys = "")
    {
        return CWndSysHelper::CreateXWindow(m_pDesktop, Node("W : window {\n rect = 100, 200, 80, 60\n" + strKeys + "}\n"),
                                            7, nullptr);
    }
    int Errors(const std::string& strText) const
    {
        int n = 0;
        for (const std::string& strLine : m_log.errors)
            n += strLine.find(strText) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::unique_ptr<kx::CResScript>> m_scripts;
};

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
        const size_t nBefore = pParent->GetChildren().size();
        XControlBase* pCtrl = CWndSysHelper::CreateXWindow(pParent, pNode, 3, nullptr);
        EXPECT_EQ(pCtrl != nullptr, c.bMade) << c.strNode;
        EXPECT_EQ(pParent->GetChildren().size(), nBefore + (c.bMade ? 1 : 0)) << c.strNode;
        if (pCtrl) {
            EXPECT_EQ(pCtrl->GetType(), c.eType) << c.strNode;
            EXPECT_EQ(dynamic_cast<XGeneralWnd*>(pCtrl) != nullptr, c.bGeneral) << c.strNode;
            EXPECT_EQ(pCtrl->GetParent(), pParent);
            EXPECT_EQ(pCtrl->GetID(), 3);
            EXPECT_EQ(pCtrl->GetResObject(), pNode);
            pCtrl->Destroy();
        }
        pWnd->Destroy();
    }
    // Only the skinned window without a rectangle said anything.
    EXPECT_EQ(m_log.errors.size(), 1u);
    EXPECT_EQ(Errors("object('A') not find 'rect' property!"), 1);
}

TEST_F(WndSysHelperTest, RectIsScreenPixelsErectIsWithinTheParentAndThePictureGivesTheRest)
{
    struct Case {
        const char* szKeys;
        RECT rc;
        bool bError;
    };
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
        m_log.errors.clear();
        IResNode* pNode = Node(std::string("Box : control {\n ") + c.szKeys + "}\n");
        XControlBase* pCtrl = CWndSysHelper::CreateXWindow(pWnd, pNode, 0, nullptr);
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

TEST_F(WndSysHelperTest, AHiddenOrDisabledParentOverridesTheChildsEntry)
{
    struct Case {
        const char* szParent;
        const char* szChild;
        bool bVisible;
        bool bEnabled;
    };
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

TEST_F(WndSysHelperTest, ACallersObjectIsUsedOnlyWhenItIsOfTheTypesClassAndNeverDeleted)
{
    XControlBase* pWnd = Window();
    ASSERT_NE(pWnd, nullptr);

    // A plain control is no window: refused with a line, left as it was.
    auto* pPlain = new XControl;
    IResNode* pNode = Node("Main : window {\n rect = 1, 2, 3, 4\n}\n");
    EXPECT_EQ(CWndSysHelper::CreateXWindow(m_pDesktop, pNode, 60, pPlain), nullptr);
    EXPECT_EQ(Errors("CWndSysHelper::CreateXWindow() object('Main')"), 1);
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
    pRefused->SetParent(pWnd);
    IResNode* pBad = Node("Skin : generalwindow {\n rect = 0, 0, 40, 40\n}\n");
    EXPECT_EQ(CWndSysHelper::CreateXWindow(m_pDesktop, pBad, 61, pRefused), nullptr);
    EXPECT_EQ(pRefused->GetParent(), pWnd);
    EXPECT_EQ(m_pDesktop->GetChildIndex(pRefused), -1);
    pRefused->SetParent(nullptr);

    // Made here and refused (a control is no desktop window): deleted, as the leak check sees.
    IResNode* pCtrlNode = Node("Loose : control {\n rect = 0, 0, 5, 5\n}\n");
    const size_t nWindows = m_pDesktop->GetChildren().size();
    EXPECT_EQ(CWndSysHelper::CreateXWindow(m_pDesktop, pCtrlNode, 1, nullptr), nullptr);
    EXPECT_EQ(m_pDesktop->GetChildren().size(), nWindows);

    pPlain->Destroy();
    pRefused->Destroy();
    EXPECT_EQ(CWndSysHelper::CreateXWindow(nullptr, pCtrlNode, 1, nullptr), nullptr);
    EXPECT_EQ(CWndSysHelper::CreateXWindow(pWnd, nullptr, 1, nullptr), nullptr);
}

TEST_F(WndSysHelperTest, ACallersControlUnderTheDesktopIsSetUpAndHandedBackThoughOnlyWindowsAreKept)
{
    // The game's tooltip windows are built so: a tooltip of theirs, under the desktop.
    auto* pTip = new XToolTip;
    IResNode* pNode = Node("Tip : tooltip {\n rect = 10, 20, 30, 40\n caption = \"tip\"\n}\n");
    EXPECT_EQ(CWndSysHelper::CreateXWindow(m_pDesktop, pNode, 20, pTip), pTip);
    EXPECT_EQ(pTip->GetID(), 20);
    EXPECT_EQ(pTip->GetParent(), m_pDesktop);
    EXPECT_STREQ(pTip->GetCaption(), "tip");
    RECT rc;
    pTip->GetRect(&rc);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.bottom, 60);
    EXPECT_EQ(m_pDesktop->GetChildIndex(pTip), -1);
    pTip->Destroy();
}

TEST_F(WndSysHelperTest, TheCommonKeysTakeTheirDefaultsOrTheirValues)
{
    XControlBase* pWnd = Window();
    IResNode* pNode = Node("C : control {\n rect = 0, 0, 5, 5\n}\n");
    XControlBase* pPlain = CWndSysHelper::CreateXWindow(pWnd, pNode, 4, nullptr);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_STREQ(pPlain->GetCaption(), "");
    EXPECT_EQ(pPlain->GetAlpha(), 256);
    EXPECT_EQ(pPlain->GetStyle(), static_cast<uint32_t>(XS_VISIBLE | XS_ENABLED | XS_MASK));
    EXPECT_EQ(pPlain->GetToolTipID(), -1);
    EXPECT_EQ(pPlain->GetSoundID(), 0);
    EXPECT_EQ(pPlain->GetTextAlign(), 0);
    EXPECT_STREQ(pPlain->GetToolTipText(), "");
    EXPECT_EQ(pPlain->GetFont(), m_pDesktop->GetDefaultFont());
    EXPECT_FALSE(pPlain->GetAnimation().IsStarted());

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
    EXPECT_EQ(pEsc->GetStyle() & (XS_ESCAPE | XS_MOVABLE), static_cast<uint32_t>(XS_ESCAPE));
    XControlBase* pMovable = Window("movable = 1\n");
    EXPECT_TRUE(pMovable->IsMovable());

    // Without a parent nothing is applied.
    auto* pOrphan = new XControl;
    CWndSysHelper::CreateStockProperty(pOrphan, pFull, 9);
    EXPECT_EQ(Errors("CWndSysHelper::CreateStockProperty,Parent window is NULL"), 1);
    EXPECT_EQ(pOrphan->GetID(), 0);
    EXPECT_STREQ(pOrphan->GetCaption(), "");
    pOrphan->Destroy();
    pWnd->Destroy();
    pEsc->Destroy();
    pMovable->Destroy();
}

TEST_F(WndSysHelperTest, ASkinnedWindowIsAlignedOnTheScreenAfterItsKeys)
{
    IResNode* pNode = Node(std::string("G : generalwindow {\n src = \"Pic\\Skin.bmp\"\n rect = 0, 0, 100, 50\n"
                                       " alignx = 2\n aligny = 3\n borderalpha = 0\n") +
                           kSkin + "}\n");
    auto* pWnd = dynamic_cast<XGeneralWnd*>(CWndSysHelper::CreateXWindow(m_pDesktop, pNode, 900, nullptr));
    ASSERT_NE(pWnd, nullptr);
    RECT rc;
    pWnd->GetRect(&rc);
    const RECT rcWant{110, 150, 210, 200};
    EXPECT_TRUE(EqualRect(&rc, &rcWant)) << rc.left << "," << rc.top;
    EXPECT_TRUE(pWnd->GetStyle() & XS_GENERALWND);
    EXPECT_EQ(pWnd->GetBorderAlpha(), 0);
    EXPECT_EQ(pWnd->GetSkin()[40], 0);
    EXPECT_EQ(pWnd->GetSkin()[42], 12);

    // A plain window keeps its place until it is aligned again.
    IResNode* pPlain = Node("P : window {\n rect = 0, 0, 100, 50\n alignx = 3\n}\n");
    XControlBase* pMain = CWndSysHelper::CreateXWindow(m_pDesktop, pPlain, 901, nullptr);
    ASSERT_NE(pMain, nullptr);
    pMain->GetRect(&rc);
    EXPECT_EQ(rc.left, 0);
    pMain->ApplyAlign();
    pMain->GetRect(&rc);
    EXPECT_EQ(rc.left, 220);
    pWnd->Destroy();
    pMain->Destroy();
}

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
    ASSERT_EQ(pWnd->GetChildren().size(), 2u);
    EXPECT_NE(pWnd->GetChild(0), nullptr);
    EXPECT_EQ(pWnd->GetChild(1), nullptr);
    EXPECT_NE(pWnd->GetChild(2), nullptr);
    EXPECT_TRUE(pWnd->GetChild(0)->GetChildren().empty());
    EXPECT_EQ(CWndSysHelper::CreateDialogByResObject(m_pDesktop, nullptr, 1), nullptr);
    pWnd->Destroy();
}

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
        if (pDesktop) {
            EXPECT_EQ(CWndSysHelper::GetClickSoundID(), c.nClickSound) << c.szText;
        }
    }
}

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
    EXPECT_TRUE(ownLog.HasError("Pic\\Missing.bmp"));
    EXPECT_TRUE(m_log.errors.empty());
    // Once shut down, the library is back on the engine's objects.
    CWndSysHelper::Shutdown();
    m_pDesktop = nullptr;
    g_pFileSystem[FS_UI] = &m_fs;
    EXPECT_NE(CWndSysHelper::LoadImage("Pic\\Panel.bmp"), nullptr);
}

// The game's own script over the packs the build made.
class WndSysSampleTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(1024, 600));
        ASSERT_TRUE(SamplePacksMade());
        // The desktop comes from the script.
        m_pDesktop->Destroy();
        m_pDesktop = nullptr;
        ASSERT_TRUE(OpenSamplePacks(m_pEngine));
    }
    void TearDown() override
    {
        CWndSysHelper::Shutdown();
        StopUi();
    }
    IResScript* Open(const char* szName) { return g_pResMgr->OpenResScript(szName, 0, ""); }
    // Error lines, less the caches' own count of what was still held when they went.
    int OtherErrors() const
    {
        int n = 0;
        for (const std::string& strLine : m_log.errors)
            n += strLine.find("::Clear,") == std::string::npos ? 1 : 0;
        return n;
    }
    XDesktop* InitFrom(IResScript* pScript)
    {
        return CWndSysHelper::Init(nullptr, m_pCanvas, m_pAxis, g_pFileSystem[FS_UI], pScript->GetRoot(), &m_log,
                                   g_pCanvasMgr, nullptr);
    }
    // The desktop of a sample script with the face that script's texts need, set up as the game
    // does; null when the script does not load.
    IResScript* StartFrom(const char* szScript, const char* szFace)
    {
        IResScript* pScript = Open(szScript);
        m_pDesktop = pScript ? InitFrom(pScript) : nullptr;
        if (!m_pDesktop)
            return nullptr;
        XFontCreate::Get()->SetFaceName(szFace);
        m_pDesktop->SetDefaultFont(XFontCreate::Get()->GetFont(12));
        m_pDesktop->SetButtonFont(XFontCreate::Get()->GetOutlineFont(12));
        return pScript;
    }
    // A sample window as the window manager opens it: its direct children built, the gallery's
    // rich text filled, every strip running, shown.
    XControlBase* OpenWnd(IResScript* pScript, int nId)
    {
        IResNode* pNode = pScript->GetNode(nId);
        XControlBase* pWnd = CWndSysHelper::CreateDialogByResObject(m_pDesktop, pNode, nId);
        if (!pWnd)
            return nullptr;
        if (nId == GALLERY)
            CWndMgr::FillGallery(pWnd, pNode);
        for (XControlBase* pChild : pWnd->GetChildren())
            pChild->StartAnimation(ANI_MS);
        pWnd->Show(true);
        return pWnd;
    }
    void StopDesktop()
    {
        CWndSysHelper::Shutdown();
        m_pDesktop = nullptr;
    }
    static int Lightness(CColor16 clr)
    {
        int32_t lHue = 0, lSat = 0, lLight = 0;
        clr.ToHSL(lHue, lSat, lLight);
        return lLight;
    }

    static constexpr int GALLERY = 900;
    static constexpr int NOTE = 901;
    static constexpr int ANI_MS = 120;
    struct Sample {
        const char* szScript;
        const char* szFace;
    };
    static constexpr Sample kSamples[] = {{"Window_EN.res", "01.ttf"}, {"Window_CH.res", "02.ttf"}};
};

TEST_F(WndSysSampleTest, InitOnTheSampleScriptsGivesTenCursorsTheClickSoundAndTheScrollBar)
{
    for (const char* szScript : {"Window_EN.res", "Window_CH.res"}) {
        IResScript* pScript = Open(szScript);
        ASSERT_NE(pScript, nullptr) << szScript;
        m_pDesktop = InitFrom(pScript);
        ASSERT_NE(m_pDesktop, nullptr) << szScript;
        EXPECT_EQ(m_pDesktop, XDesktop::Current());
        RECT rc;
        m_pDesktop->GetRect(&rc);
        const RECT rcScreen{0, 0, 1024, 600};
        EXPECT_TRUE(EqualRect(&rc, &rcScreen));
        EXPECT_FALSE(m_pDesktop->IsMovable());
        EXPECT_STREQ(m_pDesktop->GetCaption(), pScript->GetRoot()->GetName());
        EXPECT_EQ(m_pDesktop->GetCursorIndex(), 0);
        for (int i = 1; i < 10; ++i)
            EXPECT_NE(m_pDesktop->GetCursor(i), m_pDesktop->GetCursor(0)) << i;
        EXPECT_EQ(m_pDesktop->GetCursor(10), m_pDesktop->GetCursor(0));
        struct Want {
            int nIndex;
            RECT rc;
        };
        // Rectangles are the frame's size moved by the hot spot.
        const Want wants[] = {{0, {1, 1, 33, 33}}, {3, {8, 16, 24, 48}}, {7, {16, 16, 48, 48}},
                              {8, {16, 16, 48, 48}}, {9, {24, 24, 72, 72}}};
        for (const Want& w : wants) {
            XCursor* pCursor = m_pDesktop->GetCursor(w.nIndex);
            pCursor->GetRect(&rc);
            EXPECT_TRUE(EqualRect(&rc, &w.rc)) << szScript << " cursor " << w.nIndex;
        }
        EXPECT_TRUE(m_pDesktop->GetCursor(8)->IsAnimated());
        EXPECT_EQ(m_pDesktop->GetCursor(8)->GetInterval(), 120);
        EXPECT_EQ(CWndSysHelper::GetClickSoundID(), 5104);
        ASSERT_NE(m_pDesktop->GetScrollBarImage(), nullptr);
        EXPECT_EQ(m_pDesktop->GetScrollBarImage()->GetWidth(), 360);
        CWndSysHelper::Shutdown();
        EXPECT_EQ(XDesktop::Current(), nullptr);
        EXPECT_EQ(CWndSysHelper::OnMessage(WM_PAINT, 0, 0), -1);
    }
    m_pDesktop = nullptr;
    EXPECT_EQ(OtherErrors(), 0);
}

TEST_F(WndSysSampleTest, TheGalleryPaintsFromEachScript)
{
    struct Case {
        const char* szScript;
        const char* szFace;
        const char* szShot;
        const char* szPage;
    };
    const Case cases[] = {
        {"Window_EN.res", "01.ttf", "ui_gallery.bmp", "Help\\Index.txt"},
        {"Window_CH.res", "02.ttf", "ui_gallery_ch.bmp", "Help\\CH\\Index.txt"},
    };
    // The gallery's page, talk and chat read the help folder the build wrote.
    ScopedCurrentDir cwd(RunFolder());
    constexpr int L = 12, T = 80;
    for (const Case& c : cases) {
        IResScript* pScript = StartFrom(c.szScript, c.szFace);
        ASSERT_NE(pScript, nullptr) << c.szScript;

        XControlBase* pGallery = CWndSysHelper::CreateDialogByResObject(m_pDesktop, pScript->GetNode(900), 900);
        XControlBase* pNote = CWndSysHelper::CreateDialogByResObject(m_pDesktop, pScript->GetNode(901), 901);
        ASSERT_NE(pGallery, nullptr) << c.szScript;
        ASSERT_NE(pNote, nullptr) << c.szScript;
        ASSERT_NE(dynamic_cast<XGeneralWnd*>(pGallery), nullptr);
        EXPECT_TRUE(pGallery->GetStyle() & XS_ESCAPE);
        EXPECT_TRUE(pGallery->IsMovable());
        EXPECT_TRUE(pNote->IsMovable());
        RECT rc;
        pGallery->GetRect(&rc);
        const RECT rcCentred{L, T, L + 1000, T + 440};
        EXPECT_TRUE(EqualRect(&rc, &rcCentred)) << rc.left << "," << rc.top;
        // The busy panel first, then one of each control; the radios sit in the window itself.
        ASSERT_EQ(pGallery->GetChildren().size(), 27u) << c.szScript;
        XControlBase* pBusy = pGallery->GetChildren()[0];
        EXPECT_EQ(pBusy->GetType(), XCtrlType::Control);
        pBusy->StartAnimation(120);
        EXPECT_TRUE(pBusy->IsAnimating());
        EXPECT_EQ(pBusy->GetAnimation().GetFrameCount(), 4);
        Tick(240);
        EXPECT_EQ(pBusy->GetAnimation().GetFrame(), 2);
        const XCtrlType types[] = {
            XCtrlType::Button,      XCtrlType::Button,    XCtrlType::StateButton, XCtrlType::LinkText,
            XCtrlType::Label,       XCtrlType::CheckBox,  XCtrlType::StaticBitmap, XCtrlType::StaticBitmap,
            XCtrlType::Animate,     XCtrlType::ProgressBar, XCtrlType::SlideBar,  XCtrlType::ScrollBar,
            XCtrlType::ListBox,     XCtrlType::Control,   XCtrlType::Edit,        XCtrlType::Edit,
            XCtrlType::Edit,        XCtrlType::Edit,      XCtrlType::Edit,        XCtrlType::HtmlView,
            XCtrlType::Talk,        XCtrlType::Chat,      XCtrlType::Button,
        };
        const int ids[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
        for (size_t i = 0; i < std::size(ids); ++i) {
            XControlBase* pCtrl = pGallery->GetChild(ids[i]);
            ASSERT_NE(pCtrl, nullptr) << c.szScript << " #" << ids[i];
            EXPECT_EQ(pCtrl->GetType(), types[i]) << c.szScript << " #" << ids[i];
        }
        for (int nRadio : {70, 71, 72}) {
            auto* pRadio = dynamic_cast<XRadio*>(pGallery->GetChild(nRadio));
            ASSERT_NE(pRadio, nullptr) << nRadio;
            EXPECT_EQ(pRadio->GetCheck(), nRadio == 71 ? 1 : 0) << nRadio;
        }
        auto* pList = dynamic_cast<XListBox*>(pGallery->GetChild(14));
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pList->GetCount(), 12);
        ASSERT_NE(pList->GetScrollBar(), nullptr);
        EXPECT_TRUE(pList->GetScrollBar()->IsVisible());
        EXPECT_FALSE(pGallery->GetChild(2)->IsEnabled());

        // Opening the gallery fills its rich text from the help folder.
        CWndMgr::FillGallery(pGallery, pScript->GetNode(900));
        auto* pPage = dynamic_cast<XHtmlView*>(pGallery->GetChild(21));
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->GetPagePath(), c.szPage);
        EXPECT_GT(pPage->GetContainer()->GetLineCount(), 10);
        auto* pTalk = dynamic_cast<XTalk*>(pGallery->GetChild(22));
        ASSERT_NE(pTalk, nullptr);
        int nTasks = 0;
        for (int i = 0; i < pTalk->GetContainer()->GetLineCount(); ++i)
            for (XItem* pItem : pTalk->GetContainer()->GetLine(i)->GetItems())
                nTasks += dynamic_cast<XItemTask*>(pItem) && !(pItem->GetFlags() & ITEM_FLAG_TAIL) ? 1 : 0;
        EXPECT_EQ(nTasks, 2) << c.szScript;
        // Thirty lines fed, some wrapped: a wrapped line goes on in a piece that has one before it.
        auto* pChat = dynamic_cast<XChat*>(pGallery->GetChild(23));
        ASSERT_NE(pChat, nullptr);
        XItemContainer* pLog = pChat->GetContainer();
        EXPECT_TRUE(pLog->GetAutoWrap());
        int nFed = 0;
        for (int i = 0; i < pLog->GetLineCount(); ++i) {
            const XLine* pLine = pLog->GetLine(i);
            nFed += pLine->GetItemCount() > 0 && !(pLine->GetItem(0)->GetFlags() & ITEM_FLAG_TAIL) ? 1 : 0;
        }
        EXPECT_EQ(nFed, 30) << c.szScript;
        EXPECT_GT(pLog->GetLineCount(), 30) << c.szScript << ": some chat lines wrap";
        // The newest line is in sight.
        ASSERT_NE(pChat->GetScrollBar(), nullptr);
        EXPECT_TRUE(pChat->GetScrollBar()->IsVisible());
        EXPECT_EQ(pChat->GetScrollBar()->GetPos(), pChat->GetScrollBar()->GetMax());

        // A lived-in picture: the sound on, a bar part full, a list item chosen, the name
        // focused with part of it selected, the OK button held with its tooltip up.
        dynamic_cast<XCheckBox*>(pGallery->GetChild(6))->SetCheck(1);
        dynamic_cast<XProgressBar*>(pGallery->GetChild(11))->SetPos(60);
        pList->SetCurSel(2);
        // Script strings have no escapes, so the notes get their lines here.
        pGallery->GetChild(19)->SetCaption("Buy arrows\r\nMend the cloak\r\nAsk the smith about the old road north");
        // The paragraph got its text before it wrapped; it still reads from its first line.
        auto* pStory = dynamic_cast<XEdit*>(pGallery->GetChild(20));
        ASSERT_NE(pStory, nullptr);
        EXPECT_EQ(pStory->GetOffsetX(), 0) << c.szScript;
        auto* pName = dynamic_cast<XEdit*>(pGallery->GetChild(16));
        ASSERT_NE(pName, nullptr);
        Move(L + 148, T + 54);
        LDown(L + 148, T + 54);
        pName->SetFocus();
        pName->SetSelection(0, 2);
        auto* pOk = dynamic_cast<XButton*>(pGallery->GetChild(1));
        ASSERT_NE(pOk, nullptr);
        EXPECT_NE(pOk->GetState(), 0);
        ASSERT_NE(m_pDesktop->GetToolTip(), nullptr);
        EXPECT_TRUE(m_pDesktop->GetToolTip()->IsVisible());

        ClearCanvas();
        CWndSysHelper::Paint(m_pCanvas);
        EXPECT_TRUE(m_pCanvas->SaveToFile((std::string(OutputFolder()) + "/" + c.szShot).c_str()));
        // The rounded corner lets the screen through; the frame, the centre, the panel and the
        // note below the gallery are drawn.
        EXPECT_EQ(Pixel(L, T), BACK);
        EXPECT_NE(Pixel(L + 12, T + 240), BACK);
        EXPECT_NE(Pixel(512, 300), BACK);
        EXPECT_NE(Pixel(L + 24 + 2, T + 40 + 32), BACK);
        EXPECT_NE(Pixel(900, 560), BACK);
        // The rich text is drawn in its own colours: the page's gold title, the talk's green task
        // links, the archer's name on the chat's newest line. Small glyphs are mostly smoothed
        // edges, so a few pixels of the exact colour tell.
        struct Ink {
            XControlBase* pView;
            uint32_t dwRGB;
        };
        const Ink inks[] = {{pPage, 0xFFD700}, {pTalk, 0x00FF00}, {pChat, 0x78FF8C}};
        for (const Ink& ink : inks) {
            RECT rcView;
            ink.pView->GetRect(&rcView);
            const uint16_t wInk = CColor16(ink.dwRGB).GetWord();
            int nInk = 0;
            for (int y = rcView.top; y < rcView.bottom; ++y)
                for (int x = rcView.left; x < rcView.right; ++x)
                    nInk += Pixel(x, y) == wInk ? 1 : 0;
            EXPECT_GT(nInk, 0) << c.szScript << " #" << ink.pView->GetID();
        }
        StopDesktop();
    }
    EXPECT_EQ(OtherErrors(), 0) << (m_log.errors.empty() ? "" : m_log.errors.back());
}

TEST_F(WndSysSampleTest, TheNoteTakesAPressAtItsCentreAndFollowsTheDrag)
{
    ScopedCurrentDir cwd(RunFolder());
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.szScript);
        IResScript* pScript = StartFrom(s.szScript, s.szFace);
        ASSERT_NE(pScript, nullptr);
        ASSERT_NE(OpenWnd(pScript, GALLERY), nullptr);
        XControlBase* pNote = OpenWnd(pScript, NOTE);
        ASSERT_NE(pNote, nullptr);
        RECT rcFrom;
        pNote->GetRect(&rcFrom);
        const int x = (rcFrom.left + rcFrom.right) / 2;
        const int y = (rcFrom.top + rcFrom.bottom) / 2;
        // Whatever the note shows on its face, the press is the note's own.
        EXPECT_EQ(m_pDesktop->DeepChildFromPoint(x, y, HIT_VISIBLE), pNote);
        Move(x, y);
        LDown(x, y);
        EXPECT_EQ(m_pDesktop->GetCapture(), pNote);
        Move(x - 300, y - 200, MOUSE_LEFT);
        LUp(x - 300, y - 200);
        RECT rcTo;
        pNote->GetRect(&rcTo);
        EXPECT_EQ(rcTo.left, rcFrom.left - 300);
        EXPECT_EQ(rcTo.top, rcFrom.top - 200);
        StopDesktop();
    }
    EXPECT_EQ(OtherErrors(), 0) << (m_log.errors.empty() ? "" : m_log.errors.back());
}

TEST_F(WndSysSampleTest, TheBoxShowsItsInsideButtonBuiltWithTheGallery)
{
    constexpr int BOX = 15, INSIDE = 24;
    ScopedCurrentDir cwd(RunFolder());
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.szScript);
        IResScript* pScript = StartFrom(s.szScript, s.szFace);
        ASSERT_NE(pScript, nullptr);
        XControlBase* pGallery = OpenWnd(pScript, GALLERY);
        ASSERT_NE(pGallery, nullptr);
        XControlBase* pBox = pGallery->GetChild(BOX);
        auto* pInside = dynamic_cast<XButton*>(pGallery->GetChild(INSIDE));
        ASSERT_NE(pBox, nullptr);
        ASSERT_NE(pInside, nullptr);
        EXPECT_TRUE(pInside->IsVisible());
        EXPECT_TRUE(pInside->IsEnabled());
        RECT rcBox, rcInside, rcMeet;
        pBox->GetRect(&rcBox);
        pInside->GetRect(&rcInside);
        ASSERT_TRUE(IntersectRect(&rcMeet, &rcBox, &rcInside));
        EXPECT_TRUE(EqualRect(&rcMeet, &rcInside)) << "the button lies wholly in the box";
        const int x = (rcInside.left + rcInside.right) / 2;
        const int y = (rcInside.top + rcInside.bottom) / 2;
        EXPECT_EQ(m_pDesktop->DeepChildFromPoint(x, y, HIT_VISIBLE), pInside);
        // Drawn over the box: its face left of the caption is the up picture's.
        ClearCanvas();
        CWndSysHelper::Paint(m_pCanvas);
        IBitmap* pUp = CImageLoader::Get()->Load("Common\\Button\\Up.bmp");
        ASSERT_NE(pUp, nullptr);
        EXPECT_EQ(Pixel(rcInside.left + 4, rcInside.top + 14), pUp->GetRow(14)[4]);
        CImageLoader::Get()->Release(pUp);
        StopDesktop();
    }
    EXPECT_EQ(OtherErrors(), 0) << (m_log.errors.empty() ? "" : m_log.errors.back());
}

TEST_F(WndSysSampleTest, TheBusyStripShowsNoColourKeyInAnyFrame)
{
    ScopedCurrentDir cwd(RunFolder());
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.szScript);
        IResScript* pScript = StartFrom(s.szScript, s.szFace);
        ASSERT_NE(pScript, nullptr);
        XControlBase* pGallery = OpenWnd(pScript, GALLERY);
        ASSERT_NE(pGallery, nullptr);
        XControlBase* pBusy = pGallery->GetChildren()[0];
        ASSERT_TRUE(pBusy->IsAnimating());
        RECT rc;
        pBusy->GetRect(&rc);
        std::vector<std::vector<uint16_t>> shots;
        for (int nFrame = 0; nFrame < pBusy->GetAnimation().GetFrameCount(); ++nFrame) {
            ASSERT_EQ(pBusy->GetAnimation().GetFrame(), nFrame);
            ClearCanvas();
            CWndSysHelper::Paint(m_pCanvas);
            std::vector<uint16_t>& shot = shots.emplace_back();
            for (int y = rc.top; y < rc.bottom; ++y)
                for (int x = rc.left; x < rc.right; ++x) {
                    shot.push_back(Pixel(x, y));
                    ASSERT_NE(shot.back(), COLOR_KEY_MAGENTA) << "frame " << nFrame << " at " << x << "," << y;
                }
            // The strip is drawn: each frame shows a different picture.
            if (nFrame > 0) {
                EXPECT_NE(shot, shots[shots.size() - 2]) << nFrame;
            }
            Tick(ANI_MS);
        }
        EXPECT_EQ(shots.size(), 4u);
        StopDesktop();
    }
    EXPECT_EQ(OtherErrors(), 0) << (m_log.errors.empty() ? "" : m_log.errors.back());
}

TEST_F(WndSysSampleTest, EditsDrawDarkTextOnTheirLightFields)
{
    ScopedCurrentDir cwd(RunFolder());
    for (const Sample& s : kSamples) {
        IResScript* pScript = StartFrom(s.szScript, s.szFace);
        ASSERT_NE(pScript, nullptr);
        XControlBase* pGallery = OpenWnd(pScript, GALLERY);
        ASSERT_NE(pGallery, nullptr);
        ClearCanvas();
        CWndSysHelper::Paint(m_pCanvas);
        for (int nId : {16, 17, 18, 19, 20}) {
            SCOPED_TRACE(std::string(s.szScript) + " edit #" + std::to_string(nId));
            auto* pEdit = dynamic_cast<XEdit*>(pGallery->GetChild(nId));
            ASSERT_NE(pEdit, nullptr);
            RECT rc;
            pEdit->GetRect(&rc);
            // The field's face, in the bottom-right corner that no text reaches.
            const int nField = Lightness(CColor16::FromWord(Pixel(rc.right - 5, rc.bottom - 5)));
            EXPECT_GT(nField, 200);
            EXPECT_LT(Lightness(pEdit->GetForeColor()), 80);
            // The text's outline melts into the field rather than ringing it.
            EXPECT_GT(Lightness(pEdit->GetBackColor()), 200);
            // Within the rim the text shows dark, and nothing is lighter than the face.
            int nDark = 0;
            for (int y = rc.top + 3; y < rc.bottom - 3; ++y)
                for (int x = rc.left + 3; x < rc.right - 3; ++x) {
                    const int nLight = Lightness(CColor16::FromWord(Pixel(x, y)));
                    ASSERT_LE(nLight, nField) << x << "," << y;
                    nDark += nLight < 100 ? 1 : 0;
                }
            EXPECT_GT(nDark, 10);
        }
        StopDesktop();
    }
    EXPECT_EQ(OtherErrors(), 0) << (m_log.errors.empty() ? "" : m_log.errors.back());
}

}  // namespace
}  // namespace test
