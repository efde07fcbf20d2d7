// Builds the UI desktop and its windows from the window script.
#pragma once
#include "platform/win/WinTypes.h"

class ICanvas;
class ICanvasMgr;
class IFileSystem;
class ILog;
class IResNode;
class ISound;
class ITimeAxis;
class XDesktop;

class CWndSysHelper {
public:
    // The desktop, or null when the window script cannot give it its cursors.
    static XDesktop* Init(HWND hWnd, ICanvas* pScreen, ITimeAxis* pTimeAxis, IFileSystem* pFileSystem,
                          IResNode* pRoot, ILog* pLog, ICanvasMgr* pCanvasMgr, ISound* pSound);
};
