// The process-wide block of settings and shared state, read directly by every subsystem.
#pragma once
#include <cstdint>

#include "common/UserSlot.h"
#include "platform/win/WinTypes.h"

// Where the game is, from the title to the end of a battle; written only by the scene manager.
enum class ScenePhase : int32_t {
    None = 0,
    TitleMenu = 1,
    ChapterSelect = 2,
    SceneStart = 3,     // a new game chosen on the title
    OpeningCamera = 4,  // the title camera scrolls to the scene's base
    OpeningDone = 5,    // the story of the opening: skills marked StoryNoUse stay out
    SceneLoaded = 6,
    Intro = 7,  // the scene's view, its monsters shown, the start button
    CameraToBase = 8,
    AtBase = 9,
    BattleReady = 10,
    Battle = 11,  // waves running
    BattleWon = 12,
    BattleLost = 13,
};

class CGlobalSetting {
public:
    CGlobalSetting();

    ScenePhase GetScenePhase() const { return static_cast<ScenePhase>(m_lScenePhase); }
    void SetScenePhase(ScenePhase ePhase) { m_lScenePhase = static_cast<int32_t>(ePhase); }

    int32_t m_lWidth;
    int32_t m_lHeight;
    int32_t m_lTimeScale;
    int32_t m_lLanguage;
    int32_t m_lChapter;
    int32_t m_bDebug;
    int32_t m_bWorldPaused;
    int32_t m_bWindowed;
    int32_t m_bPacked;
    int32_t m_bShowDebugInfo;
    int32_t m_bShowMapGrid;
    int32_t m_bUserLoaded;
    int32_t m_bQuitting;
    int32_t m_bNoDeath;
    int32_t m_bInactive;
    int32_t m_lRenderMode;
    int32_t m_lScenePhase;
    // The hero class the hero panel shows, 0..3; also the goods class the current hero wears.
    int32_t m_lHeroIndex;
    HWND m_hWnd;
    HINSTANCE m_hInstance;
    POINT m_ptCursor;
    POINT m_ptOrigin;
    POINT m_ptEnergyTarget;
    POINT m_ptBoxGoodsTarget;
    POINT m_ptBoxTarget;
    POINT m_ptSoulTarget;
    POINT m_ptNewItemTarget;
    char m_szBaseFolder[MAX_PATH];
    char m_szUserFolder[MAX_PATH];
    char m_szConfigFile[MAX_PATH];
    char m_szSaveName[32];
    ST_UserSlot m_CurUser;
};

extern CGlobalSetting g_GlobalSetting;
