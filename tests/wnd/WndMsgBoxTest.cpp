// The message box on the sample window scripts: built hidden and centred, opened with a text
// that sits centred in its edit (never above it), and answered by its listener through the
// buttons and keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/ResScript.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WndKit.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/FontCreate.h"
#include "ui/WndSysHelper.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndTexts.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace test {
namespace {

// Writes down each answer asked of it and gives the answer the test set.
class CRecordListener : public IMsgBoxListener {
public:
    // Tag and kind of answer go into one string, so a call with tag 7 is noted as "OK 7" and a
    // single comparison checks both.
    int OnMsgBoxOK(intptr_t lTag) override
    {
        m_calls.push_back("OK " + std::to_string(lTag));
        return m_nAnswer;
    }
    int OnMsgBoxCancel(intptr_t lTag) override
    {
        m_calls.push_back("Cancel " + std::to_string(lTag));
        return m_nAnswer;
    }
    // 1 lets the box close and 0 keeps it open; the test sets it before the box is opened.
    int m_nAnswer = 1;
    std::vector<std::string> m_calls;
};

// One language's set: the window script, the face its texts are drawn with, the language number
// for the global setting, and the file name of its screenshot. The four belong together, so a new
// language needs a whole row.
struct SSample {
    const char* szScript;
    const char* szFace;
    int32_t lLanguage;
    const char* szShot;
};
constexpr SSample SAMPLES[] = {{"Window_EN.res", "01.ttf", 0, "wnd_80.bmp"},
                               {"Window_CH.res", "02.ttf", 1, "wnd_80_ch.bmp"}};

class WndMsgBoxTest : public WndTest {
protected:
    // The desktop of a script with its face, as the game starts it; the script becomes the
    // game's window script.
    void StartFrom(const SSample& s)
    {
        IResScript* pScript = g_pResMgr->OpenResScript(s.szScript, 0, "");
        ASSERT_NE(pScript, nullptr) << s.szScript;
        // An ASSERT inside a helper leaves only that helper, so the wrapper is needed here, and
        // again around each call of StartFrom, to stop the caller too.
        ASSERT_NO_FATAL_FAILURE(StartDesktop(pScript, s.szFace));
        g_GlobalSetting.m_lLanguage = s.lLanguage;
    }
    // Gives a created but still hidden box, or null when Create fails, which the failure test
    // counts on.
    CWndMsgBox* MakeBox()
    {
        auto* pBox = new CWndMsgBox();
        if (pBox->Create(ToInt(WndId::MsgBox)))
            return pBox;
        // A failed box that never got a parent has no one else to destroy it. One already attached
        // is left to its parent.
        if (!pBox->GetParent())
            pBox->Destroy();
        return nullptr;
    }
    void Open(CWndMsgBox* pBox, IMsgBoxListener* pListener, const char* szText, intptr_t lTag)
    {
        // The message lives only until Open returns, yet the tests read the listener back through
        // GetMsg() afterwards, so they count on the box holding the fields itself and not this
        // pointer.
        ST_MsgBoxMsg msg{pListener, szText, lTag};
        EXPECT_EQ(pBox->OnWndEvent(WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0), 1);
    }
    POINT Centre(XControlBase* pCtl)
    {
        RECT rc;
        pCtl->GetRect(&rc);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
};

TEST_F(WndMsgBoxTest, CreateMakesAHiddenCentredBoxWithItsButtonsAndText)
{
    for (const SSample& s : SAMPLES) {
        ASSERT_NO_FATAL_FAILURE(StartFrom(s));
        CWndMsgBox* pBox = MakeBox();
        ASSERT_NE(pBox, nullptr) << s.szScript;
        // The box is created by its WndId, and the desktop must find it under the literal 80, the
        // same id the hand-written script below gives its node.
        EXPECT_EQ(m_pDesktop->GetChild(80), pBox);
        EXPECT_FALSE(pBox->IsVisible());
        RECT rc;
        pBox->GetRect(&rc);
        // A box of 380 by 180 in the middle of a 1024 by 600 screen: (1024 - 380) / 2 = 322 and
        // (600 - 180) / 2 = 210, which puts the right edge at 702 and the bottom at 390.
        const RECT rcCentred{322, 210, 702, 390};
        EXPECT_TRUE(EqualRect(&rc, &rcCentred)) << s.szScript << " " << rc.left << "," << rc.top;
        // The box stops the battle map, and Esc is its own to answer.
        EXPECT_TRUE(pBox->GetStyle() & XS_OPBREAK);
        EXPECT_FALSE(pBox->GetStyle() & XS_ESCAPE);
        XEdit* pText = pBox->GetTextCtl();
        ASSERT_NE(pText, nullptr);
        EXPECT_TRUE(pText->IsReadOnly() && pText->IsMultiLine() && pText->IsAutoWrap()) << s.szScript;
        EXPECT_EQ(pText->GetWidth(), 340);
        EXPECT_EQ(pText->GetHeight(), 80);
        // dynamic_cast gives null both for a missing child and for one of another class, so one
        // check covers both.
        EXPECT_NE(dynamic_cast<XButton*>(pBox->GetChild(CWndMsgBox::CHILD_OK)), nullptr);
        EXPECT_NE(dynamic_cast<XButton*>(pBox->GetChild(CWndMsgBox::CHILD_CANCEL)), nullptr);
    }
    // Nothing but the caches' count of what was still held when a desktop went.
    for (const std::string& strLine : m_log.errors)
        EXPECT_NE(strLine.find("::Clear,"), std::string::npos) << strLine;
}

TEST_F(WndMsgBoxTest, CreateFailsWithoutItsNodeOrWithAChildOfAnotherClass)
{
    // A working desktop and game script come first, so that the failures below can only come from
    // the scripts swapped in.
    ASSERT_NO_FATAL_FAILURE(StartFrom(SAMPLES[0]));
    // The text as a label.
    const std::string strScript =
        "Box : window #80 {\n rect = 0, 0, 380, 180\n"
        " A : label {\n erect = 0, 0, 10, 10\n }\n B : label {\n erect = 0, 0, 10, 10\n }\n"
        " OK : button {\n erect = 0, 0, 10, 10\n }\n Cancel : button {\n erect = 0, 0, 10, 10\n }\n"
        " Text : label {\n erect = 0, 0, 10, 10\n }\n}\n";
    std::unique_ptr<kx::CResScript> script(kx::CResScript::Parse(strScript.data(), strScript.size(), "W.res", &m_log));
    ASSERT_NE(script, nullptr);
    IResScript* pGame = g_pScript_Wnd;
    // The global only borrows the parsed script, which the unique_ptr frees at the end of the
    // test. The checks up to the restoring line are EXPECTs, so a failure can't skip it and leave
    // the global dangling.
    g_pScript_Wnd = script.get();
    EXPECT_EQ(MakeBox(), nullptr);
    // With no script at all there is no node to build from, and Create must report failure here as
    // well.
    g_pScript_Wnd = nullptr;
    EXPECT_EQ(MakeBox(), nullptr);
    g_pScript_Wnd = pGame;
}

TEST_F(WndMsgBoxTest, TheTextIsCentredInItsEditAndNeverAboveIt)
{
    std::string strLong;
    // Twelve sentences make nearly 900 characters, which wrapped at a width of 340 run far past
    // the edit's height of 80.
    for (int i = 0; i < 12; ++i)
        strLong += "The gate will not hold for long, and nobody knows who keeps the lanterns. ";
    struct Case {
        const char* szWhy;
        std::string strText;
        bool bTaller;
    };
    const Case cases[] = {
        {"one line", GetWndTextPair(WndTextId::QuitAsk).szEnglish, false},
        {"no text", "", false},
        {"taller than the box", strLong, true},
    };
    ASSERT_NO_FATAL_FAILURE(StartFrom(SAMPLES[0]));
    CWndMsgBox* pBox = MakeBox();
    ASSERT_NE(pBox, nullptr);
    XEdit* pText = pBox->GetTextCtl();
    for (const Case& c : cases) {
        Open(pBox, nullptr, c.strText.c_str(), 0);
        EXPECT_TRUE(pBox->IsVisible()) << c.szWhy;
        EXPECT_EQ(std::string(pText->GetCaption()), c.strText) << c.szWhy;
        EXPECT_EQ(pText->GetTextHeight() > pText->GetHeight(), c.bTaller) << c.szWhy;
        // In an edit 80 high, a text 16 high would start at (80 - 16 - 8) / 2 = 28. For one 200
        // high the same sum gives -64, which would push its first lines out of sight, so the tall
        // case expects 0 instead.
        const int nCentred = (pText->GetHeight() - pText->GetTextHeight() - 8) / 2;
        EXPECT_EQ(pText->GetTextOffsetY(), c.bTaller ? 0 : nCentred) << c.szWhy;
        // Hidden again, so that the visibility check in the next round proves that opening shows
        // the box.
        pBox->Show(false);
    }
}

TEST_F(WndMsgBoxTest, OKAndCancelGoToTheListenerWhichSaysWhetherTheBoxCloses)
{
    ASSERT_NO_FATAL_FAILURE(StartFrom(SAMPLES[0]));
    CWndMsgBox* pBox = MakeBox();
    ASSERT_NE(pBox, nullptr);
    enum class Input { OKButton, CancelButton, Enter, Space, Esc };
    struct Case {
        Input eInput;
        int nAnswer;
        const char* szCall;
    };
    const Case cases[] = {
        {Input::OKButton, 1, "OK 7"},    {Input::Enter, 1, "OK 7"},  {Input::Space, 1, "OK 7"},
        {Input::CancelButton, 1, "Cancel 7"}, {Input::Esc, 1, "Cancel 7"},
        // A listener that answers 0 keeps the box and its question.
        {Input::OKButton, 0, "OK 7"},    {Input::Esc, 0, "Cancel 7"},
    };
    for (const Case& c : cases) {
        // The index comes from the address of c within the array, so c must stay a reference; a
        // copy would give a meaningless number.
        const int nCase = static_cast<int>(&c - cases);
        CRecordListener listener;
        listener.m_nAnswer = c.nAnswer;
        Open(pBox, &listener, "Really?", 7);
        ASSERT_TRUE(pBox->IsVisible());
        switch (c.eInput) {
        case Input::OKButton:
        case Input::CancelButton: {
            // The buttons are tried with a real click at their centre, while the keys below call
            // the box's handlers directly.
            const POINT pt = Centre(pBox->GetChild(c.eInput == Input::OKButton ? CWndMsgBox::CHILD_OK : CWndMsgBox::CHILD_CANCEL));
            Click(pt.x, pt.y);
            break;
        }
        case Input::Enter: EXPECT_EQ(pBox->OnEnterKey(), 1); break;
        case Input::Space: EXPECT_EQ(pBox->OnSpaceKey(), 1); break;
        // Esc returns 1 even in the case where the listener answers 0: the result says the key was
        // used, not that the box closed.
        case Input::Esc: EXPECT_EQ(pBox->OnEscapeKey(), 1); break;
        }
        // Comparing the whole list also catches a second call or one to the other method.
        EXPECT_EQ(listener.m_calls, (std::vector<std::string>{c.szCall})) << nCase;
        EXPECT_EQ(pBox->IsVisible(), c.nAnswer == 0) << nCase;
        // Hidden, the box forgets the question and its listener.
        EXPECT_EQ(pBox->GetMsg().pListener, c.nAnswer ? nullptr : &listener) << nCase;
        // When the answer was 0 the box is still open and holds the listener, which dies at the
        // end of this round. Hiding the box makes it let go first.
        pBox->Show(false);
        EXPECT_EQ(pBox->GetMsg().pListener, nullptr) << nCase;
    }
}

TEST_F(WndMsgBoxTest, TheQuitQuestionPaintsOverTheTitleInEachLanguage)
{
    ASSERT_NO_FATAL_FAILURE(LoadTitleMap());
    for (const SSample& s : SAMPLES) {
        ASSERT_NO_FATAL_FAILURE(StartFrom(s));
        // The title alone first, to tell the box from the map under it.
        DrawScreen();
        // The first point is the centre of the box; the second lies 22 pixels left of its edge at
        // 322.
        const POINT ptInside{512, 300}, ptOutside{300, 300};
        const uint16_t wMapInside = Pixel(ptInside.x, ptInside.y);
        const uint16_t wMapOutside = Pixel(ptOutside.x, ptOutside.y);
        // Without this, a map that was never drawn would leave the outside pixel equally blank
        // before and after, and the last check would pass for nothing.
        EXPECT_NE(wMapOutside, BACK) << "the map is drawn";

        CWndMsgBox* pBox = MakeBox();
        ASSERT_NE(pBox, nullptr) << s.szScript;
        Open(pBox, nullptr, GetWndText(WndTextId::QuitAsk), 0);
        EXPECT_STREQ(pBox->GetTextCtl()->GetCaption(), GetWndText(WndTextId::QuitAsk));
        DrawScreen();
        EXPECT_TRUE(m_pCanvas->SaveToFile((std::string(OutputFolder()) + "/" + s.szShot).c_str()));
        // The box covers the middle of the screen and leaves the map around it.
        EXPECT_NE(Pixel(ptInside.x, ptInside.y), wMapInside) << s.szScript;
        EXPECT_EQ(Pixel(ptOutside.x, ptOutside.y), wMapOutside) << s.szScript;
    }
}

TEST(WndTextsTest, EachTextReadsAsWritten)
{
    struct Case {
        WndTextId eId;
        const char* szEnglish;
        const char* szChineseUtf8;
    };
    const Case cases[] = {
        {WndTextId::QuitAsk, "Are you sure you wish to quit the game?", "你确定要退出游戏吗?"},
        {WndTextId::NewSummon, "You can summon %s now!", "现在可以召唤%s了!"},
        {WndTextId::NewSkill, "%s gains a new skill!", "%s习得了新技能!"},
        {WndTextId::LevelDone, "Level Completed!", "关卡完成!"},
        {WndTextId::DevilDefeated, "Congratulations! You defeated the devil!", "恭喜!你击败了恶魔!"},
        {WndTextId::SkillCost, "Cost: %d", "消耗: %d"},
        {WndTextId::LevelName, "Level %s", "关卡 %s"},
        {WndTextId::NamePrompt, "Please enter your name:", "请输入名字:"},
        {WndTextId::DeleteUserAsk, "Are you sure to permanently delete this user?", "确定要永久删除这个用户吗?"},
        {WndTextId::UserExists, "The user already exists!", "该用户已经存在!"},
        {WndTextId::NewUserRow, "(Create a New User)", "(创建新用户)"},
        {WndTextId::ChapterName, "Chapter %d", "第%d章"},
        {WndTextId::DifficultyEasy, "Easy", "简单"},
        {WndTextId::DifficultyNormal, "Normal", "普通"},
        {WndTextId::DifficultyHard, "Hard", "困难"},
    };
    // A text added to the enum without a row here stops the test.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(WndTextId::Count));
    for (const Case& c : cases) {
        const ST_WndText& pair = GetWndTextPair(c.eId);
        EXPECT_STREQ(pair.szEnglish, c.szEnglish);
        // The table keeps its Chinese in GBK and this source has it in UTF-8, so it is converted
        // before comparing.
        EXPECT_EQ(Platform::GbkToUtf8(pair.szChinese), c.szChineseUtf8);
        // Each fits the 128-byte slot the texts come in.
        EXPECT_LT(std::string(pair.szEnglish).size(), 128u);
        // Counted in GBK bytes, two to a Chinese character, and strictly below 128 to leave room
        // for the closing zero.
        EXPECT_LT(std::string(pair.szChinese).size(), 128u);
    }
}

}  // namespace
}  // namespace test
