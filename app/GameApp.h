// The game application: engine objects, managers, the frame loop and the end of the game.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <strings.h>

#include "platform/win/WinTypes.h"

class ICanvas;
class ISkillHost;

class CGameApp {
public:
    // Installs what the windows ask of the application (wnd/AppHost.h).
    CGameApp();

    // Main window, start-up, message pump, end. The wParam of the last message, or
    // a negative code when start-up failed (-3: InitGame or StartGame failed, -1: no window).
    int Run();
    // The message and frame loop of a started game, until the quit; then the game ends and the
    // quit's exit code is answered. When play cannot start after the splash (StartGame fails),
    // the loop stops at once with the start-up failure's box and -3, and the game does not end.
    int RunLoop();

    bool InitGame();
    bool InitMgr();
    bool ShowFirstWnd();
    bool StartGame();
    void EndGame();
    // Gives the engine back everything the game holds of it: run before the engine goes,
    // whether or not start-up got through.
    void ReleaseEngineData();

    // What skills ask of the scene and the interface, as start-up installs it; the engine's
    // release takes it away again.
    static ISkillHost* GetSkillHost();

    // One frame at most every 25 ms; always true.
    bool Loop();
    // The frame clock starts now and the next Loop draws the first frame at once, however
    // little the clock has run: the message loop does this, so the first picture is not a
    // whole gate late.
    void StartFrameClock();
    void UpdateTimeAxisSpeed();
    float CalcFps();
    // Draws one frame into the screen canvas.
    void OnDraw();

    // Non-zero: the window procedure returns 0 at once.
    int OnMsg(const MSG* pMsg);

    int GetOption(const char* szKey, int nDefault);
    // A value that Config.ini would not take still holds for the run; the player is told once.
    void SetOption(const char* szKey, int nValue);
    void SwitchFullScreen();

    uint32_t dwRenderTime = 0;  // shown by the debug overlay; nothing writes it
    uint32_t m_dwUpdateTime = 0;
    float m_fFps = 0.0f;
    uint32_t m_dwPresentTime = 0;
    int32_t m_bInited = 0;

private:
    bool CreateMainWindow();
    bool CreateScreen(ICanvas** ppCanvas, const char* szCanvasFailed, const char* szBitmapFailed);
    void CentreWindow(HWND hWnd, int nWidth, int nHeight);
    // Start-up stopped: the player is told, and -3 is the run's answer.
    int StartFailed();

    uint32_t m_dwLastFrame = 0;
    uint32_t m_dwLastDraw = 0;
    bool m_bFrameClockStarted = false;
    bool m_bFrameDue = false;
    bool m_bStartFailed = false;  // StartGame failed: the loop ends as a failed start-up
    uint32_t m_dwFpsStart = 0;
    uint32_t m_dwFpsFrames = 0;
    bool m_bFpsStarted = false;
    float m_fLastFps = 0.0f;

    // Keys match without regard to case, as in Config.ini.
    struct SOptionKeyLess {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return ::strcasecmp(a.c_str(), b.c_str()) < 0;
        }
    };
    std::map<std::string, int, SOptionKeyLess> m_mapUnsavedOptions;
    bool m_bToldOptionsUnsaved = false;
};

extern CGameApp g_GameApp;
