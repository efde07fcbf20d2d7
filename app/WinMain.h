// The game's entry: folders, the engine library, the log banner, the crash handler and the run.
#pragma once
#include "platform/win/WinApi.h"

// The game's entry: 0 on a clean run, non-zero when start-up fails.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR szCmdLine, int nShowCmd);
