// The debug test module: keys and tools that only act with the debug flag, which is off.
#pragma once
#include "platform/win/WinTypes.h"

class ICanvas;

class CTestSome {
public:
    bool Init();
    bool StartGame();
    void EndGame();
    int OnMsg(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void Draw(ICanvas* pCanvas);
};

extern CTestSome* g_pTestSome;
