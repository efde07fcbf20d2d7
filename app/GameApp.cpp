#include "app/GameApp.h"

#include <cstdio>

#include "app/TestSome.h"
#include "app/WndProc.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/KxEngine.h"
#include "platform/win/WinApi.h"
#include "wnd/CtlMgr.h"
#include "wnd/WndMgr.h"

CGameApp g_GameApp;

namespace {

const char WINDOW_TITLE[] = "Corvane";
const char WINDOW_CLASS[] = "Kx01";
const DWORD WINDOW_STYLE = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD FRAME_MS = 25;

const char* const FILE_SYSTEM_NAMES[FS_COUNT] = {
    "UI", "Script", "Area", "VSound", "VStatic", "VAnimation", "VMagic", "VThing", "VStaticUI", "VAniUI",
};

}  // namespace

int CGameApp::Run()
{
    if (!CreateMainWindow())
        return -1;

    if (!InitGame()) {
        MessageBox(g_GlobalSetting.m_hWnd, "FALSE", "error", MB_OK);
        return -3;
    }

    MSG msg{};
    for (;;) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
            GetMessage(&msg, nullptr, 0, 0);
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (msg.message == WM_QUIT)
            break;
        if (!Loop()) {
            KX_ERROR("FALSE == g_GameApp.Loop()");
            break;
        }
        Sleep(1);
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

    // The key that opens the resource scripts is a setting, not a constant of the program.
    char szResKey[8] = {};
    GetPrivateProfileString("option", "ResKey", "wxyz", szResKey, sizeof(szResKey), gs.m_szConfigFile);
    (void)szResKey;

    gs.m_lRenderMode = GetOption("renderconfig", 1);
    if (gs.m_bDebug)
        gs.m_bPacked = GetOption("NoPack", 0) == 0 ? 1 : 0;

    gs.m_lLanguage = 1;
    gs.m_lLanguage = 0;

    KX_LOG("TimeAxis...");
    g_pTimeAxis = g_pEngine->CreateTimeAxis();
    if (!g_pTimeAxis) {
        KX_ERROR("g_pTimeAxis false");
        return false;
    }
    g_pTimeAxisMapSkill = g_pEngine->CreateTimeAxis();
    if (!g_pTimeAxisMapSkill) {
        KX_ERROR("g_pTimeAxisMapSkill false");
        return false;
    }
    g_pTimeAxisNormal = g_pEngine->CreateTimeAxis();
    if (!g_pTimeAxisNormal) {
        KX_ERROR("g_pTimeAxisNormal false");
        return false;
    }
    g_pTimeAxis->SetSpeed(gs.m_lTimeScale);

    char szPath[MAX_PATH * 2];
    KX_LOG("ResMgr...");
    if (gs.m_bPacked) {
        std::snprintf(szPath, sizeof(szPath), "%s\\Data\\Script.pak", gs.m_szBaseFolder);
        g_pResMgr = g_pEngine->CreateResMgr(szPath, 1);
    } else {
        std::snprintf(szPath, sizeof(szPath), "%s\\Script", gs.m_szBaseFolder);
        g_pResMgr = g_pEngine->CreateResMgr(szPath, 0);
    }
    if (!g_pResMgr) {
        KX_ERROR("g_pResMgr false");
        return false;
    }

    KX_LOG("FileSystem...");
    for (int i = 0; i < FS_COUNT; ++i) {
        if (gs.m_bPacked)
            std::snprintf(szPath, sizeof(szPath), "%s\\Data\\%s.pak", gs.m_szBaseFolder, FILE_SYSTEM_NAMES[i]);
        else
            std::snprintf(szPath, sizeof(szPath), "%s\\%s", gs.m_szBaseFolder, FILE_SYSTEM_NAMES[i]);
        g_pFileSystem[i] = g_pEngine->CreateFileSystem(szPath, gs.m_bPacked ? 1 : 0);
        if (!g_pFileSystem[i]) {
            KX_ERROR("g_pFileSystem[%s] false", FILE_SYSTEM_NAMES[i]);
            return false;
        }
    }

    KX_LOG("EventServer...");
    g_pEventServer = g_pEngine->CreateEventServer();
    if (!g_pEventServer) {
        KX_ERROR("g_pEventServer false");
        return false;
    }

    KX_LOG("ScriptUpdateMgr...");
    g_pScriptUpdate = g_pEngine->CreateScriptUpdateMgr();
    if (!g_pScriptUpdate) {
        KX_ERROR("g_pScriptUpdate false");
        return false;
    }

    if (!InitMgr())
        return false;

    m_bInited = 1;
    return ShowFirstWnd();
}

bool CGameApp::InitMgr()
{
    if (!g_pTestSome->Init()) {
        KX_ERROR("g_pTestSome->Init() false");
        return false;
    }
    return true;
}

bool CGameApp::ShowFirstWnd()
{
    return true;
}

bool CGameApp::StartGame()
{
    if (!g_pTestSome->StartGame()) {
        KX_ERROR("g_pTestSome->StartGame() false");
        return false;
    }
    return true;
}

void CGameApp::EndGame()
{
    g_GlobalSetting.m_bQuitting = 1;
    g_pTestSome->EndGame();
    if (g_pSound) {
        g_pSound->Release();
        g_pSound = nullptr;
    }
}

bool CGameApp::Loop()
{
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
    if (dwNow - m_dwLastFrame < FRAME_MS)
        return true;

    UpdateTimeAxisSpeed();
    m_dwLastFrame = dwNow;
    m_fFps = CalcFps();

    DWORD dwStart = timeGetTime();
    g_pTimeAxis->OnCheck();
    g_pTimeAxisNormal->OnCheck();
    g_pTimeAxisMapSkill->OnCheck();
    m_dwUpdateTime = timeGetTime() - dwStart;
    return true;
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
    gs.m_bWorldPaused = 0;
    g_pTimeAxis->SetSpeed(gs.m_lTimeScale);
}

float CGameApp::CalcFps()
{
    static float s_fLast = 0.0f;
    DWORD dwNow = timeGetTime();
    if (!m_bFpsStarted) {
        m_bFpsStarted = true;
        m_dwFpsStart = dwNow;
    }
    ++m_dwFpsFrames;
    if (dwNow - m_dwFpsStart >= 1000) {
        s_fLast = static_cast<float>(m_dwFpsFrames * 1000.0 / (dwNow - m_dwFpsStart));
        m_dwFpsStart = dwNow;
        m_dwFpsFrames = 0;
    }
    return s_fLast;
}

int CGameApp::OnMsg(const MSG* pMsg)
{
    if (!m_bInited || !pMsg)
        return 0;
    UINT uMsg = pMsg->message;
    if (uMsg != WM_PAINT && uMsg != WM_DISPLAYCHANGE) {
        if (g_pWndMgr->OnMessage(uMsg, pMsg->wParam, pMsg->lParam) == 0)
            return 0;
    }
    if (g_pCtlMgr->OnMouseMsg(uMsg, pMsg->wParam, pMsg->lParam) == 0)
        return 0;
    g_pTestSome->OnMsg(uMsg, pMsg->wParam, pMsg->lParam);
    if (uMsg == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_CLOSE && g_pWndMgr) {
        g_pWndMgr->AskQuit();
        return 1;
    }
    return 0;
}

int CGameApp::GetOption(const char* szKey, int nDefault)
{
    return static_cast<int>(GetPrivateProfileInt("option", szKey, nDefault, g_GlobalSetting.m_szConfigFile));
}

void CGameApp::SetOption(const char* szKey, int nValue)
{
    char szValue[16];
    std::snprintf(szValue, sizeof(szValue), "%d", nValue);
    WritePrivateProfileString("option", szKey, szValue, g_GlobalSetting.m_szConfigFile);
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
        if (g_pCanvasMgr)
            g_pCanvasMgr->SetScreenMode(1, gs.m_lWidth, gs.m_lHeight);
        SetWindowLong(hWnd, GWL_STYLE, lStyle | static_cast<LONG>(WS_CAPTION));
        CentreWindow(hWnd, gs.m_lWidth, gs.m_lHeight);
    } else {
        int sw = GetSystemMetrics(SM_CXSCREEN);
        int sh = GetSystemMetrics(SM_CYSCREEN);
        gs.m_ptOrigin = {(gs.m_lWidth - sw) / 2, (gs.m_lHeight - sh) / 2};
        if (g_pCanvasMgr)
            g_pCanvasMgr->SetScreenMode(0, sw, sh);
        SetWindowLong(hWnd, GWL_STYLE, lStyle & ~static_cast<LONG>(WS_CAPTION));
        MoveWindow(hWnd, 0, 0, sw, sh, TRUE);
    }
    SetForegroundWindow(hWnd);
}
