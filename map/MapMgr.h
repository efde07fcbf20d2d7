// The map manager: the map, its ground and the items on it.
#pragma once

class ICanvas;

class CMapMgr {
public:
    bool Init();
    void Draw(ICanvas* pCanvas);
    // Items above the windows.
    void DrawTopLayer(ICanvas* pCanvas);
};

extern CMapMgr* g_pMapMgr;
