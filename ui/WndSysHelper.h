// The bridge between the window script and the control library: it builds the desktop with its
// cursors at start-up, turns script nodes into windows and controls by their type name, and
// hands window messages and painting on to the desktop.
#pragma once
#include "common/Color16.h"
#include "platform/win/WinTypes.h"
#include "ui/UIHelpers.h"

class IBitmap;
class ICanvas;
class ICanvasMgr;
class IFileSystem;
class ILog;
class IResNode;
class ISound;
class ITimeAxis;
class XControlBase;
class XDesktop;

class CWndSysHelper {
public:
    // The desktop, or null when the window script gives no cursor list or a cursor that fails.
    static XDesktop* Init(HWND hWnd, ICanvas* pScreen, ITimeAxis* pTimeAxis, IFileSystem* pFileSystem,
                          IResNode* pRoot, ILog* pLog, ICanvasMgr* pCanvasMgr, ISound* pSound);

    // One node as the control its type names (compared ignoring case), under pParent with id nId.
    // With pExisting, that object is set up instead of a new one; it must be of the type's class.
    // Null when the node has no known type or the type refuses it; a control made here and then
    // refused is deleted, a caller's object never is. A caller's object that the parent does not
    // keep as a child (a control under the desktop) is still set up, its parent set, and returned.
    static XControlBase* CreateXWindow(XControlBase* pParent, IResNode* pNode, int nId, XControlBase* pExisting);
    // The keys every control shares. The control must already know its parent.
    static void CreateStockProperty(XControlBase* pCtrl, IResNode* pNode, int nId);
    // A window and its direct children (ids by child index).
    static XControlBase* CreateDialogByResObject(XControlBase* pParent, IResNode* pNode, int nId);

    // Through the shared picture cache; null when the picture does not load.
    static IBitmap* LoadImage(const char* szName);
    // A colour key of three ints (red, green, blue); false, leaving *pColor, when absent.
    static bool ReadColor(IResNode* pNode, const char* szKey, CColor16* pColor);

    // -1 without a desktop.
    static int OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    static void Paint(ICanvas* pCanvas);
    // Destroys the desktop, then the picture and font caches, before the engine that made their
    // objects goes.
    static void Shutdown();

    // The sound buttons play unless they name their own; 0 plays none.
    static int GetClickSoundID() { return g_nUIClickSound; }
    static IResNode* GetScriptRoot() { return s_pRoot; }

private:
    static inline IResNode* s_pRoot = nullptr;
};
