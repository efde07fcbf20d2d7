#include "ui/WndSysHelper.h"

#include "engine/ResMgr.h"
#include "ui/Desktop.h"

XDesktop* CWndSysHelper::Init(HWND, ICanvas*, ITimeAxis*, IFileSystem*, IResNode* pRoot, ILog*, ICanvasMgr*,
                              ISound*)
{
    // A window script without cursors cannot make a desktop.
    IResNode* pCursors = pRoot ? pRoot->FindChild("CursorType") : nullptr;
    if (!pCursors || pCursors->GetChildCount() == 0)
        return nullptr;
    static XDesktop s_desktop;
    return &s_desktop;
}
