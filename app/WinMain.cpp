// Placeholder until the entry sequence lands.
#include "app/WinMain.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
