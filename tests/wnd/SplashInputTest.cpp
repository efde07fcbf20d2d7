// The splash and the input box on the game's windows over the sample window scripts and packs:
// the splash's fades on a manual world clock, skipped by keys and clicks, and the game started
// once after the last picture; the input box asking its listener, which decides whether it
// closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WndKit.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "wnd/WndCopyRight.h"
#include "wnd/WndInputBox.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace test {
namespace {

struct SSample {
    const char* szScript;
    const char* szFace;
    int32_t lLanguage;
    const char* szSuffix;
};
constexpr SSample SAMPLES[] = {{"Window_EN.res", "01.ttf", 0, ""}, {"Window_CH.res", "02.ttf", 1, "_ch"}};

// The sample UI pack holds the emblem and the title view.
constexpr int SAMPLE_PICTURES = 2;

// Counts the calls of the start callback. It stands at file scope because the callback is a lambda
// without captures, which cannot reach the fixture.
int g_nStarts = 0;

class FrontWndTest : public WndTest {
protected:
    void SetUp() override
    {
        WndTest::SetUp();
        // A failed ASSERT or a skip in the base SetUp returns only from that function, so it is
        // checked here before anything relies on the environment.
        if (HasFatalFailure() || IsSkipped())
            return;
        g_pTimeAxis->OnCheck();
        ASSERT_NO_FATAL_FAILURE(StartWindows());
    }
    // The game's windows again, on that sample's script, face and language.
    void StartSample(const SSample& s)
    {
        // The old windows go before the desktop is started anew, and the language is set before
        // Init, so whatever Init reads of it belongs to this sample.
        g_pWndMgr->Release();
        IResScript* pScript = g_pResMgr->OpenResScript(s.szScript, 0, "");
        ASSERT_NE(pScript, nullptr) << s.szScript;
        ASSERT_NO_FATAL_FAILURE(StartDesktop(pScript, s.szFace));
        g_GlobalSetting.m_lLanguage = s.lLanguage;
        ASSERT_TRUE(g_pWndMgr->Init());
    }
    // The world and the interface run on, in 5-ms steps, the splash's fade period.
    void Run(uint32_t uMs)
    {
        // Rounds up to whole steps: Run(160) makes 32 steps, and Run(7) would advance 10 ms. The
        // tests pass multiples of 5, so their times are exact.
        for (uint32_t u = 0; u < uMs; u += 5) {
            // The clock moves before the axes are checked, so each check sees the new time. One
            // large step would not show the values the fades pass through on the way.
            m_clock.Advance(5);
            g_pTimeAxis->OnCheck();
            m_pAxis->OnCheck();
        }
    }
    // Returns the manager's own result, where 0 means that a window took the key.
    static int Key(WPARAM wKey) { return g_pWndMgr->OnMessage(WM_KEYDOWN, wKey, 0); }
    void Shot(const std::string& strName)
    {
        DrawScreen();
        EXPECT_TRUE(m_pCanvas->SaveToFile((std::string(OutputFolder()) + "/" + strName).c_str()));
    }
};

class SplashTest : public FrontWndTest {
protected:
    void SetUp() override
    {
        FrontWndTest::SetUp();
        g_nStarts = 0;
        // SetStartGame hands back the callback it replaces. That one is kept for TearDown, because
        // the setting is static and would outlast this test.
        m_pfnOldStart = CWndCopyRight::SetStartGame([] {
            ++g_nStarts;
            return true;
        });
    }
    void TearDown() override
    {
        CWndCopyRight::SetStartGame(m_pfnOldStart);
        FrontWndTest::TearDown();
    }
    static CWndCopyRight* Splash()
    {
        // Yields null when the window is missing or of another type. The first test asserts that
        // it is there; the other helpers use it without asking.
        return dynamic_cast<CWndCopyRight*>(g_pWndMgr->GetWnd(ToInt(WndId::CopyRight)));
    }
    // As the application opens it, then its first frame.
    static void Open()
    {
        // Opening alone does not begin the pictures: the frame event after it does. Tests that
        // look at a picture or its alpha need both, in this order.
        g_pWndMgr->SendWndMsg(ToInt(WndId::CopyRight), WND_MSG_OPEN, 0, 0);
        g_pWndMgr->OnEvent(ToInt(WndEventId::Frame), 0, 0);
    }
    // The window reports the picture that comes next, so the one on screen is one less: after the
    // first frame the next is 1 and the shown one is 0.
    static int Shown() { return Splash()->GetNextPicture() - 1; }

    CWndCopyRight::PFN_StartGame m_pfnOldStart = nullptr;
};

TEST_F(SplashTest, EachPictureFadesInStandsAndFadesOutOnTheWorldClock)
{
    struct Case {
        const char* szWhy;
        uint32_t uAt;  // ms since the first frame
        int nPicture;
        int nAlpha;
    };
    // Alpha rises from 0 to 256 in 320 ms, which is 4 per 5-ms step, and falls in 160 ms, which is
    // 8 per step. With 2000 ms of standing between, one picture lasts 320 + 2000 + 160 = 2480 ms.
    // The last row is 160 ms into the second picture, hence 128 again.
    const Case cases[] = {
        {"the first step of the fade-in", 5, 0, 4},
        {"half-way in", 160, 0, 128},
        {"in after 320 ms", 320, 0, 256},
        {"standing", 2320, 0, 256},
        {"half-way out", 2400, 0, 128},
        {"out after 160 ms, and the next picture begins", 2480, 1, 0},
        {"which fades in the same way", 2640, 1, 128},
    };
    ASSERT_NE(Splash(), nullptr);
    Open();
    ASSERT_TRUE(Splash()->IsVisible());
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(Splash()->GetAlpha(), 0);
    uint32_t uNow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // The times count from the first frame, so only the difference is run: 2320 after 320 runs
        // 2000 ms. The rows must ascend, as the subtraction is unsigned and would wrap.
        Run(c.uAt - uNow);
        uNow = c.uAt;
        EXPECT_EQ(Shown(), c.nPicture);
        EXPECT_EQ(Splash()->GetAlpha(), c.nAlpha);
    }
    // The fades stand while the world does.
    g_pTimeAxis->SetSpeed(0);
    // At speed 0 the manual clock still advances 1000 ms and both axes are checked, yet the alpha
    // keeps its 128: the fade follows the world's time, not the clock's.
    Run(1000);
    EXPECT_EQ(Splash()->GetAlpha(), 128);
    g_pTimeAxis->SetSpeed(1000);
    EXPECT_EQ(g_nStarts, 0);
    // The second picture has used 160 of its 2480 ms, so 2320 remain and this run passes its end
    // by 160 ms.
    Run(2480);
    EXPECT_FALSE(Splash()->IsVisible());
    EXPECT_EQ(g_nStarts, 1) << "after the last picture";
    Run(5000);
    EXPECT_EQ(g_nStarts, 1);
}

TEST_F(SplashTest, OneKeyOrClickPerPictureReachesTheGameOnce)
{
    struct Case {
        const char* szWhy;
        bool bClick;
        WPARAM wKey;
    };
    const Case cases[] = {{"Esc", false, VK_ESCAPE}, {"Enter", false, VK_RETURN}, {"Space", false, VK_SPACE},
                          {"a click", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        g_nStarts = 0;
        Open();
        // Stops in the middle of the first fade-in, so the first key or click has to cut a running
        // fade short. Later ones arrive at alpha 0, just as their picture begins.
        Run(160);
        ASSERT_EQ(Splash()->GetAlpha(), 128);
        // nPicture counts the presses made, from 1, while Shown counts pictures from 0. After
        // press 1 picture 1 is on screen; the press that equals SAMPLE_PICTURES has no picture
        // left to show and starts the game.
        for (int nPicture = 1; nPicture <= SAMPLE_PICTURES; ++nPicture) {
            ASSERT_TRUE(Splash()->IsVisible());
            if (c.bClick) {
                Move(512, 300);
                EXPECT_EQ(LDown(512, 300), 0) << "taken";
                LUp(512, 300);
            }
            else {
                EXPECT_EQ(Key(c.wKey), 0) << "taken";
            }
            if (nPicture < SAMPLE_PICTURES) {
                EXPECT_EQ(Shown(), nPicture) << "the next picture at once";
                EXPECT_EQ(Splash()->GetAlpha(), 0);
            }
        }
        EXPECT_FALSE(Splash()->IsVisible());
        EXPECT_EQ(g_nStarts, 1);
        // The game has started: nothing the splash did goes on.
        Key(c.wKey ? c.wKey : VK_ESCAPE);
        Click(512, 300);
        // Longer than the 2480 ms of a whole picture, so a fade left running would have reached
        // its end and started the game a second time.
        Run(3000);
        EXPECT_EQ(g_nStarts, 1);
        // The pictures count on for the life of the window: a fresh one for the next case.
        g_pWndMgr->Release();
        ASSERT_NO_FATAL_FAILURE(StartWindows());
    }
}

TEST_F(SplashTest, WithoutPicturesTheGameStartsAtTheFirstFrame)
{
    // The pack is put aside and restored at the end. Only EXPECTs stand between, since a failed
    // ASSERT would return early and leave the global on the empty file system for later tests.
    IFileSystem* pPack = g_pFileSystem[FS_UI];
    g_pFileSystem[FS_UI] = &m_fs;  // holds nothing
    g_pWndMgr->SendWndMsg(ToInt(WndId::CopyRight), WND_MSG_OPEN, 0, 0);
    EXPECT_EQ(g_nStarts, 0) << "not within the open message";
    g_pWndMgr->OnEvent(ToInt(WndEventId::Frame), 0, 0);
    EXPECT_EQ(g_nStarts, 1);
    EXPECT_FALSE(Splash()->IsVisible());
    // A second frame shows that the start belongs to the first one and is not repeated while
    // frames go on.
    g_pWndMgr->OnEvent(ToInt(WndEventId::Frame), 0, 0);
    EXPECT_EQ(g_nStarts, 1);
    g_pFileSystem[FS_UI] = pPack;
}

TEST_F(SplashTest, MidFadeShots)
{
    for (const SSample& s : SAMPLES) {
        SCOPED_TRACE(s.szScript);
        ASSERT_NO_FATAL_FAILURE(StartSample(s));
        Open();
        Run(160);
        ASSERT_EQ(Splash()->GetAlpha(), 128);
        Shot(std::string("wnd_86") + s.szSuffix + ".bmp");
        // Half the emblem's middle over black.
        EXPECT_NE(m_pCanvas->GetPixel(512, 300), 0);
    }
}

// Writes down each answer asked of it and gives the answer the test set; a name prompt's
// listener would refuse an empty name so.
class CRecordInput : public IInputBoxListener {
public:
    // The call is written down before the answer is chosen, so a refused text is recorded too; an
    // empty one appears as "OK " with its trailing space.
    int OnInputOK(const char* szText) override
    {
        m_calls.push_back(std::string("OK ") + szText);
        return m_bRefuseEmpty && !*szText ? 0 : m_nAnswer;
    }
    int OnInputCancel() override
    {
        m_calls.push_back("Cancel");
        return m_nAnswer;
    }
    // A nonzero answer lets the box close, 0 keeps it open. It serves both OK and Cancel.
    int m_nAnswer = 1;
    bool m_bRefuseEmpty = false;
    std::vector<std::string> m_calls;
};

class InputBoxTest : public FrontWndTest {
protected:
    static CWndInputBox* Box() { return dynamic_cast<CWndInputBox*>(g_pWndMgr->GetWnd(ToInt(WndId::InputBox))); }
    // Both pointers travel as the message's integer parameters, the listener first and the prompt
    // second. The listener has to live as long as the box may ask it.
    void Open(IInputBoxListener* pListener, const char* szPrompt = "Please enter your name:")
    {
        g_pWndMgr->SendWndMsg(ToInt(WndId::InputBox), WND_MSG_OPEN, reinterpret_cast<intptr_t>(pListener),
                              reinterpret_cast<intptr_t>(szPrompt));
    }
    void Type(const std::string& str)
    {
        for (char ch : str)
            Char(ch);
    }
    // Clicks the middle of the child's rectangle as it stands now, so the tests do not depend on
    // the script's layout. The box must be open, or the click lands on whatever else is there.
    int ClickChild(int nChild)
    {
        RECT rc;
        Box()->GetChild(nChild)->GetRect(&rc);
        return Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
};

TEST_F(InputBoxTest, OpensActiveWithItsPromptAndAnEmptyFocusedEdit)
{
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Box()->IsVisible());
    CRecordInput listener;
    Open(&listener);
    Type("Old");
    // Opened again without closing, with text already in the edit: both the prompt and the edit
    // must follow the second open message.
    Open(&listener, "Again:");
    ASSERT_TRUE(Box()->IsVisible());
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), Box());
    EXPECT_STREQ(Box()->GetPromptCtl()->GetCaption(), "Again:");
    EXPECT_STREQ(Box()->GetEditCtl()->GetCaption(), "") << "emptied";
    EXPECT_TRUE(Box()->GetEditCtl()->HasFocus());
    Type("Warden");
    EXPECT_STREQ(Box()->GetEditCtl()->GetCaption(), "Warden");
    // Key sends only the key-down message, not a character, so the edit's text plays no part here.
    EXPECT_EQ(Key(VK_SPACE), 0) << "taken";
    EXPECT_TRUE(listener.m_calls.empty()) << "Space answers nothing";
    EXPECT_TRUE(Box()->IsVisible());
}

TEST_F(InputBoxTest, TheListenerDecidesWhetherEachAnswerClosesTheBox)
{
    struct Case {
        const char* szWhy;
        int nChild;  // else the key
        WPARAM wKey;
        int nAnswer;
        const char* szCall;
    };
    const Case cases[] = {
        {"OK taken", CWndInputBox::CHILD_OK, 0, 1, "OK Warden"},
        {"OK refused", CWndInputBox::CHILD_OK, 0, 0, "OK Warden"},
        {"Enter taken", -1, VK_RETURN, 1, "OK Warden"},
        {"Enter refused", -1, VK_RETURN, 0, "OK Warden"},
        {"Cancel taken", CWndInputBox::CHILD_CANCEL, 0, 1, "Cancel"},
        {"Cancel refused", CWndInputBox::CHILD_CANCEL, 0, 0, "Cancel"},
        {"Esc taken", -1, VK_ESCAPE, 1, "Cancel"},
        {"Esc refused", -1, VK_ESCAPE, 0, "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        CRecordInput listener;
        listener.m_nAnswer = c.nAnswer;
        Open(&listener);
        Type("Warden");
        // A child number of 0 or more is clicked; -1 stands for none, and the row's key is pressed
        // instead.
        if (c.nChild >= 0)
            ClickChild(c.nChild);
        else
            EXPECT_EQ(Key(c.wKey), 0) << "taken";
        // Compares the whole list, so an answer reported twice, or an OK along with a Cancel,
        // fails as well.
        ASSERT_EQ(listener.m_calls, std::vector<std::string>{c.szCall});
        EXPECT_EQ(Box()->IsVisible(), c.nAnswer == 0);
        if (c.nAnswer) {
            EXPECT_EQ(Box()->GetListener(), nullptr) << "forgotten once hidden";
            continue;
        }
        EXPECT_TRUE(Box()->GetEditCtl()->HasFocus()) << "the focus back on the edit";
        // After a refusal the player types on where he was: "Warden" and "s" give "Wardens", so
        // the text was kept and the new letter went to its end.
        Type("s");
        EXPECT_STREQ(Box()->GetEditCtl()->GetCaption(), "Wardens");
        // A refused box is still open. Hiding it here lets the next row open it from the hidden
        // state with its own listener.
        g_pWndMgr->ShowWnd(ToInt(WndId::InputBox), false);
    }
}

TEST_F(InputBoxTest, ANamePromptKeepsAnEmptyNameAndTakesTwelveCharactersAtMost)
{
    for (const SSample& s : SAMPLES) {
        SCOPED_TRACE(s.szScript);
        ASSERT_NO_FATAL_FAILURE(StartSample(s));
        CRecordInput listener;
        listener.m_bRefuseEmpty = true;
        Open(&listener);
        Key(VK_RETURN);
        EXPECT_TRUE(Box()->IsVisible()) << "an empty name keeps the prompt";
        // The user list keeps 12 characters of a name: a 13th is refused as it is typed.
        Type("WardenOfTheMarsh");
        // Sixteen letters are typed and the first twelve stay: the "M" is the twelfth, and "arsh"
        // is dropped letter by letter without disturbing what stands.
        EXPECT_STREQ(Box()->GetEditCtl()->GetCaption(), "WardenOfTheM");
        Key(VK_RETURN);
        EXPECT_EQ(listener.m_calls, (std::vector<std::string>{"OK ", "OK WardenOfTheM"}));
        EXPECT_FALSE(Box()->IsVisible());
    }
}

// Its picture is taken over the profiles, which open it (ProfileWndTest).
TEST_F(InputBoxTest, TheBoxStandsInTheMiddleOfTheScreen)
{
    for (const SSample& s : SAMPLES) {
        SCOPED_TRACE(s.szScript);
        ASSERT_NO_FATAL_FAILURE(StartSample(s));
        CRecordInput listener;
        Open(&listener);
        RECT rc;
        Box()->GetRect(&rc);
        EXPECT_EQ(rc.right - rc.left, 360);
        EXPECT_EQ(rc.bottom - rc.top, 160);
        // Equal margins on both sides: the width checked above is taken from the screen's, and
        // half of the rest lies to the left. Only the horizontal place is checked.
        EXPECT_EQ(rc.left, (SCREEN_W - 360) / 2);
    }
}

}  // namespace
}  // namespace test
