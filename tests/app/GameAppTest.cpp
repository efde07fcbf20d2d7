// The message chain, the window procedure, the frame gate and the options.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/CrashReportHandler.h"
#include "app/GameApp.h"
#include "app/WndProc.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/CallbackObj.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/Backend.h"
#include "platform/win/WindowRecord.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "ui/Desktop.h"
#include "ui/MainWnd.h"
#include "world/WndId.h"

namespace {

// Drives the game application object and its window procedure directly, with no display and a
// clock that tests move by hand. SetUp replaces the global settings and application with fresh
// ones; a test then makes only what it needs, a main window for messages or the engine's time axes
// for the frame loop. Input goes in through OnMsg, WndProc or the platform's event sink, and
// results are read from the globals, the message queue, the axes' times and speeds, or Config.ini.
// Tests of the frame loop must call MakeAxes before Loop, and frames need clock time between them.
class GameAppTest : public ::testing::Test {
protected:
    // Leaves m_bInited as a new CGameApp has it; tests that want messages to pass through the
    // chain set it themselves.
    void SetUp() override
    {
        Platform::Reset();
        Platform::SetHeadless(true);
        g_GlobalSetting = CGlobalSetting();
        g_GameApp = CGameApp();
        // Comes after the fresh CGlobalSetting, whose assignment would overwrite the path. Options
        // then go to the test's own folder.
        std::snprintf(g_GlobalSetting.m_szConfigFile, sizeof(g_GlobalSetting.m_szConfigFile), "%s\\Config.ini",
                      m_dir.Str().c_str());
    }
    // Users go before what they use: the desktop may hold the canvas and a time axis, the canvas
    // draws on the bitmap, and the engine made them all. The null checks are needed because many
    // tests make no engine or desktop.
    void TearDown() override
    {
        if (XDesktop::Current())
            XDesktop::Current()->Destroy();
        if (g_pScreen)
            g_pScreen->Release();
        if (m_pScreenBitmap)
            m_pScreenBitmap->Release();
        if (m_pEngine)
            m_pEngine->Release();
        // Must follow the releases above, since g_pScreen is read there; cleared earlier, the
        // canvas would not be released.
        ClearEngineGlobals();
        Platform::Reset();
    }

    // Registers the class and makes a window as large as the game's picture. The checks are EXPECT
    // because gtest's ASSERT macros work only in functions that return void.
    HWND MakeMainWindow()
    {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        // With the game's own procedure on the class, DispatchMessage in Drain reaches the code
        // under test.
        wc.lpfnWndProc = WndProc;
        wc.lpszClassName = "Kx01";
        EXPECT_TRUE(RegisterClassEx(&wc));
        HWND hWnd = CreateWindowEx(0, "Kx01", "Corvane", WS_POPUP | WS_CAPTION, 0, 0, 1024, 600, nullptr, nullptr,
                                   nullptr, nullptr);
        // SwitchFullScreen takes no window argument, so the handle has to be in the global
        // settings.
        g_GlobalSetting.m_hWnd = hWnd;
        return hWnd;
    }

    // The engine objects the frame loop needs.
    void MakeAxes()
    {
        std::string strLog = (m_dir.Path() / "Log.txt").string();
        ASSERT_TRUE(kx::CreateEngine(&m_pEngine, 0, strLog.c_str(), 0));
        // The loop works through the globals; m_pEngine keeps the same pointer for TearDown to
        // release.
        g_pEngine = m_pEngine;
        g_pLog = m_pEngine->GetLog();
        g_pTimeAxis = m_pEngine->CreateTimeAxis();
        g_pTimeAxisMapSkill = m_pEngine->CreateTimeAxis();
        g_pTimeAxisNormal = m_pEngine->CreateTimeAxis();
        g_pCanvasMgr = m_pEngine->CreateCanvasMgr();
        ASSERT_NE(g_pCanvasMgr, nullptr);
        // The frame draws on this canvas, so it needs a target bitmap before the first Loop.
        g_pScreen = g_pCanvasMgr->CreateICanvas();
        m_pScreenBitmap = g_pCanvasMgr->CreateIBitmap();
        ASSERT_TRUE(m_pScreenBitmap->Create(1024, 600));
        g_pScreen->SetTarget(m_pScreenBitmap);
    }

    // Takes every queued message; returns the numbers in order.
    std::vector<UINT> Drain()
    {
        // Dispatching matters as much as the list: the focus test ignores the result and calls
        // this only so that queued messages reach WndProc. An empty queue gives an empty list.
        std::vector<UINT> out;
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            out.push_back(msg.message);
            // PeekMessage returns true for WM_QUIT too, unlike GetMessage, so the loop has to stop
            // by itself. The quit is listed but not dispatched.
            if (msg.message == WM_QUIT)
                break;
            DispatchMessage(&msg);
        }
        return out;
    }

    // First, so the block goes back after everything else of the test.
    test::ScopedSettings m_settings;
    test::TempDir m_dir;
    // Starts at 5000 ms and is moved with Advance, so the frame gate can be tested to the
    // millisecond.
    test::ManualClock m_clock{5000};
    IKxEngine* m_pEngine = nullptr;
    IBitmap* m_pScreenBitmap = nullptr;
};

// The same close message that OnMsg takes with 1 once m_bInited is set gives 0 here, meaning the
// chain left it alone. A null message gives 0 as well.
TEST_F(GameAppTest, MessagesBeforeStartUpBypassTheChain)
{
    MSG msg{nullptr, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {0, 0}};
    EXPECT_EQ(g_GameApp.OnMsg(&msg), 0);
    EXPECT_EQ(g_GameApp.OnMsg(nullptr), 0);
}

// A result of 1 marks the message as taken. Left to the default handling, SC_CLOSE would send
// WM_CLOSE to the window; the empty queue shows that no close or quit was posted either.
TEST_F(GameAppTest, CloseBoxNeverClosesTheWindowItself)
{
    HWND hWnd = MakeMainWindow();
    g_GameApp.m_bInited = 1;

    // The quit prompt answers; with no windows made there is none, and nothing closes.
    MSG msg{hWnd, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {0, 0}};
    EXPECT_EQ(g_GameApp.OnMsg(&msg), 1) << "the close box never closes the window directly";
    EXPECT_TRUE(Drain().empty());
}

// OnMsg adds m_ptOrigin to the client point of a mouse message, so (100, 50) with origin (10, 20)
// becomes (110, 70).
TEST_F(GameAppTest, EachMouseMessageMovesTheMapCursorAtOnce)
{
    HWND hWnd = MakeMainWindow();
    g_GameApp.m_bInited = 1;
    g_GlobalSetting.m_ptOrigin = {10, 20};
    struct Case {
        UINT uMsg;
        LPARAM lParam;
        POINT ptCursor;
    };
    // The rows share one cursor and depend on their order: the last two expect (5, 27) because
    // they must leave the third row's result untouched. There, x = -5 travels as the 16-bit value
    // 65531 and has to be read back signed; read unsigned it would give 65541, not 5.
    const Case cases[] = {
        {WM_MOUSEMOVE, MAKELPARAM(100, 50), {110, 70}},
        {WM_LBUTTONDOWN, MAKELPARAM(300, 200), {310, 220}},  // a click within a frame of the move
        {WM_RBUTTONUP, MAKELPARAM(-5 & 0xFFFF, 7), {5, 27}},  // left of the window
        {WM_MOUSEWHEEL, MAKELPARAM(900, 900), {5, 27}},       // screen points: not the map's
        {WM_KEYDOWN, MAKELPARAM(1, 2), {5, 27}},
    };
    for (const Case& c : cases) {
        MSG msg{hWnd, c.uMsg, 0, c.lParam, 0, {0, 0}};
        g_GameApp.OnMsg(&msg);
        EXPECT_EQ(g_GlobalSetting.m_ptCursor.x, c.ptCursor.x) << c.uMsg;
        EXPECT_EQ(g_GlobalSetting.m_ptCursor.y, c.ptCursor.y) << c.uMsg;
    }
}

// The default procedure would open the menu on SC_KEYMENU and stall the game, so WndProc has to
// answer 0 itself.
TEST_F(GameAppTest, AltAloneNeverOpensTheSystemMenu)
{
    HWND hWnd = MakeMainWindow();
    EXPECT_EQ(WndProc(hWnd, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(GameAppTest, ActivationFollowsTheInactiveFlag)
{
    struct Case {
        WPARAM wParam;
        int32_t bStartInactive;
        int32_t bExpected;
    };
    // The low word of wParam is the activation state and the high word is non-zero for a minimised
    // window. The first three rows start from the opposite of what they expect, so a handler that
    // does nothing fails them; the last must keep its starting value.
    const Case cases[] = {
        {WA_INACTIVE, 0, 1},
        {WA_ACTIVE, 1, 0},
        {WA_CLICKACTIVE, 1, 0},
        {MAKELONG(WA_ACTIVE, 1), 1, 1},  // activated while minimised changes nothing
    };
    HWND hWnd = MakeMainWindow();
    for (const Case& c : cases) {
        g_GlobalSetting.m_bInactive = c.bStartInactive;
        EXPECT_EQ(WndProc(hWnd, WM_ACTIVATE, c.wParam, 0), 0);
        EXPECT_EQ(g_GlobalSetting.m_bInactive, c.bExpected) << "wParam " << c.wParam;
    }
}

// With a period of 1, the count equals the milliseconds its axis has run.
class CountingTimer : public ITimerHandler {
public:
    void OnTimer(int) override { ++m_nFired; }
    int m_nFired = 0;
};

// On the clock: 5000 starts the frame clock, 5025 is the first frame, 5049 is one millisecond
// short and fires nothing, and 5050 runs the next frame. That frame catches up the whole 25 ms,
// giving 25 calls on each axis.
TEST_F(GameAppTest, FramesRunAtMostEvery25Ms)
{
    MakeAxes();
    CountingTimer world, normal;
    g_pTimeAxis->AddTimer(0, &world, 1, "GameAppTest");
    g_pTimeAxisNormal->AddTimer(0, &normal, 1, "GameAppTest");

    g_GameApp.Loop();  // starts the frame clock
    m_clock.Advance(25);
    g_GameApp.Loop();  // the first frame starts the axes' own clocks
    m_clock.Advance(24);
    g_GameApp.Loop();
    EXPECT_EQ(world.m_nFired, 0) << "no frame before 25 ms";
    m_clock.Advance(1);
    g_GameApp.Loop();
    EXPECT_EQ(world.m_nFired, 25);
    EXPECT_EQ(normal.m_nFired, 25);

    // The handlers are locals while the axes live until TearDown, so they must be taken off before
    // the test returns.
    g_pTimeAxis->RemoveTimer(0, &world);
    g_pTimeAxisNormal->RemoveTimer(0, &normal);
}

// The message loop starts the frame clock; its first frame must not wait a gate, even on a clock
// that has run for less than one.
TEST_F(GameAppTest, TheLoopsFirstFrameComesAtOnceOnAYoungClock)
{
    // At 3 ms, a frame clock counting from 0 would see 3 of the 25 ms gone and hold the first
    // frame back. Made before MakeAxes, so the engine is created under this clock.
    test::ManualClock young(3);
    MakeAxes();
    // A frame with the window inactive shows in the world's pause it sets.
    g_GlobalSetting.m_bInactive = 1;
    // Other tests spend their first Loop on starting the clock; after this call the first Loop
    // already runs a frame.
    g_GameApp.StartFrameClock();
    g_GameApp.Loop();
    EXPECT_EQ(g_GlobalSetting.m_bWorldPaused, 1) << "the first frame ran";
    // Cleared by hand so that the flag can show a further frame: still 0 at 27 ms, set again at 28
    // ms.
    g_GlobalSetting.m_bWorldPaused = 0;
    young.Advance(24);
    g_GameApp.Loop();
    EXPECT_EQ(g_GlobalSetting.m_bWorldPaused, 0) << "the next one waits its gate";
    young.Advance(1);
    g_GameApp.Loop();
    EXPECT_EQ(g_GlobalSetting.m_bWorldPaused, 1);
}

// The world's time is read after the frame that stops it, then compared 50 ms later. The normal
// axis must move on in the same frame, or a loop that had stopped altogether would pass.
TEST_F(GameAppTest, InactiveWindowStopsTheWorldButNotTheNormalAxis)
{
    MakeAxes();
    g_GlobalSetting.m_bInactive = 1;
    g_GameApp.Loop();
    m_clock.Advance(25);
    g_GameApp.Loop();
    uint32_t dwWorld = g_pTimeAxis->GetTime();
    uint32_t dwNormal = g_pTimeAxisNormal->GetTime();
    m_clock.Advance(50);
    g_GameApp.Loop();
    EXPECT_EQ(g_pTimeAxis->GetTime(), dwWorld);
    EXPECT_EQ(g_pTimeAxisMapSkill->GetSpeed(), 0);
    EXPECT_GT(g_pTimeAxisNormal->GetTime(), dwNormal);
    EXPECT_EQ(g_GlobalSetting.m_bWorldPaused, 1);
}

TEST_F(GameAppTest, PauseWindowOrLostFocusStopsWorldAndMapSkillAxesUntilTheNextFrame)
{
    struct Case {
        WndId eShown;  // MainMenu stands for a window that stops nothing
        int32_t bInactive;
        int32_t lTimeScale;
        int nWorld, nMapSkill;  // speeds after the frame
        int32_t bWorldPaused;
    };
    // Running rows stand between the stopped ones, so the speeds must be worked out afresh at each
    // frame; a stop that stuck would fail the next running row.
    const Case cases[] = {
        {WndId::MainMenu, 0, 1000, 1000, 1000, 0},
        {WndId::Hero, 0, 1000, 0, 0, 1},
        {WndId::MainMenu, 1, 1000, 0, 0, 1},
        {WndId::GameMenu, 1, 1000, 0, 0, 1},
        {WndId::MainMenu, 0, 500, 500, 500, 0},  // both run at the settings' time scale
        {WndId::Chapter, 0, 500, 0, 0, 1},
        {WndId::MainMenu, 0, 1000, 1000, 1000, 0},  // resumes at the next frame
    };
    MakeAxes();
    // Bare windows of the ids the speeds follow, on a desktop of their own.
    XDesktop* pDesktop = XDesktop::Get();
    pDesktop->SetCanvas(g_pScreen);
    pDesktop->SetTimeAxis(g_pTimeAxisNormal);
    pDesktop->SetScreenSize(1024, 600);
    // All start hidden, and the loop over the cases then shows one at a time.
    for (WndId eId : {WndId::MainMenu, WndId::Hero, WndId::GameMenu, WndId::Chapter}) {
        auto* pWnd = new XMainWnd;
        pWnd->SetID(ToInt(eId));
        pWnd->SetStyle(XS_VISIBLE, false);
        pDesktop->AddChild(pWnd);
    }
    g_GameApp.Loop();  // starts the frame clock
    m_clock.Advance(25);
    g_GameApp.Loop();  // and the axes' clocks
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << ToInt(c.eShown) << " shown, inactive " << c.bInactive
                                        << ", time scale " << c.lTimeScale);
        // Hides the previous case's window as well as showing this one, so exactly one of the four
        // is visible.
        for (XControlBase* pWnd : pDesktop->GetChildren())
            pWnd->Show(pWnd->GetID() == ToInt(c.eShown));
        g_GlobalSetting.m_bInactive = c.bInactive;
        g_GlobalSetting.m_lTimeScale = c.lTimeScale;
        // Exactly one gate, so the Loop below runs a frame. Times are read only after it, because
        // the speeds it sets are what the following 100 ms must follow.
        m_clock.Advance(25);
        g_GameApp.Loop();  // this frame sets the speeds
        EXPECT_EQ(g_pTimeAxis->GetSpeed(), c.nWorld);
        EXPECT_EQ(g_pTimeAxisMapSkill->GetSpeed(), c.nMapSkill);
        EXPECT_EQ(g_pTimeAxisNormal->GetSpeed(), 1000) << "the user interface never stops";
        EXPECT_EQ(g_GlobalSetting.m_bWorldPaused, c.bWorldPaused);

        // The next 100 ms at those speeds.
        const uint32_t dwWorld = g_pTimeAxis->GetTime();
        const uint32_t dwMapSkill = g_pTimeAxisMapSkill->GetTime();
        const uint32_t dwNormal = g_pTimeAxisNormal->GetTime();
        m_clock.Advance(100);
        g_GameApp.Loop();
        // A speed of 1000 is real time, so 100 ms adds speed / 10: 100 at 1000, 50 at 500 and 0
        // when stopped.
        EXPECT_EQ(g_pTimeAxis->GetTime() - dwWorld, static_cast<uint32_t>(c.nWorld / 10));
        EXPECT_EQ(g_pTimeAxisMapSkill->GetTime() - dwMapSkill, static_cast<uint32_t>(c.nMapSkill / 10));
        EXPECT_EQ(g_pTimeAxisNormal->GetTime() - dwNormal, 100u);
    }
}

TEST_F(GameAppTest, OptionsAreDecimalTextUnderOption)
{
    // There is no Config.ini yet, so the caller's default comes back.
    EXPECT_EQ(g_GameApp.GetOption("MusicValue", 50), 50);
    g_GameApp.SetOption("MusicValue", 35);
    g_GameApp.SetOption("FullScreen", 0);
    // Reads with other letter case than it was written with; the default of 50 differs from 35, so
    // a failed lookup shows.
    EXPECT_EQ(g_GameApp.GetOption("musicvalue", 50), 35);
    std::string strIni = m_dir.Read("Config.ini");
    EXPECT_NE(strIni.find("[option]"), std::string::npos) << strIni;
    EXPECT_NE(strIni.find("MusicValue=35"), std::string::npos) << strIni;
}

// The zeros differ from the values set (35 and 20) and from the read default (50), so a child that
// reports nothing is told apart from one that lost its options.
struct OptionsSet {
    std::vector<std::string> boxes;
    int nMusic = 0;
    int nSound = 0;
};

// Two options set, then read back.
OptionsSet SetTwoOptions()
{
    g_GameApp.SetOption("MusicValue", 35);
    g_GameApp.SetOption("SoundValue", 20);
    // A braced list is evaluated left to right, so the message boxes are taken before the reads
    // and hold only what the two writes caused.
    return {Platform::MessageBoxTexts(), g_GameApp.GetOption("musicvalue", 50), g_GameApp.GetOption("SOUNDVALUE", 50)};
}

// The same in a child process whose files may not grow past a few bytes, as on a full disk;
// what it saw comes back through a pipe.
OptionsSet SetTwoOptionsOnAFullDisk()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // A child is needed because an unprivileged process cannot raise a lowered hard limit again,
    // and the rest of the test run would be left with it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // By default this signal ends the process. Ignored, the write fails with EFBIG instead,
        // which is the "File too large" the test expects.
        std::signal(SIGXFSZ, SIG_IGN);
        // Eight bytes, soft and hard, is less than the options file needs. The limit covers
        // regular files and not pipes, so the result can still be sent back.
        const rlimit limit = {8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const OptionsSet seen = SetTwoOptions();
        // Two lines of numbers, then one line for each box; a box text with a line break in it
        // would be counted as two.
        std::string text = std::to_string(seen.nMusic) + "\n" + std::to_string(seen.nSound) + "\n";
        for (const std::string& box : seen.boxes)
            text += box + "\n";
        // A short write turns into exit code 1, which the parent reports. Leaving with _exit skips
        // the exit handlers and buffered output copied from the parent by fork.
        const bool bSent = ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(bSent ? 0 : 1);
    }
    ::close(fds[1]);
    std::string text;
    char buf[512];
    // End of file comes only when all write ends are closed, which is why the parent closes its
    // own first; otherwise this loop would wait for ever. A message longer than the buffer arrives
    // in pieces and is joined.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof(buf))) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    // Waiting comes after reading to the end, so a child blocked on a full pipe cannot hold both
    // processes up.
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the child ended with " << nStatus;
    std::istringstream in(text);
    OptionsSet seen;
    std::string line;
    // A missing line leaves the zero in place.
    if (std::getline(in, line))
        seen.nMusic = std::atoi(line.c_str());
    if (std::getline(in, line))
        seen.nSound = std::atoi(line.c_str());
    while (std::getline(in, line))
        seen.boxes.push_back(line);
    return seen;
}

// Options that Config.ini will not take hold for the run all the same, and the player is told
// once which file and why, however many more fail; the file and its folder stay as they were.
TEST_F(GameAppTest, OptionsThatCannotBeSavedHoldForTheRunAndAreToldOnce)
{
    const std::string strBefore = "[option]\r\nMusicValue=50\r\n";
    // The plant functions capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* szName;
        void (*pfnPlant)(const test::TempDir& dir, const std::string& strBefore);
        const char* szFile;  // under the game folder
        bool bFullDisk;
        const char* szReason;
    };
    const Case cases[] = {
        {"a folder at Config.ini",
         [](const test::TempDir& d, const std::string&) { std::filesystem::create_directory(d.Path() / "Config.ini"); },
         "Config.ini", false, "Is a directory"},
        {"a read-only Config.ini",
         [](const test::TempDir& d, const std::string& strText) {
             SetFileAttributes(d.Write("Config.ini", strText).c_str(), FILE_ATTRIBUTE_READONLY);
         },
         "Config.ini", false, "Permission denied"},
        {"a file where the game folder should be",
         [](const test::TempDir& d, const std::string&) { d.Write("Game", "not a folder"); }, "Game\\Config.ini", false,
         "Not a directory"},
        {"a full disk", [](const test::TempDir& d, const std::string& strText) { d.Write("Config.ini", strText); },
         "Config.ini", true, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Each case has its own folder, since what one plants at Config.ini would get in the way
        // of the next and of the entry count below.
        test::TempDir dir;
        c.pfnPlant(dir, strBefore);
        const std::string strFile = dir.Str() + "/" + std::string(c.szFile);
        std::snprintf(g_GlobalSetting.m_szConfigFile, sizeof(g_GlobalSetting.m_szConfigFile), "%s\\%s",
                      dir.Str().c_str(), c.szFile);
        // A new application and a reset platform, or the options held and the notice given in one
        // case could carry over into the next.
        g_GameApp = CGameApp();
        Platform::Reset();
        Platform::SetHeadless(true);

        // The child changes only its own copy of the globals, so its findings come solely from the
        // returned value.
        const OptionsSet seen = c.bFullDisk ? SetTwoOptionsOnAFullDisk() : SetTwoOptions();
        EXPECT_EQ(seen.nMusic, 35);
        EXPECT_EQ(seen.nSound, 20);
        // Comparing the whole list checks the count too: two options fail, yet one box is
        // expected.
        EXPECT_EQ(
            seen.boxes,
            std::vector<std::string>{"The options could not be saved in " + Platform::NativePath(strFile.c_str()) +
                                     ": " + c.szReason + ". They hold until the game ends."});
        // Holds for the read-only and full-disk cases; the other two have no regular file at this
        // path.
        if (std::filesystem::is_regular_file(dir.Path() / "Config.ini")) {
            EXPECT_EQ(dir.Read("Config.ini"), strBefore);
        }
        // Nothing of a write's temporary file stays behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
}

// Once a write lands again, the file answers for that option.
TEST_F(GameAppTest, OptionSavedAfterAFailureIsReadFromTheFile)
{
    // Follows one option through a failed write of 35, a good write of 40 and a change to 45 made
    // outside the application.
    const std::string strFile = m_dir.Write("Config.ini", "[option]\r\nMusicValue=50\r\n");
    ASSERT_TRUE(SetFileAttributes(strFile.c_str(), FILE_ATTRIBUTE_READONLY));
    g_GameApp.SetOption("MusicValue", 35);
    ASSERT_TRUE(SetFileAttributes(strFile.c_str(), FILE_ATTRIBUTE_NORMAL));
    g_GameApp.SetOption("MusicValue", 40);
    // The held 35 must not reach the file later, and the rest of the text, line ends included,
    // stays the same.
    EXPECT_EQ(m_dir.Read("Config.ini"), "[option]\r\nMusicValue=40\r\n");
    // Written past the application on purpose: a value still held in memory would answer 35 or 40,
    // and only a read of the file gives 45.
    WritePrivateProfileString("option", "MusicValue", "45", strFile.c_str());
    EXPECT_EQ(g_GameApp.GetOption("MusicValue", 50), 45);
    EXPECT_EQ(Platform::MessageBoxTexts().size(), 1u);
}

// In render mode 0 the switch does nothing and the game stays windowed; in mode 1 it goes to full
// screen and back.
TEST_F(GameAppTest, FullScreenNeedsRenderModeOne)
{
    MakeMainWindow();
    g_GlobalSetting.m_lRenderMode = 0;
    g_GameApp.SwitchFullScreen();
    EXPECT_EQ(g_GlobalSetting.m_bWindowed, 1);

    g_GlobalSetting.m_lRenderMode = 1;
    g_GameApp.SwitchFullScreen();
    EXPECT_EQ(g_GlobalSetting.m_bWindowed, 0);
    // The headless screen is 1920 x 1080: the game sits in its middle.
    EXPECT_EQ(g_GlobalSetting.m_ptOrigin.x, -448);
    // Half of the game's size less the screen's: (1024 - 1920) / 2 = -448 and (600 - 1080) / 2 =
    // -240. Being added to client points, the origin is negative when the picture starts inside
    // the window.
    EXPECT_EQ(g_GlobalSetting.m_ptOrigin.y, -240);
    g_GameApp.SwitchFullScreen();
    EXPECT_EQ(g_GlobalSetting.m_bWindowed, 1);
    EXPECT_EQ(g_GlobalSetting.m_ptOrigin.x, 0);
}

TEST_F(GameAppTest, FullScreenShowsTheGameInTheMiddleAndClicksLandWhereItShows)
{
    HWND hWnd = MakeMainWindow();
    g_GlobalSetting.m_lRenderMode = 1;
    g_GameApp.m_bInited = 1;

    // The headless screen is 1920 x 1080: the window covers it, the game's picture 1:1 in its
    // middle, so the game's (512, 300) is on the screen at (960, 540).
    g_GameApp.SwitchFullScreen();
    RECT rcClient{};
    GetClientRect(hWnd, &rcClient);
    POINT ptOrigin{0, 0};
    ClientToScreen(hWnd, &ptOrigin);
    EXPECT_EQ(rcClient.right, 1920);
    EXPECT_EQ(rcClient.bottom, 1080);
    EXPECT_EQ(ptOrigin.x, 0);
    EXPECT_EQ(ptOrigin.y, 0);
    // 960 - 448 = 512 and 540 - 240 = 300. The same message is sent again after the switch back,
    // where the origin is 0 and the point must come out unchanged.
    MSG click{hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(960, 540), 0, {0, 0}};
    g_GameApp.OnMsg(&click);
    EXPECT_EQ(g_GlobalSetting.m_ptCursor.x, 512);
    EXPECT_EQ(g_GlobalSetting.m_ptCursor.y, 300);

    // Back in the window: 1024 x 600, the window with its frame in the middle of the screen,
    // clicks 1:1.
    g_GameApp.SwitchFullScreen();
    GetClientRect(hWnd, &rcClient);
    EXPECT_EQ(rcClient.right, 1024);
    EXPECT_EQ(rcClient.bottom, 600);
    POINT ptClient{0, 0};
    ClientToScreen(hWnd, &ptClient);
    // Starts as the client area in screen coordinates and is then grown by the frame of the
    // window's current style. The outer window is centred when opposite edges add up to the
    // screen's size, 1920 across and 1080 down.
    RECT rcOuter{ptClient.x, ptClient.y, ptClient.x + 1024, ptClient.y + 600};
    AdjustWindowRectEx(&rcOuter, static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE)), FALSE, 0);
    EXPECT_EQ(rcOuter.left + rcOuter.right, 1920) << "centred across";
    EXPECT_EQ(rcOuter.top + rcOuter.bottom, 1080) << "centred down";
    g_GameApp.OnMsg(&click);
    EXPECT_EQ(g_GlobalSetting.m_ptCursor.x, 960);
    EXPECT_EQ(g_GlobalSetting.m_ptCursor.y, 540);
}

// Unlike the tests that set m_bInactive by hand, this goes the whole way: platform event, queued
// message, WndProc, flag, and then the next frame's speeds.
TEST_F(GameAppTest, FocusLostThroughTheWindowSystemStopsTheWorldUntilItComesBack)
{
    HWND hWnd = MakeMainWindow();
    MakeAxes();
    g_GameApp.Loop();  // starts the frame clock
    m_clock.Advance(25);
    g_GameApp.Loop();  // and the axes' clocks
    struct Case {
        Platform::SEvent::EKind eKind;
        int32_t bInactive;
        uint32_t dwWorldMs, dwMapSkillMs;  // in the 100 ms after the frame that sees it
    };
    // Order matters: the gain row proves a resume only because the loss row has stopped the axes
    // before it.
    const Case cases[] = {
        {Platform::SEvent::EKind::FocusLost, 1, 0, 0},
        {Platform::SEvent::EKind::FocusGained, 0, 100, 100},
    };
    for (const Case& c : cases) {
        Platform::SEvent ev;
        ev.eKind = c.eKind;
        Platform::Internal::WindowEvents().OnEvent(hWnd, ev);
        // Until the queue is dispatched, WndProc has not seen the change and the flag keeps its
        // old value.
        Drain();
        EXPECT_EQ(g_GlobalSetting.m_bInactive, c.bInactive);
        m_clock.Advance(25);
        g_GameApp.Loop();
        const uint32_t dwWorld = g_pTimeAxis->GetTime();
        const uint32_t dwMapSkill = g_pTimeAxisMapSkill->GetTime();
        const uint32_t dwNormal = g_pTimeAxisNormal->GetTime();
        m_clock.Advance(100);
        g_GameApp.Loop();
        EXPECT_EQ(g_pTimeAxis->GetTime() - dwWorld, c.dwWorldMs);
        EXPECT_EQ(g_pTimeAxisMapSkill->GetTime() - dwMapSkill, c.dwMapSkillMs);
        EXPECT_EQ(g_pTimeAxisNormal->GetTime() - dwNormal, 100u) << "the user interface runs on";
    }
}

// Stands in for a real crash report and copies the two paths into strings, so they can be read
// after the handler returns.
class RecordingReport : public ICrashReport {
public:
    int GetSignal() override { return 11; }
    const char* GetDescription() override { return "test"; }
    void SetTextFile(const char* szPath) override { m_strText = szPath; }
    void SetDumpFile(const char* szPath) override { m_strDump = szPath; }
    std::string m_strText, m_strDump;
};

TEST_F(GameAppTest, CrashFilesGoToLogOrTheCurrentFolder)
{
    CCrashReportHandler handler;
    // A null report must simply be accepted.
    handler.OnReport(nullptr);
    {
        // The handler's paths are relative, so the current folder decides where they lead. The
        // block puts the old folder back before the second half of the test.
        test::ScopedCurrentDir cd(m_dir.Path());
        RecordingReport report;
        handler.OnReport(&report);
        EXPECT_EQ(report.m_strText, "Log\\Report.txt");
        EXPECT_EQ(report.m_strDump, "Log\\Report.dmp");
    }
    test::TempDir blocked;
    // A file of that name keeps a Log folder from being made, which forces the fallback to the
    // current folder.
    blocked.Write("Log", "a file, not a folder");
    // Declared after the folder, so it is undone first and the process has left the folder by the
    // time that is removed.
    test::ScopedCurrentDir cd(blocked.Path());
    RecordingReport report;
    handler.OnReport(&report);
    EXPECT_EQ(report.m_strText, ".\\Report.txt");
    EXPECT_EQ(report.m_strDump, ".\\Report.dmp");
}

}  // namespace
