// A player's hand for tools/measure_idle.sh where no X server takes xdotool's input: loaded with
// LD_PRELOAD into the release game, it posts the clicks and keys of the script's timeline from
// inside the message pump, so the headless game reaches the title and a battle as the one under
// Xvfb does. No build target holds it: the script compiles it beside the copy it runs.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace {

enum class EAct { Click, Char, Key };

struct SStep {
    const char* szAtEnv;  // the time comes from the script when it names one
    uint32_t dwAtMs;      // from the first pump
    EAct eAct;
    int x, y;  // the click's point, or the character or virtual key in x
};

// The splash skipped by clicks, the first run's name, then (when the script says) Start and a
// click on the level's view, which begins the battle.
const SStep STEPS[] = {
    {nullptr, 1000, EAct::Click, 512, 300},
    {nullptr, 1500, EAct::Click, 512, 300},
    {nullptr, 2000, EAct::Click, 512, 300},
    {nullptr, 4000, EAct::Char, 'B', 0},
    {nullptr, 4050, EAct::Char, 'e', 0},
    {nullptr, 4100, EAct::Char, 'n', 0},
    {nullptr, 4150, EAct::Char, 'c', 0},
    {nullptr, 4200, EAct::Char, 'h', 0},
    {nullptr, 4300, EAct::Key, VK_RETURN, 0},
    {"IDLE_START_MS", 0, EAct::Click, 852, 267},
    {"IDLE_BEGIN_MS", 0, EAct::Click, 512, 150},
};

using PeekFn = BOOL (*)(MSG*, HWND, UINT, UINT, UINT);

uint32_t StepTime(const SStep& step)
{
    if (!step.szAtEnv)
        return step.dwAtMs;
    const char* sz = std::getenv(step.szAtEnv);
    return sz ? static_cast<uint32_t>(std::strtoul(sz, nullptr, 10)) : UINT32_MAX;
}

void Act(const SStep& step)
{
    HWND hWnd = Platform::GetMainWindow();
    switch (step.eAct) {
    case EAct::Click: {
        const LPARAM lPoint = MAKELPARAM(step.x, step.y);
        Platform::SetCursorPos(step.x, step.y);
        PostMessage(hWnd, WM_MOUSEMOVE, 0, lPoint);
        PostMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        PostMessage(hWnd, WM_LBUTTONUP, 0, lPoint);
        break;
    }
    case EAct::Char:
        PostMessage(hWnd, WM_CHAR, static_cast<WPARAM>(step.x), 0);
        break;
    case EAct::Key:
        PostMessage(hWnd, WM_KEYDOWN, static_cast<WPARAM>(step.x), 0);
        PostMessage(hWnd, WM_KEYUP, static_cast<WPARAM>(step.x), 0);
        break;
    }
}

}  // namespace

BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax, UINT uRemove)
{
    static const PeekFn s_pfnPeek =
        reinterpret_cast<PeekFn>(dlsym(RTLD_NEXT, "_Z11PeekMessageP3MSGP6HWND__jjj"));
    static const uint32_t s_dwStart = timeGetTime();
    static size_t s_nNext = 0;
    const uint32_t dwNow = timeGetTime() - s_dwStart;
    // Steps are in time order; one whose time the script did not give never comes.
    while (s_nNext < std::size(STEPS) && StepTime(STEPS[s_nNext]) <= dwNow)
        Act(STEPS[s_nNext++]);
    return s_pfnPeek ? s_pfnPeek(pMsg, hWnd, uMin, uMax, uRemove) : FALSE;
}
