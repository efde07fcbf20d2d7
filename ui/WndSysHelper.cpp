#include "ui/WndSysHelper.h"

#include "engine/ResMgr.h"
#include "ui/Desktop.h"
#include "ui/UIHelpers.h"

XDesktop* CWndSysHelper::Init(HWND hWnd, ICanvas* pScreen, ITimeAxis* pTimeAxis, IFileSystem*, IResNode* pRoot,
                              ILog*, ICanvasMgr*, ISound* pSound)
{
    // A window script without cursors cannot make a desktop.
    IResNode* pCursors = pRoot ? pRoot->FindChild("CursorType") : nullptr;
    if (!pCursors || pCursors->GetChildCount() == 0)
        return nullptr;
    g_pUISound = pSound;
    XDesktop* pDesktop = XDesktop::Get();
    pDesktop->SetHwnd(hWnd);
    pDesktop->SetCanvas(pScreen);
    pDesktop->SetTimeAxis(pTimeAxis);
    pDesktop->BeginTimeUpdate();
    return pDesktop;
}
