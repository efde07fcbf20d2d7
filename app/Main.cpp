// The process entry: hands over to the game's own entry function, and lets the windows and the
// display go before the exit handlers run.
#include "app/WinMain.h"
#include "platform/win/WinPlatform.h"

int main()
{
    const int nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    Platform::Shutdown();
    return nResult;
}
