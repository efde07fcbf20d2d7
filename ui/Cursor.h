// The software mouse cursor. Until the control library exists there is none.
#pragma once

class ICanvas;

class XCursor {
public:
    virtual ~XCursor() = default;
    // At its point minus its hot spot, or handed to the engine's hardware cursor.
    virtual void Draw(ICanvas* pCanvas) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Mode 1 allows the engine's hardware cursor.
    virtual void SetHardware(int nRenderMode) = 0;
};
