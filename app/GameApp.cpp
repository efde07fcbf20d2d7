#include "app/GameApp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>

#include "app/StopWatch.h"
#include "app/TestSome.h"
#include "app/WndProc.h"
#include "combat/SkillHost.h"
#include "combat/SkillMgr.h"
#include "combat/StatusMgr.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "common/FunText.h"
#include "common/NullSound.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/ResLoader.h"
#include "engine/KxEngine.h"
#include "map/MapMgr.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "scene/ContainerMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Cursor.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"
#include "ui/WndSysHelper.h"
#include "wnd/AppHost.h"
#include "wnd/CtlMgr.h"
#include "wnd/WndMgr.h"
#include "wnd/WndOption.h"
#include "world/AIMgr.h"
#include "world/ConfigMgr.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// The windows' way to the application: always the one game object, whatever a test assigns to it.
class CGameAppHost : public IAppHost {
public:
    bool StartGame() override { return g_GameApp.StartGame(); }
    void UpdateTimeAxisSpeed() override { g_GameApp.UpdateTimeAxisSpeed(); }
    int GetOption(const char* szKey, int nDefault) override { return g_GameApp.GetOption(szKey, nDefault); }
    void SetOption(const char* szKey, int nValue) override { g_GameApp.SetOption(szKey, nValue); }
    void SwitchFullScreen() override { g_GameApp.SwitchFullScreen(); }
};
CGameAppHost g_GameAppHost;

}  // namespace

CGameApp g_GameApp;

CGameApp::CGameApp()
{
    g_pAppHost = &g_GameAppHost;
}

namespace {

const char WINDOW_TITLE[] = "Corvane";
const char WINDOW_CLASS[] = "Kx01";
const DWORD WINDOW_STYLE = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD FRAME_MS = 25;
const DWORD MINIMISED_DRAW_MS = 10000;
const uint16_t RGB565_BLUE = 0x001F;
const uint16_t RGB565_GREEN = 0x07E0;

const char* const FILE_SYSTEM_NAMES[FS_COUNT] = {
    "UI", "Script", "Area", "VSound", "VStatic", "VAnimation", "VMagic", "VThing", "VStaticUI", "VAniUI",
};

// A path cut short names another file: the step that wanted it fails instead.
bool PathFits(int nWritten, size_t nSize)
{
    if (nWritten >= 0 && static_cast<size_t>(nWritten) < nSize)
        return true;
    KX_ERROR("path under base folder [%s] is too long", g_GlobalSetting.m_szBaseFolder);
    return false;
}

// An axis the engine could not make leaves the global on its stopped one.
bool InstallTimeAxis(ITimeAxis*& pAxis)
{
    ITimeAxis* pMade = g_pEngine->CreateTimeAxis();
    if (pMade)
        pAxis = pMade;
    return pMade != nullptr;
}

bool InitResMgr()
{
    const CGlobalSetting& gs = g_GlobalSetting;
    char szPath[MAX_PATH * 2];
    const int nResPath = gs.m_bPacked ? std::snprintf(szPath, sizeof(szPath), "%s\\Data\\Script.pak", gs.m_szBaseFolder)
                                      : std::snprintf(szPath, sizeof(szPath), "%s\\Script", gs.m_szBaseFolder);
    g_pResMgr = PathFits(nResPath, sizeof(szPath)) ? g_pEngine->CreateResMgr(szPath, gs.m_bPacked ? 1 : 0) : nullptr;
    return g_pResMgr != nullptr;
}

bool InitFileSystems()
{
    const CGlobalSetting& gs = g_GlobalSetting;
    char szPath[MAX_PATH * 2];
    for (int i = 0; i < FS_COUNT; ++i) {
        const int nFsPath = gs.m_bPacked
            ? std::snprintf(szPath, sizeof(szPath), "%s\\Data\\%s.pak", gs.m_szBaseFolder, FILE_SYSTEM_NAMES[i])
            : std::snprintf(szPath, sizeof(szPath), "%s\\%s", gs.m_szBaseFolder, FILE_SYSTEM_NAMES[i]);
        IFileSystem* pFs =
            PathFits(nFsPath, sizeof(szPath)) ? g_pEngine->CreateFileSystem(szPath, gs.m_bPacked ? 1 : 0) : nullptr;
        if (!pFs) {
            KX_ERROR("g_pFileSystem[%s] false", FILE_SYSTEM_NAMES[i]);
            return false;
        }
        g_pFileSystem[i] = pFs;
    }
    return true;
}

// No sound object is no failure: the game runs silent.
bool InitSound()
{
    IResScript* pSoundScript = g_pResMgr->OpenResScript("Sound.res", 0, g_ResLoader.GetResKey());
    if (ISound* pSound = g_pEngine->CreateSound(pSoundScript, g_pFileSystem[FS_VSOUND], 32)) {
        g_pSound = pSound;
        g_pSound->SetMusicVolume(CWndOption::StoredMusicVolume());
        g_pSound->SetSoundVolume(CWndOption::StoredSoundVolume());
    }
    return true;
}

bool InitFonts()
{
    XFontCreate* pFonts = XFontCreate::Get();
    pFonts->SetFaceName(g_GlobalSetting.m_lLanguage == 0 ? "01.ttf" : "02.ttf");
    g_pDesktop->SetDefaultFont(pFonts->GetFont(12));
    g_pDesktop->SetButtonFont(pFonts->GetOutlineFont(12));
    return true;
}

// Without the renderer asked for, drawing goes on in software.
bool InitRenderMode()
{
    CGlobalSetting& gs = g_GlobalSetting;
    if (!g_pCanvasMgr->InitRender(gs.m_hWnd, gs.m_lWidth, gs.m_lHeight, gs.m_lRenderMode)) {
        KX_ERROR("D3D Render False,Turn to Software");
        gs.m_lRenderMode = 0;
    }
    g_pCanvasMgr->SetScreenMode(gs.m_bWindowed, gs.m_lWidth, gs.m_lHeight);
    g_pDesktop->SetSoftCursor(1);
    return true;
}

}  // namespace

int CGameApp::Run()
{
    if (!CreateMainWindow())
        return -1;

    if (!InitGame())
        return StartFailed();
    return RunLoop();
}

int CGameApp::StartFailed()
{
    MessageBox(g_GlobalSetting.m_hWnd, "FALSE", "error", MB_OK);
    return -3;
}

int CGameApp::RunLoop()
{
    if (!m_bFrameClockStarted)
        StartFrameClock();

    MSG msg{};
    for (;;) {
        while (!m_bStartFailed && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
            GetMessage(&msg, nullptr, 0, 0);
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // Play could not start after the splash: the start ends there as when start-up fails,
        // and a game that never started does not end (nor save).
        if (m_bStartFailed)
            return StartFailed();
        if (msg.message == WM_QUIT)
            break;
        if (!Loop()) {
            KX_ERROR("FALSE == g_GameApp.Loop()");
            break;
        }
        // Sleep until the next frame is due; a message wakes the loop at once.
        const DWORD dwSince = timeGetTime() - m_dwLastFrame;
        if (dwSince < FRAME_MS)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, FRAME_MS - dwSince, QS_ALLINPUT);
    }
    EndGame();
    return static_cast<int>(msg.wParam);
}

bool CGameApp::CreateMainWindow()
{
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = g_GlobalSetting.m_hInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassEx(&wc))
        return false;

    HWND hWnd = CreateWindowEx(0, WINDOW_CLASS, WINDOW_TITLE, WINDOW_STYLE, 0, 0, 0, 0, nullptr, nullptr,
                               g_GlobalSetting.m_hInstance, nullptr);
    if (!hWnd)
        return false;
    g_GlobalSetting.m_hWnd = hWnd;

    CentreWindow(hWnd, g_GlobalSetting.m_lWidth, g_GlobalSetting.m_lHeight);
    SetCursor(nullptr);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    return true;
}

void CGameApp::CentreWindow(HWND hWnd, int nWidth, int nHeight)
{
    RECT rc{0, 0, nWidth, nHeight};
    AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE)), FALSE, 0);
    int nOuterW = rc.right - rc.left;
    int nOuterH = rc.bottom - rc.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - nOuterW) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - nOuterH) / 2;
    MoveWindow(hWnd, x, y, nOuterW, nOuterH, TRUE);
}

bool CGameApp::InitGame()
{
    CGlobalSetting& gs = g_GlobalSetting;
    KX_LOG("InitGame...");

    // The key that opens the resource scripts is a setting of the game, not a constant in it;
    // the display layer's scripts open with the same one.
    char szResKey[8] = {};
    GetPrivateProfileString("option", "ResKey", RES_KEY_DEFAULT, szResKey, sizeof(szResKey), gs.m_szConfigFile);
    g_ResLoader.SetResKey(szResKey);

    gs.m_lRenderMode = GetOption("renderconfig", 1);
    if (gs.m_bDebug)
        gs.m_bPacked = GetOption("NoPack", 0) == 0 ? 1 : 0;

    gs.m_lLanguage = 1;
    gs.m_lLanguage = 0;

    // The engine objects in the order the game makes them. A step with a name logs it first; a
    // step that fails stops start-up with its line, or has logged its own when it has none.
    struct SGameStep {
        const char* szName;
        bool (*pfnInit)();
        const char* szFailed;
    };
    static const SGameStep steps[] = {
        {"TimeAxis...", [] { return InstallTimeAxis(g_pTimeAxis); }, "g_pTimeAxis false"},
        {nullptr, [] { return InstallTimeAxis(g_pTimeAxisMapSkill); }, "g_pTimeAxisMapSkill false"},
        {nullptr,
         [] {
             if (!InstallTimeAxis(g_pTimeAxisNormal))
                 return false;
             g_pTimeAxis->SetSpeed(g_GlobalSetting.m_lTimeScale);
             return true;
         },
         "g_pTimeAxisNormal false"},
        {"CanvasMgr...", [] { return (g_pCanvasMgr = g_pEngine->CreateCanvasMgr()) != nullptr; },
         "CreateCanvasMgr false"},
        {"ResMgr...", InitResMgr, "g_pResMgr false"},
        {"FileSystem...", InitFileSystems, nullptr},
        {"EventServer...",
         [] {
             IEventServer* pServer = g_pEngine->CreateEventServer();
             if (pServer)
                 g_pEventServer = pServer;
             return pServer != nullptr;
         },
         "g_pEventServer false"},
        {"ScriptUpdateMgr...", [] { return (g_pScriptUpdate = g_pEngine->CreateScriptUpdateMgr()) != nullptr; },
         "g_pScriptUpdate false"},
        {"Sound...", InitSound, nullptr},
        {"Screen...",
         [] {
             return g_GameApp.CreateScreen(&g_pScreen, "CreateICanvas false", "CreateIBitmap false") &&
                 g_GameApp.CreateScreen(&g_pTempScreen, "Create TempScreen false", "Create TempBitmap false");
         },
         nullptr},
        {"WndResScript...",
         [] {
             const char* szWnd = g_GlobalSetting.m_lLanguage == 1 ? "Window_CH.res" : "Window_EN.res";
             return (g_pScript_Wnd = g_pResMgr->OpenResScript(szWnd, 0, g_ResLoader.GetResKey())) != nullptr;
         },
         "g_pScript_Wnd false"},
        {"Desktop...",
         [] {
             g_pDesktop =
                 CWndSysHelper::Init(g_GlobalSetting.m_hWnd, g_pScreen, g_pTimeAxisNormal, g_pFileSystem[FS_UI],
                                     g_pScript_Wnd->GetRoot(), g_pLog, g_pCanvasMgr, g_pSound);
             return g_pDesktop != nullptr;
         },
         "g_pDesktop false"},
        {"Font...", InitFonts, nullptr},
        {"RenderMode...", InitRenderMode, nullptr},
    };
    for (const SGameStep& step : steps) {
        if (step.szName)
            KX_LOG("%s", step.szName);
        if (!step.pfnInit()) {
            if (step.szFailed)
                KX_ERROR("%s", step.szFailed);
            return false;
        }
    }

    if (!InitMgr())
        return false;

    if (gs.m_bWindowed == GetOption("FullScreen", 0))
        SwitchFullScreen();

    m_bInited = 1;
    return ShowFirstWnd();
}

bool CGameApp::CreateScreen(ICanvas** ppCanvas, const char* szCanvasFailed, const char* szBitmapFailed)
{
    const CGlobalSetting& gs = g_GlobalSetting;
    *ppCanvas = g_pCanvasMgr->CreateICanvas();
    if (!*ppCanvas) {
        KX_ERROR("%s", szCanvasFailed);
        return false;
    }
    // A screen whose bitmap could not be made would draw into nothing: that stops start-up too.
    IBitmap* pBitmap = g_pCanvasMgr->CreateIBitmap();
    if (!pBitmap || !pBitmap->Create(gs.m_lWidth, gs.m_lHeight)) {
        if (pBitmap)
            pBitmap->Release();
        KX_ERROR("%s", szBitmapFailed);
        return false;
    }
    (*ppCanvas)->SetTarget(pBitmap);
    return true;
}

namespace {

// Skills sit below the scene and the interface: summons ask the scene where they may stand, and
// skill icons come from the interface's picture cache.
class CAppSkillHost : public ISkillHost {
public:
    bool IsInBattleRect(int32_t lTileX, int32_t lTileY) override
    {
        return g_pSceneMgr->IsInBattleRect(lTileX, lTileY);
    }
    IBitmap* LoadImage(const char* szName) override { return CImageLoader::Get()->Load(szName); }
    void ReleaseImage(IBitmap* pImage) override
    {
        if (CImageLoader* pCache = CImageLoader::GetIfMade())
            pCache->Release(pImage);
    }
};
CAppSkillHost g_AppSkillHost;

}  // namespace

ISkillHost* CGameApp::GetSkillHost()
{
    return &g_AppSkillHost;
}

bool CGameApp::InitMgr()
{
    struct SMgrStep {
        bool (*pfnInit)();
        const char* szFailed;
    };
    static const SMgrStep steps[] = {
        {[] { return g_pBasicMgr->Init(); }, "g_pBasicMgr->Init() false"},
        {[] { return g_pConfigMgr->Init(); }, "g_pConfigMgr->Init() false"},
        {[] { return g_pStatusMgr->Init(); }, "g_pStatusMgr->Init() false"},
        {[] {
             // Combat sits below the app: a cut-scene's pause reaches the axes through this.
             g_pSkillMgr->SetPauseHook([] { g_GameApp.UpdateTimeAxisSpeed(); });
             g_pSkillHost = GetSkillHost();
             return g_pSkillMgr->Init();
         },
         "g_pSkillMgr->Init() false"},
        {[] { return g_pContainerMgr->Init(); }, "g_pContainerMgr->Init() false"},
        {[] { return g_pUserMgr->Init(); }, "g_pUserMgr->Init() false"},
        {[] { return g_pHeroMgr->Init(); }, "g_pHeroMgr->Init() false"},
        {[] { return g_pSceneMgr->Init(); }, "g_pSceneMgr->Init() false"},
        {[] { return g_pWndMgr->Init(); }, "g_pWndMgr->Init() false"},
        {[] { return g_pCtlMgr->Init(); }, "g_pCtlMgr->Init() false"},
        {[] { return g_pMapMgr->Init(); }, "g_pMapMgr->Init() false"},
        {[] { return g_pThingMgr->Init(); }, "g_pThingMgr->Init() false"},
        {[] { return g_pResCreateMgr->Init(); }, "g_pResCreateMgr->Init() false"},
        {[] { return g_pAIMgr->Init(); }, "g_pAIMgr->Init() false"},
        {[] { return g_pTestSome->Init(); }, "g_pTestSome->Init() false"},
    };
    for (const SMgrStep& step : steps) {
        if (!step.pfnInit()) {
            KX_ERROR("%s", step.szFailed);
            return false;
        }
    }
    return true;
}

bool CGameApp::ShowFirstWnd()
{
    g_pWndMgr->SendWndMsg(ToInt(WndId::CopyRight), WND_MSG_OPEN, 0, 0);
    return true;
}

bool CGameApp::StartGame()
{
    // Without the title there is nothing to play on: no profile is loaded, and the loop ends.
    if (!g_pSceneMgr->GotoMainScene()) {
        KX_ERROR("g_pSceneMgr->GotoMainScene() false");
        m_bStartFailed = true;
        return false;
    }
    if (!g_GlobalSetting.m_CurUser.IsEmpty())
        g_pUserMgr->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
    // A save the game may not read leaves no profile current: one is chosen, as at a first run.
    if (g_GlobalSetting.m_CurUser.IsEmpty())
        g_pWndMgr->SendWndMsg(ToInt(WndId::User), WND_MSG_OPEN, 0, 0);
    if (!g_pTestSome->StartGame()) {
        KX_ERROR("g_pTestSome->StartGame() false");
        m_bStartFailed = true;
        return false;
    }
    return true;
}

void CGameApp::EndGame()
{
    // A level in progress is not saved; a won one keeps what its end windows would have.
    bool bSaved = true;
    if (!g_pSceneMgr->IsInLevel())
        bSaved = g_pUserMgr->SaveUserData();
    else if (g_GlobalSetting.GetScenePhase() == ScenePhase::BattleWon)
        bSaved = g_pSceneMgr->SaveWonLevel();
    if (!bSaved)
        KX_ERROR("CGameApp::EndGame, the profile was not saved");
    g_GlobalSetting.m_bQuitting = 1;
    g_pTestSome->EndGame();
    g_pSceneMgr->Release();
    // The creatures' statuses waiting for the sweep go with them.
    g_pStatusMgr->Release();
    // The silent sound's release does nothing.
    g_pSound->Release();
    g_pSound = GetNullSound();
}

void CGameApp::ReleaseEngineData()
{
    // The windows, cursors, pictures and fonts of the interface hold engine objects; the
    // manager's tooltips outside the desktop go first.
    g_pWndMgr->Release();
    g_pSceneMgr->Release();
    // The hero previews hold sprites and timers of the engine; the heroes' skills give their
    // icons back through the skill host.
    g_pHeroMgr->Release();
    g_pStatusMgr->Release();
    // Its pictures come from the interface that goes below; a game run later in the process
    // installs it again, and one that never starts finds none.
    g_pSkillMgr->ReleaseIcons();
    g_pSkillHost = GetNullSkillHost();
    // The scene and the life bars give their pictures back to the interface's cache, so it goes
    // after them.
    g_pBasicMgr->ReleaseShared();
    CWndSysHelper::Shutdown();
    g_pDesktop = nullptr;
    g_ResLoader.ReleaseAllData();
}

void CGameApp::StartFrameClock()
{
    m_bFrameClockStarted = true;
    m_dwLastFrame = m_dwLastDraw = timeGetTime();
    m_bFrameDue = true;
}

bool CGameApp::Loop()
{
    CGlobalSetting& gs = g_GlobalSetting;
    DWORD dwNow = timeGetTime();
    if (!m_bFrameClockStarted) {
        m_bFrameClockStarted = true;
        m_dwLastFrame = m_dwLastDraw = dwNow;
    }
    if (dwNow < m_dwLastFrame) {
        // The clock went back: start the gate again from now.
        m_dwLastFrame = m_dwLastDraw = dwNow;
        return true;
    }
    if (dwNow - m_dwLastFrame < FRAME_MS && !m_bFrameDue)
        return true;
    m_bFrameDue = false;

    Fun_ClearPlayedSound();
    UpdateTimeAxisSpeed();
    m_dwLastFrame = dwNow;
    m_fFps = CalcFps();

    {
        int32_t lUs = 0;
        {
            CStopWatch watch(&lUs);
            g_pTimeAxis->OnCheck();
            g_pTimeAxisNormal->OnCheck();
            g_pTimeAxisMapSkill->OnCheck();
        }
        m_dwUpdateTime = static_cast<uint32_t>(lUs / 1000);
    }

    g_pWndMgr->OnEvent(ToInt(WndEventId::Frame), 0, 0);

    // Minimised, the timers still run but the screen is drawn only every ten seconds.
    if (IsIconic(gs.m_hWnd) && dwNow - m_dwLastDraw < MINIMISED_DRAW_MS)
        return true;
    m_dwLastDraw = dwNow;

    POINT pt{0, 0};
    GetCursorPos(&pt);
    ScreenToClient(gs.m_hWnd, &pt);
    gs.m_ptCursor = {pt.x + gs.m_ptOrigin.x, pt.y + gs.m_ptOrigin.y};

    // Over no window the map's hover follows the map scrolling under a still mouse. The frame
    // tests run frames without the window system.
    if (!g_pDesktop || !g_pDesktop->GetHoverCtrl())
        g_pCtlMgr->OnMouseMsg(WM_MOUSEMOVE, 0, 0);
    else
        g_pCtlMgr->LeaveMap();  // the mouse on a window is over no hero

    OnDraw();

    // Nor is there a cursor without it.
    if (XCursor* pCursor = g_pDesktop ? g_pDesktop->GetCurCursor() : nullptr) {
        pCursor->SetHWAllowed(gs.m_lRenderMode == 1 ? 1 : 0);
        if (gs.m_lRenderMode != 1) {
            pCursor->SetPos(std::clamp<LONG>(gs.m_ptCursor.x, 0, gs.m_lWidth),
                            std::clamp<LONG>(gs.m_ptCursor.y, 0, gs.m_lHeight));
        }
        pCursor->Draw(g_pScreen);
    }

    {
        int32_t lUs = 0;
        {
            CStopWatch watch(&lUs);
            g_pScreen->Present(nullptr, 0, 0, 0, 0, gs.m_lWidth, gs.m_lHeight);
        }
        m_dwPresentTime = static_cast<uint32_t>(lUs / 1000);
    }
    return true;
}

void CGameApp::OnDraw()
{
    const CGlobalSetting& gs = g_GlobalSetting;
    if (!g_pMapMgr->CoversScreen(g_pScreen))
        g_pScreen->Fill(0, nullptr);

    int32_t lMapUs = 0, lTopUs = 0, lWndUs = 0, lTestUs = 0;
    {
        CStopWatch watch(&lMapUs);
        g_pMapMgr->Draw(g_pScreen);
    }
    // The souls and boxes flying to their counters go over the windows, except while a window
    // stands the world still: then they fly on behind its veil with the rest of the field.
    const bool bTopUnder = g_pWndMgr->IsPauseWndVisible();
    const auto drawTop = [&lTopUs] {
        CStopWatch watch(&lTopUs);
        g_pMapMgr->DrawTopLayer(g_pScreen);
    };
    if (bTopUnder)
        drawTop();
    {
        CStopWatch watch(&lWndUs);
        g_pWndMgr->OnMessage(WM_PAINT, 0, 0);
    }
    if (!bTopUnder)
        drawTop();
    {
        CStopWatch watch(&lTestUs);
        g_pTestSome->Draw(g_pScreen);
    }
    if (CCursorItem* pItem = g_pWndMgr->GetCursorItem())
        pItem->Draw(g_pScreen);

    if (!gs.m_bShowDebugInfo)
        return;
    const int h = gs.m_lHeight;
    RECT rc{0, h - 150, 300, h - 5};
    g_pScreen->FillRect(&rc, RGB565_BLUE, DRAW_MODE_BLEND, 200);
    char szLine[64];
    int y = h - 145;
    auto line = [&](const char* szText) {
        g_pScreen->DrawText(0, y, szText, RGB565_GREEN);
        y += 15;
    };
    std::snprintf(szLine, sizeof(szLine), "dwRenderTime = %d", static_cast<int>(dwRenderTime));
    line(szLine);
    std::snprintf(szLine, sizeof(szLine), "Now Fps = %4.2f", static_cast<double>(m_fFps));
    line(szLine);
    std::snprintf(szLine, sizeof(szLine), "OnCheck Time = %d", static_cast<int>(m_dwUpdateTime));
    line(szLine);
    std::snprintf(szLine, sizeof(szLine), "MapView->OnDraw() = %d", (lMapUs + lTopUs) / 1000);
    line(szLine);
    std::snprintf(szLine, sizeof(szLine), "WndMgr->OnDraw() = %d", lWndUs / 1000);
    line(szLine);
    std::snprintf(szLine, sizeof(szLine), "Test = %d", lTestUs / 1000);
    line(szLine);
    std::snprintf(szLine, sizeof(szLine), "UpdateToScreen() = %d", static_cast<int>(m_dwPresentTime));
    line(szLine);
    std::snprintf(szLine, sizeof(szLine), "OnCheck() = %d", static_cast<int>(m_dwUpdateTime));
    line(szLine);
    std::snprintf(szLine, sizeof(szLine), "BattleTime() = %d", g_pSceneMgr->BattleTime());
    line(szLine);
}

void CGameApp::UpdateTimeAxisSpeed()
{
    CGlobalSetting& gs = g_GlobalSetting;
    if (g_pWndMgr->IsPauseWndVisible() || gs.m_bInactive) {
        gs.m_bWorldPaused = 1;
        g_pTimeAxis->SetSpeed(0);
        g_pTimeAxisMapSkill->SetSpeed(0);
        return;
    }
    g_pTimeAxisMapSkill->SetSpeed(gs.m_lTimeScale);
    if (g_pSkillMgr->IsPause()) {
        gs.m_bWorldPaused = 1;
        g_pTimeAxis->SetSpeed(0);
    } else {
        gs.m_bWorldPaused = 0;
        g_pTimeAxis->SetSpeed(gs.m_lTimeScale);
    }
}

float CGameApp::CalcFps()
{
    DWORD dwNow = timeGetTime();
    if (!m_bFpsStarted) {
        m_bFpsStarted = true;
        m_dwFpsStart = dwNow;
    }
    ++m_dwFpsFrames;
    if (dwNow - m_dwFpsStart >= 1000) {
        m_fLastFps = static_cast<float>(m_dwFpsFrames * 1000.0 / (dwNow - m_dwFpsStart));
        m_dwFpsStart = dwNow;
        m_dwFpsFrames = 0;
    }
    return m_fLastFps;
}

int CGameApp::OnMsg(const MSG* pMsg)
{
    if (!m_bInited || !pMsg)
        return 0;
    UINT uMsg = pMsg->message;
    // The map acts on the cell under this message's point: a click within a frame of the move
    // would otherwise land on the last frame's cell. The wheel's point is the screen's.
    if (uMsg >= WM_MOUSEMOVE && uMsg <= WM_MBUTTONDBLCLK) {
        CGlobalSetting& gs = g_GlobalSetting;
        gs.m_ptCursor = {static_cast<int16_t>(LOWORD(pMsg->lParam)) + gs.m_ptOrigin.x,
                         static_cast<int16_t>(HIWORD(pMsg->lParam)) + gs.m_ptOrigin.y};
    }
    if (uMsg != WM_PAINT && uMsg != WM_DISPLAYCHANGE) {
        if (g_pWndMgr->OnMessage(uMsg, pMsg->wParam, pMsg->lParam) == 0)
            return 0;
    }
    if (g_pCtlMgr->OnMouseMsg(uMsg, pMsg->wParam, pMsg->lParam) == 0)
        return 0;
    g_pTestSome->OnMsg(uMsg, pMsg->wParam, pMsg->lParam);
    if (uMsg == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_CLOSE) {
        g_pWndMgr->AskQuit();
        return 1;
    }
    return 0;
}

int CGameApp::GetOption(const char* szKey, int nDefault)
{
    if (szKey) {
        auto it = m_mapUnsavedOptions.find(szKey);
        if (it != m_mapUnsavedOptions.end())
            return it->second;
    }
    return static_cast<int>(GetPrivateProfileInt("option", szKey, nDefault, g_GlobalSetting.m_szConfigFile));
}

void CGameApp::SetOption(const char* szKey, int nValue)
{
    char szValue[16];
    std::snprintf(szValue, sizeof(szValue), "%d", nValue);
    const char* szFile = g_GlobalSetting.m_szConfigFile;
    if (WritePrivateProfileString("option", szKey, szValue, szFile)) {
        if (szKey)
            m_mapUnsavedOptions.erase(szKey);
        return;
    }
    const int nErr = errno;
    if (szKey)
        m_mapUnsavedOptions[szKey] = nValue;
    // A full disk or a locked file fails every change alike: one box, not one per slider step.
    if (m_bToldOptionsUnsaved)
        return;
    m_bToldOptionsUnsaved = true;
    const std::string strFile = Platform::NativePath(szFile);
    KX_ERROR("Options not saved in %s: %s", strFile.c_str(), std::strerror(nErr));
    Fun_ErrorBox("The options could not be saved in %s: %s. They hold until the game ends.", strFile.c_str(),
                 std::strerror(nErr));
}

void CGameApp::SwitchFullScreen()
{
    CGlobalSetting& gs = g_GlobalSetting;
    if (gs.m_lRenderMode != 1)
        return;
    HWND hWnd = gs.m_hWnd;
    gs.m_bWindowed = !gs.m_bWindowed;
    SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    LONG lStyle = GetWindowLong(hWnd, GWL_STYLE);
    if (gs.m_bWindowed) {
        gs.m_ptOrigin = {0, 0};
        // The switch is tested without the window system or the engine.
        if (g_pDesktop)
            g_pDesktop->SetOrigin(0, 0);
        if (g_pCanvasMgr)
            g_pCanvasMgr->SetScreenMode(1, gs.m_lWidth, gs.m_lHeight);
        SetWindowLong(hWnd, GWL_STYLE, lStyle | static_cast<LONG>(WS_CAPTION));
        CentreWindow(hWnd, gs.m_lWidth, gs.m_lHeight);
    } else {
        int sw = GetSystemMetrics(SM_CXSCREEN);
        int sh = GetSystemMetrics(SM_CYSCREEN);
        gs.m_ptOrigin = {(gs.m_lWidth - sw) / 2, (gs.m_lHeight - sh) / 2};
        // As above: the switch's tests have neither.
        if (g_pDesktop)
            g_pDesktop->SetOrigin(gs.m_ptOrigin.x, gs.m_ptOrigin.y);
        if (g_pCanvasMgr)
            g_pCanvasMgr->SetScreenMode(0, sw, sh);
        SetWindowLong(hWnd, GWL_STYLE, lStyle & ~static_cast<LONG>(WS_CAPTION));
        MoveWindow(hWnd, 0, 0, sw, sh, TRUE);
    }
    SetForegroundWindow(hWnd);
}
