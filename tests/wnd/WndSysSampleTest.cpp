// The sample window scripts built as the game builds them: every window of both languages from
// the packs the build made, the gallery filled as the window manager fills it.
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
