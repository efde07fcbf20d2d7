// The process entry: hands over to the game's own entry function, and lets the windows and the
// display go before the exit handlers run.
#include <cstdlib>

#include "app/WinMain.h"
#include "platform/win/WinPlatform.h"

int main()
{
    // While TZ is unset, the C library looks at the zone file again on every local-time
    // conversion, and opening the packs converts the time of each of their members. The same
    // zone, named once; a TZ the player set stands.
    setenv("TZ", ":/etc/localtime", 0);
    const int nResult = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    Platform::Shutdown();
    return nResult;
}
