/*
 * Defines the one g_GlobalSetting object and the values its settings hold until other code writes
 * to them.
 */
#include "common/GlobalSetting.h"

CGlobalSetting g_GlobalSetting;

// Members are initialized in the order the class declares them, which this list follows. The empty
// braces fill the text buffers with zeros, and m_CurUser is left to its own type's default
// construction.
CGlobalSetting::CGlobalSetting()
    : m_lWidth(1024),
      m_lHeight(600),
      m_lTimeScale(1000),
      m_lLanguage(0),
      m_lChapter(-1),
      m_bDebug(0),
      m_bWorldPaused(0),
      m_bWindowed(1),
      m_bPacked(1),
      m_bShowDebugInfo(0),
      m_bShowMapGrid(0),
      m_bUserLoaded(0),
      m_bQuitting(0),
      m_bNoDeath(0),
      m_bInactive(0),
      m_lRenderMode(1),
      m_lScenePhase(0),
      m_lHeroIndex(2),
      m_hWnd(nullptr),
      m_hInstance(nullptr),
      m_ptCursor{0, 0},
      m_ptOrigin{0, 0},
      m_ptEnergyTarget{0, 0},
      m_ptBoxGoodsTarget{906, 525},
      m_ptBoxTarget{906, 575},
      m_ptSoulTarget{15, 583},
      m_ptNewItemTarget{512, 110},
      m_szBaseFolder{},
      m_szUserFolder{},
      m_szConfigFile{},
      m_szSaveName{}
{
}
