// The window manager over the sample window script: the game windows made in their order (the
// desktop's z-order), the tooltip windows beside them, and start-up stopped by a window that
// cannot be made or initialised.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/CursorItem.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "platform/kxengine/ResScript.h"
#include "platform/win/WinTypes.h"
#include "tests/support/FileRead.h"
#include "tests/support/WndKit.h"
#include "ui/Desktop.h"
#include "ui/ToolTip.h"
#include "wnd/ToolTipWnd.h"
#include "scene/SceneWndHost.h"
#include "scene/StoryEvent.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"
#include "wnd/WndBag.h"
#include "wnd/WndChapter.h"
#include "wnd/WndCopyRight.h"
#include "wnd/WndDropList.h"
#include "wnd/WndGameMenu.h"
#include "wnd/WndHand.h"
#include "wnd/WndHero.h"
#include "wnd/WndHeroHead.h"
#include "wnd/WndMainBar.h"
#include "wnd/WndInfo.h"
#include "wnd/WndInputBox.h"
#include "wnd/WndLevelEnd.h"
#include "wnd/WndLoading.h"
#include "wnd/WndMainMenu.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndMstInfo.h"
#include "wnd/WndOption.h"
#include "wnd/WndPlain.h"
#include "wnd/WndSkill.h"
#include "wnd/WndStartBattle.h"
#include "wnd/WndThingInfo.h"
#include "wnd/WndUser.h"
#include "world/GameEvt.h"
#include "world/WndMsgId.h"

namespace test {
namespace {

// A window whose start-up fails on demand: OnInit answering 0 makes CWndMgr::Init stop and log an
// "Init faile" line with the window's id. The last case of the Init failure test puts it in place
// of window 62.
class CWndRefusingInit : public CWndPlain {
public:
    int OnInit() override { return 0; }
};

// What the recording windows were told, "id:event" in order, and what each answers.
struct SHeard {
    // The tests clear this between steps and compare it whole, so an extra, missing or misplaced
    // call fails the comparison.
    std::vector<std::string> lines;
    std::map<int, int> answers;  // by window id; 1 when absent
    // Run once when that window is told something.
    std::map<int, std::function<void()>> actions;
    // What each window answers to the keys offered to it; 0 when absent.
    std::map<int, int> keyAnswers;
};
// Global because the manager makes the recording windows itself, through MakeWnd, and the tests
// hold no pointer to them. All of them write to this one record, which is what makes the order
// between windows visible.
SHeard g_heard;

// Takes the place of a real window class, through SetWndClass, and writes what it is told to
// g_heard. Answers are looked up by window id, so one class serves several windows in the same
// test.
class CWndRecord : public CWndPlain {
public:
    // Writes the line first, then runs the pending action, then looks up the answer. The record
    // therefore stays in delivery order even if the action sends further events, and an action may
    // still change what this window answers.
    int OnWndEvent(int nEvent, intptr_t, intptr_t) override
    {
        g_heard.lines.push_back(std::to_string(GetID()) + ":" + std::to_string(nEvent));
        if (auto it = g_heard.actions.find(GetID()); it != g_heard.actions.end()) {
            // The action is moved out and erased before it runs. That makes it happen once, keeps
            // a nested event to this window from starting it again, and lets it change the map
            // without pulling the running function from under itself.
            const std::function<void()> action = std::move(it->second);
            g_heard.actions.erase(it);
            action();
        }
        // Without an entry the answer is 1, which lets the delivery go on to the next window; a
        // test sets 0 to stop it there.
        auto it = g_heard.answers.find(GetID());
        return it == g_heard.answers.end() ? 1 : it->second;
    }
    void OnUpdateWnd(intptr_t, intptr_t) override { g_heard.lines.push_back(std::to_string(GetID()) + ":update"); }
    // The word "up" keeps this direct call apart from the bus event for the same key: releasing Q
    // gives "60:8" from the bus and "60:up 81" from here.
    int OnKeyUp(int nKey, int) override
    {
        g_heard.lines.push_back(std::to_string(GetID()) + ":up " + std::to_string(nKey));
        return 0;
    }
    int OnEnterKey() override { return Key("Enter"); }
    int OnEscapeKey() override { return Key("Esc"); }
    int OnSpaceKey() override { return Key("Space"); }

private:
    // Shared by the three key handlers. The default of 0 lets the key pass to the next shown
    // window, and an entry of 1 in keyAnswers makes this window take it.
    int Key(const char* szKey)
    {
        g_heard.lines.push_back(std::to_string(GetID()) + ":" + szKey);
        auto it = g_heard.keyAnswers.find(GetID());
        return it == g_heard.keyAnswers.end() ? 0 : it->second;
    }
};

class WndMgrTest : public WndTest {
protected:
    void TearDown() override
    {
        // The record outlives the fixture, so answers, actions or lines left by one test would
        // reach the next one without this reset.
        g_heard = SHeard{};
        WndTest::TearDown();
    }
    // The windows of those ids record what they are told.
    void StartRecording(std::initializer_list<WndId> ids)
    {
        // The classes have to be set before StartWindows, since the windows are made there. The
        // order of the ids chooses nothing but the classes; the z-order still comes from
        // WND_CREATE_ORDER.
        for (WndId eId : ids)
            SetWndClass(eId, &CWndMgr::MakeWnd<CWndRecord>);
        // A failed assertion returns from this helper alone, so callers wrap StartRecording in
        // ASSERT_NO_FATAL_FAILURE again to stop their own test.
        ASSERT_NO_FATAL_FAILURE(StartWindows());
    }
    // The sample script without the node of one window.
    // The sample script without the node of that head, or with the head alone changed.
    std::unique_ptr<kx::CResScript> ScriptWithout(const std::string& strNodeHead, const std::string& strInstead = "")
    {
        // The script is changed as text and parsed afterwards, so a case needs nothing but the
        // head of a node, written exactly as in the file with its indentation.
        const std::vector<uint8_t> bytes = ReadWhole(g_pFileSystem[FS_SCRIPT], "Window_EN.res");
        std::string strText(bytes.begin(), bytes.end());
        const size_t nBegin = strText.find(strNodeHead);
        // EXPECT with a null return, because the ASSERT macros return without a value and cannot
        // be used in a function that returns one. The caller asserts on the null.
        EXPECT_NE(nBegin, std::string::npos) << strNodeHead;
        if (nBegin == std::string::npos)
            return nullptr;
        if (!strInstead.empty()) {
            // Only the head changes and the body stays, so "    Text : itemcontainer {" can become
            // "    Text : label {" with the same content: a node that exists but is of another
            // kind.
            strText.replace(nBegin, strNodeHead.size(), strInstead);
        } else {
            // Up to the brace that closes it, at the head's own indentation.
            const std::string strClose = "\n" + strNodeHead.substr(0, strNodeHead.find_first_not_of(' ')) + "}\n";
            // For a head indented by four spaces the closing text is a line of four spaces and a
            // brace; a nested node's brace sits deeper and does not match. The length runs from
            // the head's start to just past that line, so the whole node goes and the nodes around
            // it stay intact.
            strText.erase(nBegin, strText.find(strClose, nBegin) + strClose.size() - nBegin);
        }
        return std::unique_ptr<kx::CResScript>(kx::CResScript::Parse(strText.data(), strText.size(), "W.res", &m_log));
    }
    // Matches part of a line, so a test can name the telling words without the rest of the logged
    // text.
    bool Logged(const std::string& strLine) const
    {
        for (const std::string& s : m_log.lines)
            if (s.find(strLine) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(WndMgrTest, Init_MakesTheGameWindowsInTheirOrderAsTheZOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartWindows());
    std::vector<int> order;
    // The desktop's child list is its z-order, so comparing it whole with WND_CREATE_ORDER proves
    // the order and also that no other window was added as a child.
    for (XControlBase* pChild : m_pDesktop->GetChildren())
        order.push_back(pChild->GetID());
    std::vector<int> expected;
    for (WndId eId : WND_CREATE_ORDER)
        expected.push_back(ToInt(eId));
    EXPECT_EQ(order, expected);
    // Each window is made with its own class.
    using PFN_IsClass = bool (*)(XControlBase*);
    // dynamic_cast needs its type at compile time, so each class gets a small function of its own,
    // and the loop below can pick the right check by window id.
    const std::map<WndId, PFN_IsClass> ownClasses = {
        {WndId::MsgBox, [](XControlBase* p) { return dynamic_cast<CWndMsgBox*>(p) != nullptr; }},
        {WndId::CopyRight, [](XControlBase* p) { return dynamic_cast<CWndCopyRight*>(p) != nullptr; }},
        {WndId::MainMenu, [](XControlBase* p) { return dynamic_cast<CWndMainMenu*>(p) != nullptr; }},
        {WndId::GameMenu, [](XControlBase* p) { return dynamic_cast<CWndGameMenu*>(p) != nullptr; }},
        {WndId::InputBox, [](XControlBase* p) { return dynamic_cast<CWndInputBox*>(p) != nullptr; }},
        {WndId::Info, [](XControlBase* p) { return dynamic_cast<CWndInfo*>(p) != nullptr; }},
        {WndId::StartBattle, [](XControlBase* p) { return dynamic_cast<CWndStartBattle*>(p) != nullptr; }},
        {WndId::Loading, [](XControlBase* p) { return dynamic_cast<CWndLoading*>(p) != nullptr; }},
        {WndId::Hand, [](XControlBase* p) { return dynamic_cast<CWndHand*>(p) != nullptr; }},
        {WndId::ThingInfo, [](XControlBase* p) { return dynamic_cast<CWndThingInfo*>(p) != nullptr; }},
        {WndId::MstInfo, [](XControlBase* p) { return dynamic_cast<CWndMstInfo*>(p) != nullptr; }},
        {WndId::Hero, [](XControlBase* p) { return dynamic_cast<CWndHero*>(p) != nullptr; }},
        {WndId::Bag, [](XControlBase* p) { return dynamic_cast<CWndBag*>(p) != nullptr; }},
        {WndId::Skill, [](XControlBase* p) { return dynamic_cast<CWndSkill*>(p) != nullptr; }},
        {WndId::HeroHead, [](XControlBase* p) { return dynamic_cast<CWndHeroHead*>(p) != nullptr; }},
        {WndId::MainBar, [](XControlBase* p) { return dynamic_cast<CWndMainBar*>(p) != nullptr; }},
        {WndId::Chapter, [](XControlBase* p) { return dynamic_cast<CWndChapter*>(p) != nullptr; }},
        {WndId::User, [](XControlBase* p) { return dynamic_cast<CWndUser*>(p) != nullptr; }},
        {WndId::Option, [](XControlBase* p) { return dynamic_cast<CWndOption*>(p) != nullptr; }},
        {WndId::DropList, [](XControlBase* p) { return dynamic_cast<CWndDropList*>(p) != nullptr; }},
    };
    for (WndId eId : WND_CREATE_ORDER) {
        XControlBase* pWnd = g_pWndMgr->GetWnd(ToInt(eId));
        ASSERT_NE(pWnd, nullptr) << ToInt(eId);
        // The hands are drawn from the start, whatever is shown.
        EXPECT_EQ(pWnd->IsVisible(), eId == WndId::Hand) << ToInt(eId);
        EXPECT_FALSE(pWnd->GetStyle() & XS_ESCAPE) << ToInt(eId) << " closes on its own keys";
        // These five windows carry the style that HasOpBreakWnd reports on while one of them is
        // shown; the others must not carry it.
        const bool bOpBreak = eId == WndId::GameMenu || eId == WndId::MsgBox || eId == WndId::InputBox ||
            eId == WndId::User || eId == WndId::Option;
        EXPECT_EQ((pWnd->GetStyle() & XS_OPBREAK) != 0, bOpBreak) << ToInt(eId);
        // A window without an entry above must have an id from NewSummon to FailLevel and be a
        // CWndLevelEnd, which those share. A window added to the creation order outside that range
        // fails here until it gets an entry.
        const auto it = ownClasses.find(eId);
        if (it != ownClasses.end())
            EXPECT_TRUE(it->second(pWnd)) << ToInt(eId);
        else
            EXPECT_TRUE(eId >= WndId::NewSummon && eId <= WndId::FailLevel && dynamic_cast<CWndLevelEnd*>(pWnd))
                << ToInt(eId) << " is made without a class of its own";
    }
    // Asked again, an id answers the window it has.
    EXPECT_EQ(g_pWndMgr->CreateWnd(ToInt(WndId::Hero)), g_pWndMgr->GetWnd(ToInt(WndId::Hero)));

    // 20 is the desktop's shared tooltip; none of the three is a desktop child, nor made by id.
    XToolTip* pTip = g_pWndMgr->GetToolTipWnd(ToInt(WndId::ToolTip));
    ASSERT_NE(pTip, nullptr);
    EXPECT_EQ(m_pDesktop->GetToolTip(), pTip);
    for (WndId eId : {WndId::ToolTip, WndId::ToolTip2, WndId::ToolTip3}) {
        XToolTip* p = g_pWndMgr->GetToolTipWnd(ToInt(eId));
        ASSERT_NE(p, nullptr) << ToInt(eId);
        // A negative index means the desktop does not have it among its children, so the tooltips
        // take no place in the z-order compared above.
        EXPECT_LT(m_pDesktop->GetChildIndex(p), 0) << ToInt(eId);
        EXPECT_FALSE(p->IsVisible());
        // CreateWnd answers null for a tooltip's id even though the tooltip exists; GetToolTipWnd
        // is the way to reach it.
        EXPECT_EQ(g_pWndMgr->CreateWnd(ToInt(eId)), nullptr) << ToInt(eId);
    }
    EXPECT_EQ(g_pWndMgr->CreateWnd(66), nullptr) << "no window has that id";
    // This line marks a start-up that ran to its end. The failure test below relies on it being
    // absent when Init stops early.
    EXPECT_TRUE(Logged("[CWndMgr] Over"));
}

// Each case spoils one thing, either a node of the script or the class of one window, and expects
// Init to fail with a single error naming the window. A missing child node is reported under the
// id of the window that needs it.
TEST_F(WndMgrTest, Init_FailsNamingTheWindowThatCouldNotBeMadeOrInitialised)
{
    struct Case {
        const char* szWhy;
        const char* szNodeGone;
        // Read only when szNodeGone is null; in the cases that change the script it is merely
        // filled in.
        WndId eRefusing;
        const char* szError;
        const char* szHeadInstead = nullptr;  // the node stays, under this head
    };
    // The error texts are compared whole, so their spelling has to match the logged lines exactly.
    // "create faile" means the window could not be made, "Init faile" that it was made and then
    // refused its OnInit.
    const Case cases[] = {
        {"no node for 73", "FinishLevel : generalwindow #73 {", WndId::MainMenu, "Wnd 73 create faile"},
        {"the tip bar without its mouse", "    Mouse : staticbitmap {", WndId::MainMenu, "Wnd 65 create faile"},
        {"the start window without its button", "    Begin : button {", WndId::MainMenu, "Wnd 70 create faile"},
        {"the loading without its invitation", "    Invite : label {", WndId::MainMenu, "Wnd 85 create faile"},
        {"the hands without their text", "    Text : itemcontainer {", WndId::MainMenu, "Wnd 68 create faile"},
        {"the hands' text of another kind", "    Text : itemcontainer {", WndId::MainMenu, "Wnd 68 create faile",
         "    Text : label {"},
        {"the profiles without their list", "    Users : ListBoxEx {", WndId::MainMenu, "Wnd 102 create faile"},
        {"the drop list without its list", "    Rows : ListBoxEx {", WndId::MainMenu, "Wnd 84 create faile"},
        {"the options without the difficulty's field", "    Difficulty : edit {", WndId::MainMenu,
         "Wnd 103 create faile"},
        {"the chapter map without its tab", "ChapterTab : ButtonPage #1205 {", WndId::MainMenu, "Wnd 100 create faile"},
        {"62 refuses its init", nullptr, WndId::Hero, "Wnd 62 Init faile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Declared outside the branch so that the changed script lives until the end of the case:
        // the desktop and the manager work from the raw pointer.
        std::unique_ptr<kx::CResScript> script;
        if (c.szNodeGone) {
            script = ScriptWithout(c.szNodeGone, c.szHeadInstead ? c.szHeadInstead : "");
            ASSERT_NE(script, nullptr);
        } else {
            SetWndClass(c.eRefusing, &CWndMgr::MakeWnd<CWndRefusingInit>);
        }
        // StartDesktop rather than StartWindows, because this test calls Init itself to see it
        // fail.
        ASSERT_NO_FATAL_FAILURE(StartDesktop(script.get()));
        // Emptied just before Init, so that the comparison below sees nothing but what Init logs.
        m_log.errors.clear();
        m_log.lines.clear();
        EXPECT_FALSE(g_pWndMgr->Init());
        // Exactly one error: Init stops at the first window that fails and does not go on to
        // report others.
        EXPECT_EQ(m_log.errors, std::vector<std::string>{c.szError});
        EXPECT_FALSE(Logged("[CWndMgr] Over"));
        // Everything is taken down by hand so the next case can start a fresh desktop. The two
        // pointers are cleared because the script dies at the end of this pass and the fixture
        // must not go on using the old desktop.
        g_pWndMgr->Release();
        CWndSysHelper::Shutdown();
        m_pDesktop = nullptr;
        g_pScript_Wnd = nullptr;
    }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Engine events are a type and a subtype, and window events a single number from 0. The table pins
// the mapping: (11, 1) alone becomes four events, 0 to 3, while (11, 5), (13, 2) and (10, 1)
// become none.
TEST_F(WndMgrTest, Bus_EngineEventsBecomeWindowEventsInTheirOrder)
{
    struct Case {
        int nType, nSub;
        ScenePhase ePhase;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {11, 1, ScenePhase::TitleMenu, {"62:0", "62:1", "62:2", "62:3"}},
        {11, 2, ScenePhase::TitleMenu, {"62:0"}},
        {11, 3, ScenePhase::TitleMenu, {"62:1"}},
        {11, 4, ScenePhase::TitleMenu, {"62:2"}},
        {11, 5, ScenePhase::TitleMenu, {}},
        {9, 3, ScenePhase::TitleMenu, {"62:3"}},
        {12, 1, ScenePhase::TitleMenu, {"62:4"}},
        {12, 2, ScenePhase::TitleMenu, {"62:5"}},
        {13, 1, ScenePhase::Battle, {"62:6"}},
        {13, 2, ScenePhase::Battle, {}},
        {10, 1, ScenePhase::TitleMenu, {}},
    };
    ASSERT_NO_FATAL_FAILURE(StartRecording({WndId::Hero}));
    // Subscribed to every window event, the panel would also hear one that the engine event should
    // not have caused.
    for (int nEvent = 0; nEvent < WND_EVENT_COUNT; ++nEvent)
        g_pWndMgr->SubEvent(ToInt(WndId::Hero), nEvent);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "engine event (" << c.nType << ", " << c.nSub << ")");
        g_heard.lines.clear();
        g_GlobalSetting.SetScenePhase(c.ePhase);
        PostEvt(c.nType, c.nSub);
        EXPECT_EQ(g_heard.lines, c.heard) << "hidden, the hero panel hears them";
    }
    // Released, the manager hears the engine no more.
    g_pWndMgr->Release();
    // Cleared after Release, so that anything heard during the release itself does not count
    // against the check below.
    g_heard.lines.clear();
    PostEvt(11, 1);
    EXPECT_TRUE(g_heard.lines.empty());
}

TEST_F(WndMgrTest, Bus_DeliversInSubscriptionOrderUntilAWindowAnswersZero)
{
    ASSERT_NO_FATAL_FAILURE(StartRecording({WndId::MainMenu, WndId::Chapter, WndId::HeroHead}));
    const int nPhase = ToInt(WndEventId::ScenePhase);
    // Chapter is subscribed twice on purpose. The second time adds nothing and does not move it:
    // it is told once, in its first place between 101 and 61.
    for (WndId eId : {WndId::MainMenu, WndId::Chapter, WndId::HeroHead, WndId::Chapter})
        g_pWndMgr->SubEvent(ToInt(eId), nPhase);
    EXPECT_TRUE(g_pWndMgr->OnEvent(nPhase, 0, 0));
    EXPECT_EQ(g_heard.lines, (std::vector<std::string>{"101:6", "100:6", "61:6"})) << "each window once";

    g_heard.lines.clear();
    // 100 now answers 0, so the delivery ends with it: 61 is not told, and OnEvent answers false
    // to show that it was cut short.
    g_heard.answers[ToInt(WndId::Chapter)] = 0;
    EXPECT_FALSE(g_pWndMgr->OnEvent(nPhase, 0, 0));
    EXPECT_EQ(g_heard.lines, (std::vector<std::string>{"101:6", "100:6"}));

    // Told first, 101 sends 61 away: this delivery still reaches it, the next does not.
    g_heard.lines.clear();
    g_heard.answers.clear();
    // The action runs once, during the first of the two deliveries below. That one still gives
    // 101, 100, 61, as the unsubscribing does not disturb a delivery under way; the second gives
    // 101, 100.
    g_heard.actions[ToInt(WndId::MainMenu)] = [] { g_pWndMgr->UnSubEvent(ToInt(WndId::HeroHead), 6); };
    EXPECT_TRUE(g_pWndMgr->OnEvent(nPhase, 0, 0));
    EXPECT_TRUE(g_pWndMgr->OnEvent(nPhase, 0, 0));
    EXPECT_EQ(g_heard.lines, (std::vector<std::string>{"101:6", "100:6", "61:6", "101:6", "100:6"}));
}

TEST_F(WndMgrTest, Bus_EventsOutsideTheBusAreLoggedAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartRecording({WndId::Hero}));
    struct Case {
        // Answers true when the call behaved as expected. SubEvent and UnSubEvent are judged by
        // their log line alone, so their cases simply answer true; OnEvent must answer false,
        // hence the negation.
        std::function<bool()> call;
        const char* szError;
    };
    const Case cases[] = {
        {[] {
             g_pWndMgr->SubEvent(62, 10);
             return true;
         },
         "SubEvent FALSE 10"},
        {[] {
             g_pWndMgr->UnSubEvent(62, -1);
             return true;
         },
         "UnSubEvent FALSE -1"},
        {[] { return !g_pWndMgr->OnEvent(10, 0, 0); }, "OnEvent FALSE 10"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison demands one error from this call and no more.
        m_log.errors.clear();
        EXPECT_TRUE(c.call()) << c.szError;
        EXPECT_EQ(m_log.errors, std::vector<std::string>{c.szError});
    }
    EXPECT_TRUE(g_heard.lines.empty());
}

// A refused window is hidden when the change of phase is announced. Of these four, 81 stays in all
// listed phases but None, while the hero panel, the pause menu and the tip bar stay in Battle
// alone.
TEST_F(WndMgrTest, Bus_APhaseChangeHidesWhatThePhaseRefuses)
{
    struct Case {
        ScenePhase ePhase;
        std::vector<int> shown;  // of 81, 62, 69, 65
    };
    const Case cases[] = {
        {ScenePhase::Battle, {81, 62, 69, 65}},
        {ScenePhase::CameraToBase, {81}},
        {ScenePhase::BattleWon, {81}},
        {ScenePhase::BattleLost, {81}},
        {ScenePhase::None, {}},
    };
    ASSERT_NO_FATAL_FAILURE(StartWindows());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ePhase));
        // Each case starts again from Battle, where all four may show; otherwise a window hidden
        // by the case before could pass as hidden by this one.
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        // ShowWnd answers true even when the phase refuses the window, so this proves that the id
        // has a window and not that it is visible. The Battle case is the one that proves all four
        // can show.
        for (int nWndId : {81, 62, 69, 65})
            ASSERT_TRUE(g_pWndMgr->ShowWnd(nWndId, true));
        // The phase is stored first and then announced: engine event (13, 1) becomes window event
        // 6, on which the manager checks the shown windows against the stored phase.
        g_GlobalSetting.SetScenePhase(c.ePhase);
        PostEvt(13, 1);
        std::vector<int> shown;
        for (int nWndId : {81, 62, 69, 65})
            if (g_pWndMgr->IsWndVisible(nWndId))
                shown.push_back(nWndId);
        EXPECT_EQ(shown, c.shown);
    }
}

// Enter, Esc and Space are offered to the shown windows one at a time until one answers other than
// 0. The windows below the taker do not hear the key.
TEST_F(WndMgrTest, Keys_EnterEscAndSpaceGoToTheShownWindowsTopmostFirst)
{
    struct Case {
        const char* szWhy;
        WPARAM wKey;
        std::map<int, int> keyAnswers;
        std::vector<std::string> heard;
        int nAnswer;  // of OnMessage: 0 consumed
    };
    // In the second case 80 answers 0 by default and 102 answers 1, so both hear the space key and
    // OnMessage still reports it consumed. For 'A' nothing is heard, although 80 would have taken
    // a key offered to it.
    const Case cases[] = {
        {"the box, made later, is asked first", VK_RETURN, {{80, 1}, {102, 1}}, {"80:Enter"}, 0},
        {"the box lets it pass", VK_SPACE, {{102, 1}}, {"80:Space", "102:Space"}, 0},
        {"nobody takes it", VK_ESCAPE, {}, {"80:Esc", "102:Esc"}, -1},
        {"other keys are not offered", 'A', {{80, 1}}, {}, -1},
    };
    ASSERT_NO_FATAL_FAILURE(StartRecording({WndId::MsgBox, WndId::User, WndId::Chapter}));
    // In this phase an Esc that nobody takes opens no pause menu, so the third case stays a plain
    // refusal.
    g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
    // 100 stays hidden and is never asked.
    ASSERT_TRUE(g_pWndMgr->ShowWnd(80, true));
    ASSERT_TRUE(g_pWndMgr->ShowWnd(102, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        g_heard.lines.clear();
        g_heard.keyAnswers = c.keyAnswers;
        const int nAnswer = g_pWndMgr->OnMessage(WM_KEYDOWN, c.wKey, 0);
        EXPECT_EQ(g_heard.lines, c.heard);
        // Only 0 has a fixed meaning, that the message is consumed. The -1 in the table stands for
        // an answer other than 0, so its exact value is not checked.
        if (c.nAnswer == 0)
            EXPECT_EQ(nAnswer, 0);
        else
            EXPECT_NE(nAnswer, 0);
    }
}

// The pause menu is the last resort for Esc, tried when no shown window took the key. It opens in
// Intro and Battle and stays closed in the other phases listed.
TEST_F(WndMgrTest, Keys_AnEscNobodyTookOpensThePauseMenuDuringALevel)
{
    struct Case {
        ScenePhase ePhase;
        bool bMenu;
    };
    const Case cases[] = {
        {ScenePhase::SceneLoaded, false}, {ScenePhase::Intro, true},
        {ScenePhase::Battle, true},       {ScenePhase::BattleWon, false},
        {ScenePhase::TitleMenu, false},   {ScenePhase::CameraToBase, false},  // asked for, and refused
    };
    ASSERT_NO_FATAL_FAILURE(StartWindows());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ePhase));
        // The case before may have left the menu open, and an open menu takes the Esc to close
        // itself. Without this the Battle case, coming after Intro, would close the menu instead
        // of opening it.
        g_pWndMgr->ShowWnd(69, false);
        g_GlobalSetting.SetScenePhase(c.ePhase);
        g_pWndMgr->OnMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(g_pWndMgr->IsWndVisible(69), c.bMenu);
    }
}

// Esc both closes and opens this menu, so one press must not do both. The menu answers that it
// took the key, and so the step that opens it for an untaken Esc is not reached.
TEST_F(WndMgrTest, Keys_ThePauseMenuClosesOnItsKeysWithoutOpeningAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartWindows());
    g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
    for (WPARAM wKey : {VK_ESCAPE, VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(static_cast<int>(wKey));
        ASSERT_TRUE(g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true));
        EXPECT_EQ(g_pWndMgr->OnMessage(WM_KEYDOWN, wKey, 0), 0) << "the menu takes it";
        EXPECT_FALSE(g_pWndMgr->IsWndVisible(ToInt(WndId::GameMenu)));
    }
    // Closed, the next Esc opens it.
    g_pWndMgr->OnMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(g_pWndMgr->IsWndVisible(ToInt(WndId::GameMenu)));
}

TEST_F(WndMgrTest, Keys_AKeyReleaseIsABusEventAndARightClickOnlyDropsTheCarriedItem)
{
    ASSERT_NO_FATAL_FAILURE(StartRecording({WndId::MainBar}));
    // One subscription, to KeyUp, so the line "60:8" below is the bus event, and "60:up 81" the
    // desktop's own call with the code of Q.
    g_pWndMgr->SubEvent(60, ToInt(WndEventId::KeyUp));
    // The active window hears it from the desktop, after the bus.
    m_pDesktop->SetActiveWnd(g_pWndMgr->GetWnd(60));
    g_pWndMgr->OnMessage(WM_KEYUP, 'Q', 0x10001);
    EXPECT_EQ(g_heard.lines, (std::vector<std::string>{"60:8", "60:up 81"}));

    // The item is handed over to the manager and not deleted here; the pointer is kept to compare
    // with GetCursorItem.
    auto* pItem = new CCursorItem;
    pItem->SetType(CURSOR_ITEM_GOODS);
    g_pWndMgr->SetCursorItemByIndex(0, pItem);
    ASSERT_EQ(g_pWndMgr->GetCursorItem(), pItem);
    // The first right click is used up by dropping the item and answers 0. The second finds
    // nothing carried and must answer something else, so that the click can reach what lies under
    // it.
    EXPECT_EQ(g_pWndMgr->OnMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0), 0) << "the click is the drop's";
    EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr);
    EXPECT_NE(g_pWndMgr->OnMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0), 0) << "nothing carried: the click goes on";
}

TEST_F(WndMgrTest, Show_ThePhaseRefusesTheWindowsThatWouldActOnTheLevel)
{
    struct Case {
        ScenePhase ePhase;
        WndId eId;
        bool bShown;
    };
    const Case cases[] = {
        {ScenePhase::Battle, WndId::Hero, true},
        {ScenePhase::BattleWon, WndId::Hero, false},
        {ScenePhase::CameraToBase, WndId::GameMenu, false},
        {ScenePhase::BattleLost, WndId::MsgBox, false},
        {ScenePhase::BattleLost, WndId::Info, false},
        {ScenePhase::BattleWon, WndId::MainMenu, true},
        {ScenePhase::BattleWon, WndId::FinishLevel, true},
    };
    ASSERT_NO_FATAL_FAILURE(StartRecording({WndId::Hero}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(c.ePhase) << ", window " << ToInt(c.eId));
        g_GlobalSetting.SetScenePhase(c.ePhase);
        g_heard.lines.clear();
        // A refusal is not an error: ShowWnd still answers true, and only IsWndVisible tells
        // whether the window came up.
        EXPECT_TRUE(g_pWndMgr->ShowWnd(ToInt(c.eId), true));
        EXPECT_EQ(g_pWndMgr->IsWndVisible(ToInt(c.eId)), c.bShown);
        if (c.eId == WndId::Hero) {
            // One update comes in Battle, where the panel shows, and one in BattleWon, where it is
            // refused, so the update does not depend on the window becoming visible.
            EXPECT_EQ(g_heard.lines, std::vector<std::string>{"62:update"}) << "updated, shown or not";
        }
        // Back to a phase that allows the window and then hidden, so the next case does not find
        // it shown already.
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        g_pWndMgr->ShowWnd(ToInt(c.eId), false);
    }
    // Hiding is never refused.
    g_pWndMgr->ShowWnd(62, true);
    g_GlobalSetting.SetScenePhase(ScenePhase::BattleWon);
    g_pWndMgr->ShowWnd(62, false);
    EXPECT_FALSE(g_pWndMgr->IsWndVisible(62));
}

// The close box always answers: the quit prompt shows in every phase and outlasts a change to
// a refusing one, while the questions of the level's windows stay refused there.
TEST_F(WndMgrTest, Show_TheQuitPromptShowsInEveryPhaseTheLevelsQuestionsOnlyWhereAllowed)
{
    ASSERT_NO_FATAL_FAILURE(StartWindows());
    auto* pBox = dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox)));
    ASSERT_NE(pBox, nullptr);
    // The listener's address marks whose question the box holds; for the quit prompt the manager
    // itself stands there.
    IMsgBoxListener level;
    const ST_MsgBoxMsg question{&level, "Buy?", 0};
    auto Ask = [&question] {
        // The message carries the question's address as a number, so the question has to outlive
        // the call. Here it lives to the end of the test.
        g_pWndMgr->SendWndMsg(ToInt(WndId::MsgBox), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&question), 0);
    };
    const struct Case {
        ScenePhase ePhase;
        bool bQuestion;  // the level's question shows
    } cases[] = {
        {ScenePhase::TitleMenu, true},     {ScenePhase::Intro, true},      {ScenePhase::CameraToBase, false},
        {ScenePhase::Battle, true},        {ScenePhase::BattleWon, false}, {ScenePhase::BattleLost, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ePhase));
        g_GlobalSetting.SetScenePhase(c.ePhase);
        Ask();
        EXPECT_EQ(g_pWndMgr->IsWndVisible(ToInt(WndId::MsgBox)), c.bQuestion);
        // Hidden before the quit prompt is asked for; otherwise a level question still on screen
        // would satisfy the visibility check that follows.
        g_pWndMgr->ShowWnd(ToInt(WndId::MsgBox), false);
        g_pWndMgr->AskQuit();
        EXPECT_TRUE(g_pWndMgr->IsWndVisible(ToInt(WndId::MsgBox)));
        // Visibility alone would not tell the prompt from a question, as both use the same box.
        // The manager as listener proves that the box now holds the quit prompt.
        EXPECT_EQ(pBox->GetMsg().pListener, static_cast<IMsgBoxListener*>(g_pWndMgr));
        g_pWndMgr->ShowWnd(ToInt(WndId::MsgBox), false);
    }

    // Asked in the battle, the prompt stays as the battle ends; the level's question does not.
    for (bool bQuit : {true, false}) {
        SCOPED_TRACE(bQuit ? "the quit prompt" : "the level's question");
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        if (bQuit)
            g_pWndMgr->AskQuit();
        else
            Ask();
        ASSERT_TRUE(g_pWndMgr->IsWndVisible(ToInt(WndId::MsgBox)));
        g_GlobalSetting.SetScenePhase(ScenePhase::BattleWon);
        PostEvt(13, 1);
        EXPECT_EQ(g_pWndMgr->IsWndVisible(ToInt(WndId::MsgBox)), bQuit);
        g_pWndMgr->ShowWnd(ToInt(WndId::MsgBox), false);
    }
}

// Showing and hiding a window both drop the carried item. The tip bar is the exception in both
// directions, so tips may come and go while the player is carrying something.
TEST_F(WndMgrTest, Show_EveryWindowButTheTipBarDropsTheCarriedItem)
{
    struct Case {
        WndId eId;
        bool bShow;
        bool bKept;
    };
    const Case cases[] = {
        {WndId::Info, true, true},        {WndId::Info, false, true},     {WndId::ThingInfo, true, false},
        {WndId::ThingInfo, false, false}, {WndId::MainMenu, true, false},
    };
    ASSERT_NO_FATAL_FAILURE(StartWindows());
    g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ToInt(c.eId) << (c.bShow ? " shown" : " hidden"));
        // From the other state, without the item.
        g_pWndMgr->ShowWnd(ToInt(c.eId), !c.bShow);
        // Put on the cursor after the window is brought to its opposite state, as that ShowWnd
        // call would itself drop the item for the windows other than the tip bar.
        auto* pItem = new CCursorItem;
        g_pWndMgr->SetCursorItemByIndex(0, pItem);
        ASSERT_EQ(g_pWndMgr->GetCursorItem(), pItem);
        g_pWndMgr->ShowWnd(ToInt(c.eId), c.bShow);
        // Compares addresses and does not read the item, which may be gone once it has been
        // dropped.
        EXPECT_EQ(g_pWndMgr->GetCursorItem() == pItem, c.bKept);
    }
}

// Stopping the world and breaking operation are separate traits: the pause menu has both, the
// chapter and hero windows stop the world, the profiles window only breaks operation, and the main
// menu does neither.
TEST_F(WndMgrTest, Show_TheWorldStopsBehindTheChapterHeroAndPauseWindows)
{
    struct Case {
        WndId eId;
        bool bPause;
        bool bOpBreak;
    };
    const Case cases[] = {
        {WndId::Chapter, true, false}, {WndId::Hero, true, false},      {WndId::GameMenu, true, true},
        {WndId::User, false, true},    {WndId::MainMenu, false, false},
    };
    ASSERT_NO_FATAL_FAILURE(StartWindows());
    g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
    // The speed the world must return to. A pausing window sets both time axes to 0, and hiding it
    // must bring back this value.
    g_GlobalSetting.m_lTimeScale = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToInt(c.eId));
        g_pWndMgr->ShowWnd(ToInt(c.eId), true);
        EXPECT_EQ(g_pWndMgr->IsPauseWndVisible(), c.bPause);
        EXPECT_EQ(g_pWndMgr->HasOpBreakWnd(), c.bOpBreak);
        EXPECT_EQ(g_pTimeAxis->GetSpeed(), c.bPause ? 0 : 1000);
        // The map skills run on an axis of their own, which has to stop and start together with
        // the world's.
        EXPECT_EQ(g_pTimeAxisMapSkill->GetSpeed(), c.bPause ? 0 : 1000);
        g_pWndMgr->ShowWnd(ToInt(c.eId), false);
        EXPECT_EQ(g_pTimeAxis->GetSpeed(), 1000) << "runs again once it hides";
        EXPECT_FALSE(g_pWndMgr->HasOpBreakWnd());
    }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Remembers the ids of clicked tips, so a test can show that setting, replacing and clearing tips
// does not count as a click.
class CTipClicks : public ITipClickListener {
public:
    void OnTipClick(int32_t lTipId) override { m_clicks.push_back(lTipId); }
    std::vector<int32_t> m_clicks;
};

// For the tests of tips and hand hints. The windows are started in SetUp with their real classes,
// so the tests can look into the tip bar and the hands directly.
class WndMgrHintTest : public WndMgrTest {
protected:
    void SetUp() override
    {
        WndMgrTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_pInfo and
        // m_pHand without checking them for null.
        ASSERT_NO_FATAL_FAILURE(StartWindows());
        m_pInfo = dynamic_cast<CWndInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::Info)));
        m_pHand = dynamic_cast<CWndHand*>(g_pWndMgr->GetWnd(ToInt(WndId::Hand)));
        ASSERT_NE(m_pInfo, nullptr);
        ASSERT_NE(m_pHand, nullptr);
    }
    // The hints of window 68 as "tip/direction/x/y/width", in order.
    std::vector<std::string> Hands() const
    {
        std::vector<std::string> out;
        for (const CHandTip* pHint : m_pHand->GetHands()) {
            const ST_HandTip& h = pHint->GetHint();
            // The width comes from the CHandTip and the rest from its hint, because AddHand takes
            // the width as a separate argument beside the ST_HandTip.
            out.push_back(std::to_string(h.lTipId) + "/" + std::to_string(h.lDirection) + "/" + std::to_string(h.x) +
                          "/" + std::to_string(h.y) + "/" + std::to_string(pHint->GetTextWidth()));
        }
        return out;
    }

    CWndInfo* m_pInfo = nullptr;
    CWndHand* m_pHand = nullptr;
};

TEST_F(WndMgrHintTest, Tips_TheSceneAndTheThingsReachTheTipBar)
{
    CTipClicks listener;
    // The scene and the things call through their hosts, which the manager has become.
    g_pSceneWndHost->SetFixedTip(10398, &listener);
    EXPECT_EQ(m_pInfo->GetFixedTip(), 10398);
    EXPECT_EQ(m_pInfo->GetFixedListener(), &listener);
    EXPECT_EQ(m_pInfo->GetCurTip(), 10398);

    // A timed tip stands over the fixed one until its seconds run out on the interface's axis.
    g_pWndMsgHost->SetTipID(7, 2);
    EXPECT_EQ(m_pInfo->GetCurTip(), 7);
    Tick(1975);
    EXPECT_EQ(m_pInfo->GetCurTip(), 7);
    Tick(50);
    EXPECT_EQ(m_pInfo->GetTipID(), 0);
    EXPECT_EQ(m_pInfo->GetCurTip(), 10398);
    g_pSceneWndHost->SetTipID(11, 1);
    EXPECT_EQ(m_pInfo->GetCurTip(), 11) << "the scene's timed tips come by its own host";
    g_pWndMgr->ClearTipID();

    // Without seconds it stays; a new tip restarts the count, and clearing ends it.
    g_pWndMgr->SetTipID(8, 0);
    Tick(60000);
    EXPECT_EQ(m_pInfo->GetTipID(), 8);
    // Tip 9 would end after 1 second, but tip 10 replaces it with 3 of its own. At 2000 ms tip 9's
    // second is long past, and tip 10 must still be there.
    g_pWndMgr->SetTipID(9, 1);
    g_pWndMgr->SetTipID(10, 3);
    Tick(2000);
    EXPECT_EQ(m_pInfo->GetTipID(), 10) << "the first tip's second does not end the second tip";
    // Cleared with a second left on tip 10's count. The ticks after it run past that moment and
    // show that the old count has no late effect.
    g_pWndMgr->ClearTipID();
    EXPECT_EQ(m_pInfo->GetTipID(), 0);
    Tick(2000);
    EXPECT_EQ(m_pInfo->GetTipID(), 0);

    g_pSceneWndHost->SetInfoOffset(40);
    EXPECT_EQ(m_pInfo->GetBottomOffset(), 40);
    g_pSceneWndHost->ClearFixedTip();
    EXPECT_EQ(m_pInfo->GetCurTip(), 0);
    // The listener goes together with the tip, so the tip bar holds no pointer to the caller's
    // object once the fixed tip is cleared.
    EXPECT_EQ(m_pInfo->GetFixedListener(), nullptr);
    EXPECT_TRUE(listener.m_clicks.empty());
}

TEST_F(WndMgrHintTest, Msgs_TheSceneAndTheThingsReachTheSameWindows)
{
    // Drops what was recorded before, so the comparison below covers the two messages sent here.
    g_pWndMgr->ClearSentMsgs();
    // The start button's window hides on 1 and comes back on 0.
    g_pSceneWndHost->SendWndMsg(ToInt(WndId::StartBattle), WND_MSG_OPEN, 1, 0);
    g_pWndMsgHost->SendWndMsg(ToInt(WndId::StartBattle), WND_MSG_OPEN, 0, 0);
    std::vector<std::string> sent;
    for (const CWndMgr::SSentMsg& m : g_pWndMgr->GetSentMsgs())
        sent.push_back(std::to_string(m.nWndId) + ":" + std::to_string(m.nMsg) + ":" + std::to_string(m.a));
    // 70 is the start window and 256 is WND_MSG_OPEN. The last number is the first argument, in
    // the order sent: 1 by the scene's host, then 0 by the things' host.
    EXPECT_EQ(sent, (std::vector<std::string>{"70:256:1", "70:256:0"}));
}

TEST_F(WndMgrHintTest, Hands_AHandFromItsPartsIsTheSameHintAsOneGivenWhole)
{
    // ShowHand takes direction, x, y, tip, width, while ST_HandTip begins with the tip. So 2, 300,
    // 420, 10101, 180 must come out as "10101/2/300/420/180", the same form as the hint given
    // whole on the next line.
    g_pSceneWndHost->ShowHand(2, 300, 420, 10101, 180);
    g_pSceneWndHost->AddHand(ST_HandTip{0, 1, 512, 560}, 0);
    g_pWndMgr->ShowHand(4, 10, 20, 10102, 250);
    EXPECT_EQ(Hands(), (std::vector<std::string>{"10101/2/300/420/180", "0/1/512/560/0", "10102/4/10/20/250"}));
    g_pSceneWndHost->ClearHand();
    EXPECT_TRUE(Hands().empty());
    g_pWndMgr->AddHand(ST_HandTip{5, 0, 1, 2}, 9);
    EXPECT_EQ(Hands(), std::vector<std::string>{"5/0/1/2/9"});
}

// Everything HideAllWnd has to clear is set up first, then cleared by the direct call or by
// announcing phase None. Both ways must leave the same state.
TEST_F(WndMgrHintTest, HideAll_ClearsTheHintsTheItemTheTooltipsAndTheOffset)
{
    struct Case {
        const char* szWhy;
        std::function<void()> hide;
    };
    const Case cases[] = {
        {"asked", [] { g_pWndMgr->HideAllWnd(); }},
        {"phase 0", [] {
             g_GlobalSetting.SetScenePhase(ScenePhase::None);
             PostEvt(13, 1);
         }},
    };
    CTipClicks listener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // The second case starts after everything was hidden in phase None, so Battle has to
        // return before the windows can be shown again.
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        g_pWndMgr->ShowWnd(ToInt(WndId::MainBar), true);
        g_pWndMgr->ShowWnd(ToInt(WndId::Info), true);
        g_pWndMgr->ShowHand(1, 100, 100, 0, 0);
        g_pWndMgr->SetInfoOffset(70);
        g_pWndMgr->SetFixedTip(12, &listener);
        g_pWndMgr->SetCursorItemByIndex(0, new CCursorItem);
        const POINT pt{400, 300};
        for (XToolTip* pTip : {g_pWndMgr->GetToolTipWnd(20), g_pWndMgr->GetToolTip2(), g_pWndMgr->GetToolTip3()}) {
            pTip->SetText("tip");
            pTip->Show(&pt);
        }

        c.hide();
        EXPECT_TRUE(Hands().empty());
        EXPECT_EQ(m_pInfo->GetBottomOffset(), 0);
        EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr);
        // The tooltips are not desktop children, so the loop over the children below would miss
        // them.
        for (XToolTip* pTip : {g_pWndMgr->GetToolTipWnd(20), g_pWndMgr->GetToolTip2(), g_pWndMgr->GetToolTip3()})
            EXPECT_FALSE(pTip->IsVisible());
        // Covers the children of the desktop without exception, including the hands, which are
        // otherwise visible from the start.
        for (XControlBase* pWnd : m_pDesktop->GetChildren())
            EXPECT_FALSE(pWnd->IsVisible()) << pWnd->GetID();
        // The story's tip is the story's to clear.
        EXPECT_EQ(m_pInfo->GetFixedTip(), 12);
    }
}

// While the world is paused, dragging a summon, equipping a skill and using a player skill are
// answered 0 by the manager without asking the scene. Selecting a hero is not held back and
// answers 1 either way.
TEST_F(WndMgrHintTest, Story_ASummonOrASkillIsRefusedUnaskedWhileTheWorldStands)
{
    struct Case {
        StoryEventId eEvent;
        int32_t bWorldPaused;
        int nAnswer;
    };
    const Case cases[] = {
        {StoryEventId::HeroSelect, 0, 1},  {StoryEventId::HeroSelect, 1, 1},
        {StoryEventId::SummonDrag, 0, 1},  {StoryEventId::SummonDrag, 1, 0},
        {StoryEventId::EquipSkill, 0, 1},  {StoryEventId::EquipSkill, 1, 0},
        {StoryEventId::PlayerSkill, 0, 1}, {StoryEventId::PlayerSkill, 1, 0},
    };
    // The flag is global and would carry over into later tests, so it is put back at the end. The
    // loop uses EXPECT, which does not leave the test early, so the restoring line is reached
    // after a failed case too.
    const int32_t bPaused = g_GlobalSetting.m_bWorldPaused;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << static_cast<int>(c.eEvent) << ", paused " << c.bWorldPaused);
        g_GlobalSetting.m_bWorldPaused = c.bWorldPaused;
        // No scene has a story yet: what reaches the scene goes ahead.
        EXPECT_EQ(g_pWndMgr->SendStoryEvent(static_cast<int32_t>(c.eEvent), 303, 0), c.nAnswer);
    }
    g_GlobalSetting.m_bWorldPaused = bPaused;
}

}  // namespace
}  // namespace test
