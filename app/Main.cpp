// The process entry: hands over to the game's own entry function.
#include "app/WinMain.h"

int main()
{
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
