// Start-up in its fixed order, each failure with its line, and the frame loop's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "combat/SkillHitQueue.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/FunText.h"
#include "common/NullSound.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/ResLoader.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "tests/support/GameFolders.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "ui/Chat.h"
#include "ui/Desktop.h"
#include "ui/ImageLoader.h"
#include "ui/ItemContainer.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndTexts.h"
#include "world/WndId.h"

namespace {

// Which engine call gives nothing (for the screen bitmap: one that cannot be made).
enum class Refuse { None, TimeAxis, CanvasMgr, ResMgr, VThing, EventServer, ScriptUpdate, ScreenBitmap };

// A bitmap that cannot be made; it counts whether it was given back.
class CUnmadeBitmap final : public IBitmap {
public:
    explicit CUnmadeBitmap(int* pLive) : m_pLive(pLive) { ++*m_pLive; }
    bool Create(int, int) override { return false; }
    int GetWidth() override { return 0; }
    int GetHeight() override { return 0; }
    void Fill(uint16_t, const RECT*) override {}
    void DrawRect(ICanvas*, int, int, int, int, int, int, int) override {}
    void Draw(ICanvas*, int, int, int) override {}
    void DrawFrom(int, int, int, int, IBitmap*, const uint16_t*, int, int, int) override {}
    void SetPixel(int, int, uint16_t, int, int) override {}
    uint16_t* GetRow(int) override { return nullptr; }
    const SBitmapInfo* GetInfo() override { return nullptr; }
    bool LoadFromMemory(const void*, int) override { return false; }
    bool LoadFromRows(int, int, IBitmapRowSource*) override { return false; }
    void SetAlpha(int) override {}
    void Release() override
    {
        --*m_pLive;
        delete this;
    }
    bool IsTransparent(int, int) override { return true; }
    bool TestPixel(int, int) override { return false; }
    void SetPalette(const uint16_t*, int) override {}

private:
    int* m_pLive;
};

// The real canvas manager, whose colour bitmaps cannot be made.
class CNoBitmapCanvasMgr final : public ICanvasMgr {
public:
    explicit CNoBitmapCanvasMgr(ICanvasMgr* pReal) : m_pReal(pReal) {}
    ICanvas* CreateICanvas() override { return m_pReal->CreateICanvas(); }
    IBitmap* CreateIBitmap() override { return new CUnmadeBitmap(&m_nLiveBitmaps); }
    ITTFont* CreateITTFont() override { return m_pReal->CreateITTFont(); }
    IBitmap* CreateAlphaBitmap() override { return m_pReal->CreateAlphaBitmap(); }
    IBitmap* CreatePalBitmap() override { return m_pReal->CreatePalBitmap(); }
    bool InitRender(HWND hWnd, int w, int h, int nMode) override { return m_pReal->InitRender(hWnd, w, h, nMode); }
    void SetScreenMode(int bWindowed, int w, int h) override { m_pReal->SetScreenMode(bWindowed, w, h); }
    void SetHWCursor(IBitmap* pImage, int bOn, int x, int y) override { m_pReal->SetHWCursor(pImage, bOn, x, y); }
    void OnSetCursor() override { m_pReal->OnSetCursor(); }

    int m_nLiveBitmaps = 0;

private:
    ICanvasMgr* m_pReal;
};

// The real resource manager; it writes down the key each script was opened with.
class CKeyRecordingResMgr final : public IResMgr {
public:
    explicit CKeyRecordingResMgr(IResMgr* pReal) : m_pReal(pReal) {}
    IResScript* OpenResScript(const char* szName, int nReserved, const char* szKey) override
    {
        keys[szName] = szKey ? szKey : "(null)";
        return m_pReal->OpenResScript(szName, nReserved, szKey);
    }
    IResTable* OpenResTable(const char* szName) override { return m_pReal->OpenResTable(szName); }

    std::map<std::string, std::string> keys;

private:
    IResMgr* m_pReal;
};

// A pack as the build made it, less one file.
class CHidingFileSystem final : public IFileSystem {
public:
    CHidingFileSystem(IFileSystem* pReal, std::string strHidden) : m_pReal(pReal), m_strHidden(std::move(strHidden)) {}
    IFileObject* GetFile(const char* szPath) override { return IsHidden(szPath) ? nullptr : m_pReal->GetFile(szPath); }
    bool Exists(const char* szPath) override { return !IsHidden(szPath) && m_pReal->Exists(szPath); }

private:
    // Names match ignoring case, with '\\' and '/' alike, as in the packs.
    static char Fold(char c) { return c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
    bool IsHidden(const char* szPath) const
    {
        const std::string strPath = szPath ? szPath : "";
        if (strPath.size() != m_strHidden.size())
            return false;
        for (size_t i = 0; i < strPath.size(); ++i) {
            if (Fold(strPath[i]) != Fold(m_strHidden[i]))
                return false;
        }
        return true;
    }

    IFileSystem* m_pReal;
    std::string m_strHidden;
};

// The script loader over the Script pack, less one table.
class CHidingScriptLoader final : public IScriptUpdateMgr {
public:
    CHidingScriptLoader(IScriptUpdateMgr* pReal, std::string strHidden)
        : m_pReal(pReal), m_strHidden(std::move(strHidden))
    {
    }
    bool LoadScript(const char* szFileName, IScriptLoadCallback* pCallback, int nReserved) override
    {
        if (szFileName && m_strHidden == szFileName)
            return false;
        return m_pReal->LoadScript(szFileName, pCallback, nReserved);
    }

private:
    IScriptUpdateMgr* m_pReal;
    std::string m_strHidden;
};

// The real engine, except for the one call a test makes fail; it counts the file systems made.
class CFaultyEngine : public IKxEngine {
public:
    CFaultyEngine(IKxEngine* pReal, Refuse refuse) : m_pReal(pReal), m_refuse(refuse) {}
    void Release() override {}
    ILog* GetLog() override { return m_pReal->GetLog(); }
    IFileSystem* CreateFileSystem(const char* szPath, int bPacked) override
    {
        const std::string strPath(szPath);
        if (m_refuse == Refuse::VThing && strPath.find("VThing") != std::string::npos)
            return nullptr;
        ++m_nFileSystems;
        IFileSystem* pFs = m_pReal->CreateFileSystem(szPath, bPacked);
        if (pFs && !m_strHidePack.empty() && strPath.find("\\" + m_strHidePack + ".pak") != std::string::npos) {
            m_Hiding.push_back(std::make_unique<CHidingFileSystem>(pFs, m_strHideFile));
            return m_Hiding.back().get();
        }
        return pFs;
    }
    // The pack named so ("UI", "Script") lacks the file.
    void HideFile(const char* szPack, const char* szFile)
    {
        m_strHidePack = szPack;
        m_strHideFile = szFile;
    }
    ITimeAxis* CreateTimeAxis() override
    {
        return m_refuse == Refuse::TimeAxis ? nullptr : m_pReal->CreateTimeAxis();
    }
    IEventServer* CreateEventServer() override
    {
        return m_refuse == Refuse::EventServer ? nullptr : m_pReal->CreateEventServer();
    }
    IResMgr* CreateResMgr(const char* szPath, int bPacked) override
    {
        IResMgr* pReal = m_refuse == Refuse::ResMgr ? nullptr : m_pReal->CreateResMgr(szPath, bPacked);
        if (!pReal)
            return nullptr;
        m_pResMgr = std::make_unique<CKeyRecordingResMgr>(pReal);
        return m_pResMgr.get();
    }
    ICanvasMgr* CreateCanvasMgr() override
    {
        ICanvasMgr* pReal = m_refuse == Refuse::CanvasMgr ? nullptr : m_pReal->CreateCanvasMgr();
        if (!pReal || m_refuse != Refuse::ScreenBitmap)
            return pReal;
        m_pCanvasMgr = std::make_unique<CNoBitmapCanvasMgr>(pReal);
        return m_pCanvasMgr.get();
    }
    ICrashReporter* GetCrashReporter() override { return nullptr; }
    IScriptUpdateMgr* CreateScriptUpdateMgr() override
    {
        if (m_refuse == Refuse::ScriptUpdate)
            return nullptr;
        IScriptUpdateMgr* pLoader = m_pReal->CreateScriptUpdateMgr();
        // Tables come through the loader, not through the pack's file system.
        if (pLoader && m_strHidePack == "Script") {
            m_pHidingLoader = std::make_unique<CHidingScriptLoader>(pLoader, m_strHideFile);
            return m_pHidingLoader.get();
        }
        return pLoader;
    }
    // As on a machine with no audio device.
    ISound* CreateSound(IResScript*, IFileSystem*, int) override { return nullptr; }
    IFileObject* CreateFileObject(const char* szPath, const void* pData, int nSize) override
    {
        return m_pReal->CreateFileObject(szPath, pData, nSize);
    }

    int m_nFileSystems = 0;
    std::unique_ptr<CKeyRecordingResMgr> m_pResMgr;
    std::unique_ptr<CNoBitmapCanvasMgr> m_pCanvasMgr;

private:
    IKxEngine* m_pReal;
    Refuse m_refuse;
    std::string m_strHidePack;
    std::string m_strHideFile;
    std::vector<std::unique_ptr<CHidingFileSystem>> m_Hiding;
    std::unique_ptr<CHidingScriptLoader> m_pHidingLoader;
};

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::Reset();
        Platform::SetHeadless(true);
        g_GlobalSetting = CGlobalSetting();
        g_GameApp = CGameApp();
        test::UseGameFolders(m_dir);
        std::string strLog = (m_dir.Path() / "Log.txt").string();
        ASSERT_TRUE(kx::CreateEngine(&m_pReal, 0, strLog.c_str(), 0));

        test::CreateGameWindow();
    }
    void TearDown() override
    {
        // As the game's entry does: what the game holds of the engine goes back before the engine.
        g_GameApp.ReleaseEngineData();
        m_pReal->Release();
        ClearEngineGlobals();
        Platform::Reset();
    }

    bool Start(Refuse refuse, const char* szHidePack = nullptr, const char* szHideFile = nullptr)
    {
        m_pEngine = std::make_unique<CFaultyEngine>(m_pReal, refuse);
        if (szHidePack)
            m_pEngine->HideFile(szHidePack, szHideFile);
        g_pEngine = m_pEngine.get();
        g_pLog = m_pEngine->GetLog();
        return g_GameApp.InitGame();
    }

    std::string Log() const { return m_dir.Read("Log.txt"); }

    // The splash's first frame, then Esc once a picture, as a player skips them: the game starts
    // after the last one. Call under ASSERT_NO_FATAL_FAILURE after a start.
    void PassTheSplash()
    {
        g_GameApp.Loop();  // starts the frame clock
        m_clock.Advance(25);
        g_GameApp.Loop();
        for (int i = 0; i < 10 && g_pWndMgr->IsWndVisible(ToInt(WndId::CopyRight)); ++i)
            g_pWndMgr->OnMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_FALSE(g_pWndMgr->IsWndVisible(ToInt(WndId::CopyRight)));
    }

    // First, so the block goes back after everything else of the test.
    test::ScopedSettings m_settings;
    test::TempDir m_dir;
    test::ManualClock m_clock{1000};
    IKxEngine* m_pReal = nullptr;
    std::unique_ptr<CFaultyEngine> m_pEngine;
};

TEST_F(StartUpTest, StartsInTheFixedOrderAndRunsSilentWithoutSound)
{
    ASSERT_TRUE(Start(Refuse::None)) << Log();
    const char* const order[] = {
        "InitGame...", "TimeAxis...", "CanvasMgr...", "ResMgr...", "FileSystem...", "EventServer...",
        "ScriptUpdateMgr...", "Sound...", "Screen...", "WndResScript...", "Desktop...", "Font...",
        "RenderMode...", "[CBasicMgr] Create...", "[CBasicMgr] Over", "[CConfigMgr] Create...",
        "[CConfigMgr] Over", "[CStatusMgr] Create...", "[CStatusMgr] Over", "[CSkillMgr] Create...",
        "[CSkillMgr] Over", "[CContainerMgr] Create...", "[CContainerMgr] Over", "[CUserMgr] Create...",
        "[CUserMgr] Over", "[CHeroMgr] Create...", "[CHeroMgr] Over", "[CSceneMgr] Create...",
        "[CSceneMgr] Over", "[CWndMgr] Create...", "[CWndMgr] Over", "[CCtlMgr] Create...", "[CCtlMgr] Over",
        "[CMapMgr] Create...", "[CMapMgr] Over", "[CThingMgr] Create...", "[CThingMgr] Over",
        "[CResCreateMgr] Create...", "[CResCreateMgr] Over", "[CAIMgr] Create...", "[CAIMgr] Over",
    };
    std::string strLog = Log();
    size_t nAt = 0;
    for (const char* szLine : order) {
        size_t nFound = strLog.find(std::string(szLine) + "\n", nAt);
        ASSERT_NE(nFound, std::string::npos) << szLine << " missing or out of order in\n" << strLog;
        nAt = nFound + 1;
    }
    // The hero manager, seventh, made a preview of each class before the thing manager's turn.
    for (int32_t lClass = 0; lClass < 4; ++lClass)
        EXPECT_NE(g_pHeroMgr->GetHero(lClass), nullptr) << lClass;
    EXPECT_EQ(strLog.find("[CTestSome]"), std::string::npos) << "the debug module is silent with the flag off";
    EXPECT_EQ(g_pSound, GetNullSound());
    EXPECT_EQ(g_GameApp.m_bInited, 1);
    EXPECT_EQ(m_pEngine->m_nFileSystems, FS_COUNT);
    // Headless there is no renderer: drawing goes on in software.
    EXPECT_NE(strLog.find("D3D Render False,Turn to Software"), std::string::npos);
    EXPECT_EQ(g_GlobalSetting.m_lRenderMode, 0);
    // The splash comes first; past it, play starts: the title scene of the table.
    EXPECT_EQ(g_GlobalSetting.m_lScenePhase, 0);
    ASSERT_NO_FATAL_FAILURE(PassTheSplash());
    EXPECT_EQ(g_GlobalSetting.m_lScenePhase, 1);
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, 1);
    strLog = Log();
    EXPECT_NE(strLog.find(">>>>>>>>>>>>>>>>>>>>Scene load:(Title)<<<<<<<<<<<<<<<<\n"), std::string::npos) << strLog;
    // No user was current: the profile window asks for a name, and nothing is written before.
    EXPECT_TRUE(g_pWndMgr->IsWndVisible(ToInt(WndId::InputBox)));
    EXPECT_TRUE(g_GlobalSetting.m_CurUser.IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "UserData" / "Users.dat"));
}

// The interface keeps its pictures while the program runs and gives them back as its windows
// go, so the clear of its cache at the end counts none; the life bars and the scene's tile marks
// give theirs back before that, not to a new cache made after it.
TEST_F(StartUpTest, TheLifeBarsAndTheSceneGiveTheirPicturesBackBeforeTheInterfaceCacheIsCleared)
{
    ASSERT_TRUE(Start(Refuse::None)) << Log();
    ASSERT_NO_FATAL_FAILURE(PassTheSplash());
    const char* const held[] = {"Common\\Blood.TGA", "Common\\BloodBack.TGA", "Common\\Tile.bmp"};
    for (const char* szName : held)
        ASSERT_EQ(CImageLoader::Get()->GetRefCount(szName), 1) << szName << " is held by its one user alone";
    EXPECT_GT(CImageLoader::Get()->GetEntryCount(), std::size(held));
    const size_t nBefore = Log().size();

    g_GameApp.ReleaseEngineData();
    const std::string strEnd = Log().substr(nBefore);
    EXPECT_NE(strEnd.find("CImageLoader::Clear, 0 images is not release"), std::string::npos) << strEnd;
}

// The gallery of the sample script, shown at start when asked for, takes the mouse and the keys
// through the whole chain: the queue, the window procedure, the app, the window manager, the
// desktop. What no window takes goes on to the map.
TEST_F(StartUpTest, PostedMessagesReachTheGalleryThroughTheWindowProcedure)
{
    setenv("CORVANE_UI_GALLERY", "1", 1);
    // The game runs in its folder, where the build wrote the help pages the gallery reads.
    test::ScopedCurrentDir cwd(test::RunFolder());
    const bool bStarted = Start(Refuse::None);
    unsetenv("CORVANE_UI_GALLERY");
    ASSERT_TRUE(bStarted) << Log();
    ASSERT_NE(g_pDesktop, nullptr);
    XControlBase* pGallery = g_pDesktop->GetChild(900);
    ASSERT_NE(pGallery, nullptr);
    ASSERT_NE(g_pDesktop->GetChild(901), nullptr);
    EXPECT_TRUE(pGallery->IsVisible());
    EXPECT_TRUE(pGallery->GetChildren().at(0)->IsAnimating());
    // It opened with its chat fed.
    auto* pChat = dynamic_cast<XChat*>(pGallery->GetChild(23));
    ASSERT_NE(pChat, nullptr);
    EXPECT_GE(pChat->GetContainer()->GetLineCount(), 30);

    const HWND hWnd = g_GlobalSetting.m_hWnd;
    auto pos = [](int x, int y) { return static_cast<LPARAM>((y << 16) | x); };
    auto pump = [] {
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    };
    // A drag by the caption moves the movable gallery.
    PostMessage(hWnd, WM_MOUSEMOVE, 0, pos(300, 90));
    PostMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, pos(300, 90));
    PostMessage(hWnd, WM_MOUSEMOVE, MK_LBUTTON, pos(340, 120));
    PostMessage(hWnd, WM_LBUTTONUP, 0, pos(340, 120));
    pump();
    RECT rc;
    pGallery->GetRect(&rc);
    EXPECT_EQ(rc.left, 12 + 40);
    EXPECT_EQ(rc.top, 80 + 30);
    EXPECT_EQ(g_pDesktop->GetActiveWnd(), pGallery);
    EXPECT_EQ(g_pDesktop->GetHoverCtrl(), pGallery);

    // Esc closes the active gallery; a move over bare screen leaves no hover for the map.
    PostMessage(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(hWnd, WM_MOUSEMOVE, 0, pos(20, 580));
    pump();
    EXPECT_FALSE(pGallery->IsVisible());
    EXPECT_EQ(g_pDesktop->GetHoverCtrl(), nullptr);

    // The note takes a press on its words and follows the drag.
    XControlBase* pNote = g_pDesktop->GetChild(901);
    RECT rcNote;
    pNote->GetRect(&rcNote);
    const int x = (rcNote.left + rcNote.right) / 2;
    const int y = (rcNote.top + rcNote.bottom) / 2;
    PostMessage(hWnd, WM_MOUSEMOVE, 0, pos(x, y));
    PostMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, pos(x, y));
    PostMessage(hWnd, WM_MOUSEMOVE, MK_LBUTTON, pos(x - 400, y - 300));
    PostMessage(hWnd, WM_LBUTTONUP, 0, pos(x - 400, y - 300));
    pump();
    pNote->GetRect(&rc);
    EXPECT_EQ(rc.left, rcNote.left - 400);
    EXPECT_EQ(rc.top, rcNote.top - 300);
    EXPECT_EQ(g_pDesktop->GetActiveWnd(), pNote);

    // The windows and their pictures go before the engine that made them.
    g_GameApp.ReleaseEngineData();
    EXPECT_EQ(XDesktop::Current(), nullptr);
    EXPECT_EQ(g_pDesktop, nullptr);
}

// A cut-scene's pause stops the world axis at once, without waiting for a frame, and leaves the
// map-skill axis running; the hit queue is on the world axis.
TEST_F(StartUpTest, CutScenePauseStopsTheWorldAxisAtOnce)
{
    ASSERT_TRUE(Start(Refuse::None)) << Log();
    ASSERT_NE(g_pSkillMgr->GetHitQueue(), nullptr);
    const int nScale = g_GlobalSetting.m_lTimeScale;
    g_pSkillMgr->SetPause(true);
    EXPECT_EQ(g_pTimeAxis->GetSpeed(), 0);
    EXPECT_EQ(g_pTimeAxisMapSkill->GetSpeed(), nScale);
    EXPECT_EQ(g_GlobalSetting.m_bWorldPaused, 1);
    g_pSkillMgr->SetPause(false);
    EXPECT_EQ(g_pTimeAxis->GetSpeed(), nScale);
    EXPECT_EQ(g_GlobalSetting.m_bWorldPaused, 0);
}

TEST_F(StartUpTest, EachEngineFailureStopsStartUpWithItsLine)
{
    struct Case {
        Refuse refuse;
        const char* szLine;
        const char* szNotReached;
    };
    const Case cases[] = {
        {Refuse::TimeAxis, "g_pTimeAxis false", "CanvasMgr..."},
        {Refuse::CanvasMgr, "CreateCanvasMgr false", "ResMgr..."},
        {Refuse::ResMgr, "g_pResMgr false", "FileSystem..."},
        {Refuse::VThing, "g_pFileSystem[VThing] false", "EventServer..."},
        {Refuse::EventServer, "g_pEventServer false", "ScriptUpdateMgr..."},
        {Refuse::ScriptUpdate, "g_pScriptUpdate false", "Sound..."},
        {Refuse::ScreenBitmap, "CreateIBitmap false", "WndResScript..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLine);
        g_GameApp = CGameApp();
        // The log stays open: each case reads only what it added.
        size_t nBefore = Log().size();
        EXPECT_FALSE(Start(c.refuse));
        std::string strLog = Log().substr(nBefore);
        EXPECT_NE(strLog.find(c.szLine), std::string::npos) << strLog;
        EXPECT_EQ(strLog.find(c.szNotReached), std::string::npos) << strLog;
        EXPECT_EQ(strLog.find("[CBasicMgr]"), std::string::npos) << "no manager after a failed step";
        EXPECT_EQ(g_GameApp.m_bInited, 0);
        if (c.refuse == Refuse::VThing) {
            EXPECT_EQ(m_pEngine->m_nFileSystems, 7) << "the first seven were made";
        }
        if (c.refuse == Refuse::ScreenBitmap) {
            EXPECT_EQ(m_pEngine->m_pCanvasMgr->m_nLiveBitmaps, 0) << "the unmade bitmap was kept";
        }
    }
}

// One setting gives the key to every script start-up opens, the display layer's too.
TEST_F(StartUpTest, EveryScriptOpensWithTheKeyOfConfigIni)
{
    WritePrivateProfileString("option", "ResKey", "abcd", g_GlobalSetting.m_szConfigFile);
    ASSERT_TRUE(Start(Refuse::None)) << Log();
    const std::map<std::string, std::string>& keys = m_pEngine->m_pResMgr->keys;
    for (const char* szScript : {"Sound.res", "Window_EN.res", "magic.res", "StatusView.res"})
        EXPECT_EQ(keys.count(szScript), 1u) << szScript << " was not opened";
    for (const auto& [strScript, strKey] : keys)
        EXPECT_EQ(strKey, "abcd") << strScript;
    g_ResLoader.SetResKey(RES_KEY_DEFAULT);
}

// A file start-up needs, missing from its pack: the manager that reads it logs the reader's line
// (where it has one) and its own failure line, and neither it nor any later manager gets through.
struct MissingFile {
    const char* szPack;
    const char* szFile;
    std::array<const char*, 2> reached;  // lines the start wrote before the failure
    const char* szCause;                 // the reader's line, or none
    const char* szFailed;                // the step's failure line, after the cause
    const char* szOver;                  // the failed manager's last line, never written
    const char* szNext;                  // the manager after it, never started
    // The shared display objects are made once per process; a start made earlier in this
    // process (one whose engine is gone) would keep this one from loading them at all.
    bool bFirstDisplayStart = false;
};

void PrintTo(const MissingFile& c, std::ostream* os)
{
    *os << c.szFile;
}

class MissingFileTest : public StartUpTest, public ::testing::WithParamInterface<MissingFile> {};

TEST_P(MissingFileTest, StopsStartUpAtTheManagerThatReadsIt)
{
    const MissingFile& c = GetParam();
    if (c.bFirstDisplayStart && (g_pBloodBack || g_pBlood || g_pCommonMagic[1]))
        GTEST_SKIP() << "needs a process of its own, as ctest runs it";
    EXPECT_FALSE(Start(Refuse::None, c.szPack, c.szFile));
    const std::string strLog = Log();
    for (const char* szReached : c.reached) {
        if (szReached) {
            EXPECT_NE(strLog.find(szReached), std::string::npos) << strLog;
        }
    }
    size_t nCause = 0;
    if (c.szCause) {
        nCause = strLog.find(c.szCause);
        ASSERT_NE(nCause, std::string::npos) << strLog;
    }
    EXPECT_NE(strLog.find(c.szFailed, nCause), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find(c.szOver), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find(c.szNext), std::string::npos) << "no manager after the one that failed";
    EXPECT_EQ(strLog.find("[CTestSome]"), std::string::npos) << strLog;
    EXPECT_EQ(g_GameApp.m_bInited, 0);
    EXPECT_NE(g_GlobalSetting.m_lScenePhase, 1) << "play never started";
}

const MissingFile MISSING_FILES[] = {
    {"Script", "FrameSort.Dat", {"[CBasicMgr] Create..."}, "ERROR: Create BasicSys, LoadAllData error!",
     "g_pBasicMgr->Init() false", "[CBasicMgr] Over", "[CConfigMgr]"},
    {"UI", "Common\\Blood.TGA", {"[CBasicMgr] Create..."}, nullptr, "g_pBasicMgr->Init() false", "[CBasicMgr] Over",
     "[CConfigMgr]", true},
    {"UI", "Common\\BloodBack.TGA", {"[CBasicMgr] Create..."}, nullptr, "g_pBasicMgr->Init() false",
     "[CBasicMgr] Over", "[CConfigMgr]", true},
    {"Script", "Monster.cse", {"[CBasicMgr] Over", "[CConfigMgr] Create..."},
     "CConfigMgr::Init, LoadScript [Monster.cse] false!", "g_pConfigMgr->Init() false", "[CConfigMgr] Over",
     "[CStatusMgr]"},
    {"Script", "Effect.res", {}, "CStatusMgrScript::Create, LoadScript [Effect.res] false!",
     "g_pStatusMgr->Init() false", "[CStatusMgr] Over", "[CSkillMgr]"},
    {"Script", "SkillObj.res", {"[CStatusMgr] Over"}, "CSkillMgrScript::Create, LoadScript [SkillObj.res] false!",
     "g_pSkillMgr->Init() false", "[CSkillMgr] Over", "[CContainerMgr]"},
    {"Script", "Cage_3.cse", {"[CSceneMgr] Create..."}, "CSceneMgr::Init, LoadScript [Cage_3.cse] false!",
     "g_pSceneMgr->Init() false", "[CSceneMgr] Over", "[CWndMgr]"},
};
INSTANTIATE_TEST_SUITE_P(StartUp, MissingFileTest, ::testing::ValuesIn(MISSING_FILES),
                         [](const ::testing::TestParamInfo<MissingFile>& info) {
                             std::string strName;
                             for (const char* p = info.param.szFile; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     strName += *p;
                             return strName;
                         });

TEST_F(StartUpTest, AWindowThatCannotBeMadeStopsStartUpAtTheWindowManager)
{
    const PFN_MakeWnd pfnOld =
        CWndMgr::SetWndClass(WndId::FinishLevel, [](int) -> XControlBase* { return nullptr; });
    const bool bStarted = Start(Refuse::None);
    CWndMgr::SetWndClass(WndId::FinishLevel, pfnOld);
    EXPECT_FALSE(bStarted);
    const std::string strLog = Log();
    const size_t nWnd = strLog.find("Wnd 73 create faile");
    ASSERT_NE(nWnd, std::string::npos) << strLog;
    EXPECT_NE(strLog.find("g_pWndMgr->Init() false", nWnd), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("[CWndMgr] Over"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("[CCtlMgr]"), std::string::npos) << "no manager after the one that failed";
    EXPECT_EQ(g_GameApp.m_bInited, 0);
}

// A map pack whose head is damaged opens, but the title's map does not load from it: the start
// ends there as a failed start-up does, with its line and the box, and nothing is played or saved.
TEST_F(StartUpTest, ATitleMapThatDoesNotLoadEndsTheStartAsAFailedStartUp)
{
    const std::filesystem::path data = m_dir.Path() / "Base" / "Data";
    std::filesystem::create_directories(data);
    for (const std::filesystem::directory_entry& pack :
         std::filesystem::directory_iterator(std::filesystem::path(test::RunFolder()) / "Data"))
        std::filesystem::create_symlink(pack.path(), data / pack.path().filename());
    std::filesystem::remove(data / "Area.pak");
    std::filesystem::copy_file(std::filesystem::path(test::RunFolder()) / "Data" / "Area.pak", data / "Area.pak");
    {
        std::fstream area(data / "Area.pak", std::ios::binary | std::ios::in | std::ios::out);
        const std::string strDamage(64, '\xA5');
        area.write(strDamage.data(), static_cast<std::streamsize>(strDamage.size()));
        ASSERT_TRUE(area.good());
    }
    std::snprintf(g_GlobalSetting.m_szBaseFolder, sizeof(g_GlobalSetting.m_szBaseFolder), "%s",
                  (m_dir.Path() / "Base").string().c_str());

    ASSERT_TRUE(Start(Refuse::None)) << Log();
    ASSERT_NO_FATAL_FAILURE(PassTheSplash());
    // A quit waits too: the start must end before the loop would take it.
    PostQuitMessage(0);
    EXPECT_EQ(g_GameApp.RunLoop(), -3);

    const std::string strLog = Log();
    const size_t nMap = strLog.find("CSceneMgr::LoadScene false, LoadMap Battle01.map!");
    ASSERT_NE(nMap, std::string::npos) << strLog;
    EXPECT_NE(strLog.find("g_pSceneMgr->GotoMainScene() false", nMap), std::string::npos) << strLog;
    EXPECT_EQ(Platform::MessageBoxTexts(), std::vector<std::string>{"FALSE"});
    EXPECT_FALSE(g_pWndMgr->IsWndVisible(ToInt(WndId::InputBox))) << "no profile is asked for";
    EXPECT_EQ(g_GlobalSetting.m_bQuitting, 0) << "a game that never started does not end";
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "UserData" / "Users.dat"));
}

class FrameTest : public StartUpTest {
protected:
    void SetUp() override
    {
        StartUpTest::SetUp();
        ASSERT_TRUE(Start(Refuse::None)) << Log();
        ASSERT_NO_FATAL_FAILURE(PassTheSplash());
    }
    // Marks the screen so a test sees whether the next frame drew.
    void Mark() { g_pScreen->Fill(MARK, nullptr); }
    bool Drew() { return g_pScreen->GetPixel(512, 300) != MARK; }

    static constexpr uint16_t MARK = 0x1234;
};

TEST_F(FrameTest, NoFrameBefore25MsAndTheClockGoingBackRestartsTheGate)
{
    Mark();
    m_clock.Advance(24);
    g_GameApp.Loop();
    EXPECT_FALSE(Drew());
    m_clock.Advance(1);
    g_GameApp.Loop();
    EXPECT_TRUE(Drew());

    // Back in time: no frame now, and the next one 25 ms after the new time.
    Platform::UseManualClock(500);
    Mark();
    g_GameApp.Loop();
    EXPECT_FALSE(Drew());
    m_clock.Advance(24);
    g_GameApp.Loop();
    EXPECT_FALSE(Drew());
    m_clock.Advance(1);
    g_GameApp.Loop();
    EXPECT_TRUE(Drew());
}

TEST_F(FrameTest, FramePresentsTheSampleMap)
{
    ASSERT_TRUE(g_pMapMgr->IsLoaded());
    Mark();
    m_clock.Advance(25);
    g_GameApp.Loop();
    // The painted ground covers the whole screen: no pixel keeps the mark, and it is not flat.
    std::set<uint16_t> colours;
    bool bMarkLeft = false;
    for (int y = 0; y < g_pScreen->GetHeight(); y += 7)
        for (int x = 0; x < g_pScreen->GetWidth(); x += 7) {
            const uint16_t c = g_pScreen->GetPixel(x, y);
            bMarkLeft |= c == MARK;
            colours.insert(c);
        }
    EXPECT_FALSE(bMarkLeft);
    EXPECT_GT(colours.size(), 50u);
    std::string strShot = std::string(test::OutputFolder()) + "/map.bmp";
    EXPECT_TRUE(g_pScreen->SaveToFile(strShot.c_str()));
}

TEST_F(FrameTest, MinimisedGameDrawsOnlyEveryTenSeconds)
{
    m_clock.Advance(25);
    g_GameApp.Loop();
    ShowWindow(g_GlobalSetting.m_hWnd, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(g_GlobalSetting.m_hWnd));
    int nDrawn = 0;
    for (int i = 0; i < 400; ++i) {  // 10 s of frames
        Mark();
        m_clock.Advance(25);
        g_GameApp.Loop();
        nDrawn += Drew() ? 1 : 0;
    }
    EXPECT_EQ(nDrawn, 1);
    // The timers go on while minimised.
    EXPECT_GT(g_pTimeAxisNormal->GetTime(), 9000u);
}


// The close box asks in the message box, through the game's own message pump.
class QuitPromptTest : public FrameTest {
protected:
    void Post(UINT uMsg, WPARAM wParam, LPARAM lParam = 0)
    {
        PostMessage(g_GlobalSetting.m_hWnd, uMsg, wParam, lParam);
    }
    // Dispatches what is queued as the game's loop does, leaving a quit at the head; the
    // messages dispatched, and whether a quit waits.
    std::vector<UINT> Pump(bool* pQuit)
    {
        std::vector<UINT> seen;
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
            GetMessage(&msg, nullptr, 0, 0);
            seen.push_back(msg.message);
            DispatchMessage(&msg);
        }
        *pQuit = PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_QUIT;
        return seen;
    }
    CWndMsgBox* Box() { return dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox))); }
    void AskByTheCloseBox()
    {
        Post(WM_SYSCOMMAND, SC_CLOSE);
        bool bQuit = true;
        const std::vector<UINT> seen = Pump(&bQuit);
        EXPECT_FALSE(bQuit);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_CLOSE)), 0) << "nothing closes yet";
        ASSERT_NE(Box(), nullptr);
        ASSERT_TRUE(Box()->IsVisible());
    }
    void Click(int nChild)
    {
        RECT rc;
        Box()->GetChild(nChild)->GetRect(&rc);
        const LPARAM pos = static_cast<LPARAM>((((rc.top + rc.bottom) / 2) << 16) | ((rc.left + rc.right) / 2));
        Post(WM_MOUSEMOVE, 0, pos);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, pos);
        Post(WM_LBUTTONUP, 0, pos);
    }
    // The answer closes the main window, once, and the loop then meets the quit and ends the
    // game with exit code 0.
    void ExpectTheGameEnds()
    {
        bool bQuit = false;
        const std::vector<UINT> seen = Pump(&bQuit);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_CLOSE)), 1);
        ASSERT_TRUE(bQuit);
        EXPECT_EQ(g_GameApp.RunLoop(), 0);
        EXPECT_EQ(g_GlobalSetting.m_bQuitting, 1);
    }
};

TEST_F(QuitPromptTest, TheCloseBoxAsksInTheGamesLanguage)
{
    for (int32_t lLanguage : {0, 1}) {
        SCOPED_TRACE(lLanguage);
        g_GlobalSetting.m_lLanguage = lLanguage;
        ASSERT_NO_FATAL_FAILURE(AskByTheCloseBox());
        const ST_WndText& text = GetWndTextPair(WndTextId::QuitAsk);
        EXPECT_STREQ(Box()->GetMsg().szText, lLanguage == 1 ? text.szChinese : text.szEnglish);
        Post(WM_KEYDOWN, VK_ESCAPE);
        bool bQuit = true;
        Pump(&bQuit);
        EXPECT_FALSE(bQuit);
    }
}

TEST_F(QuitPromptTest, CancelAndEscPlayOn)
{
    struct Case {
        const char* szWhy;
        int nButton;  // else the key
        WPARAM wKey;
    };
    const Case cases[] = {
        {"Cancel", CWndMsgBox::CHILD_CANCEL, 0},
        {"Esc", -1, VK_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(AskByTheCloseBox());
        if (c.nButton >= 0)
            Click(c.nButton);
        else
            Post(WM_KEYDOWN, c.wKey);
        bool bQuit = true;
        const std::vector<UINT> seen = Pump(&bQuit);
        EXPECT_FALSE(Box()->IsVisible());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_CLOSE)), 0);
        EXPECT_FALSE(bQuit);
    }
}

TEST_F(QuitPromptTest, OkByItsButtonEndsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(AskByTheCloseBox());
    Click(CWndMsgBox::CHILD_OK);
    ExpectTheGameEnds();
}

TEST_F(QuitPromptTest, SpaceAnswersOkAndEndsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(AskByTheCloseBox());
    Post(WM_KEYDOWN, VK_SPACE);
    ExpectTheGameEnds();
}

TEST_F(QuitPromptTest, ASignalWithThePromptOpenEndsTheGameWithoutAnAnswer)
{
    struct sigaction old = {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &old), 0);
    if (old.sa_handler == SIG_IGN)
        GTEST_SKIP() << "SIGTERM is ignored here (a background job)";
    ASSERT_NO_FATAL_FAILURE(AskByTheCloseBox());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    bool bQuit = false;
    Pump(&bQuit);
    ASSERT_TRUE(bQuit);
    EXPECT_EQ(g_GameApp.RunLoop(), 0);
    EXPECT_EQ(g_GlobalSetting.m_bQuitting, 1);
}

// A game ended in one test must leave no quitting flag nor folders of its own to the next one,
// whose saves would quietly write nothing.
TEST(QuitPromptFixtureTest, AGameEndedInATestLeavesTheSettingsAsFound)
{
    class Ended : public QuitPromptTest {
    public:
        void TestBody() override
        {
            ASSERT_NO_FATAL_FAILURE(AskByTheCloseBox());
            Post(WM_KEYDOWN, VK_SPACE);
            ExpectTheGameEnds();
        }
        void Once()
        {
            SetUp();
            if (!HasFatalFailure())
                TestBody();
            TearDown();
        }
    };
    test::ScopedSettings settings;
    g_GlobalSetting.m_bQuitting = 0;
    Fun_StrCopy(g_GlobalSetting.m_szUserFolder, "Before", sizeof(g_GlobalSetting.m_szUserFolder));
    {
        Ended ended;
        ended.Once();
    }
    EXPECT_EQ(g_GlobalSetting.m_bQuitting, 0);
    EXPECT_STREQ(g_GlobalSetting.m_szUserFolder, "Before");
}

}  // namespace
