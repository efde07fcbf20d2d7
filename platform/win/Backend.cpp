// The backend choice, made once: null when there is no display, when CORVANE_HEADLESS=1 is
// set or a test asks for it; SDL otherwise, and null after all if SDL video will not start.
// The quit signals are caught from the same moment, whichever backend runs.
#include "platform/win/Backend.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/ime/ImeState.h"
#include "platform/win/NullBackend.h"
#include "platform/win/QuitSignal.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

enum class EForced { No, Windowed, Headless };

struct SChoice {
    std::unique_ptr<Platform::IBackend> pBackend;
    EForced eForced = EForced::No;
};

// Never destroyed: exit handlers must not reach the display, whose connection may already be
// gone (they would wait on it for ever). The game's own exit ends the backend (Shutdown).
SChoice& Choice()
{
    static SChoice& s = *new SChoice;
    return s;
}

bool EnvSet(const char* szName)
{
    const char* sz = std::getenv(szName);
    return sz && *sz;
}

bool WantsHeadless(EForced eForced)
{
    if (eForced != EForced::No)
        return eForced == EForced::Headless;
    const char* szHeadless = std::getenv("CORVANE_HEADLESS");
    if (szHeadless && std::strcmp(szHeadless, "1") == 0)
        return true;
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

std::unique_ptr<Platform::IBackend> Choose(EForced eForced)
{
    if (!WantsHeadless(eForced)) {
        if (auto pSdl = Platform::NewSdlBackend(Platform::Internal::WindowEvents()))
            return pSdl;
    }
    return Platform::NewNullBackend();
}

}  // namespace

namespace Platform {

IBackend& Backend()
{
    SChoice& s = Choice();
    if (!s.pBackend) {
        Internal::CatchQuitSignals();
        s.pBackend = Choose(s.eForced);
    }
    return *s.pBackend;
}

bool HasDisplay()
{
    return std::strcmp(Backend().GetName(), "null") != 0;
}

void SetHeadless(bool bHeadless)
{
    SChoice& s = Choice();
    const EForced eForced = bHeadless ? EForced::Headless : EForced::Windowed;
    if (s.eForced == eForced)
        return;
    s.eForced = eForced;
    // The next use chooses again; the windows went with the backend that showed them.
    Internal::ResetWindows();
    s.pBackend.reset();
}

void Shutdown()
{
    SChoice& s = Choice();
    Internal::ResetWindows();
    s.pBackend.reset();
    // Whatever runs after this (static destructors) finds no display to talk to.
    s.eForced = EForced::Headless;
}

void Reset()
{
    Internal::ResetWindows();
    Internal::ResetQueue();
    Internal::ResetInput();
    Internal::ResetClipboard();
    Internal::ResetMessageBox();
    Internal::ResetIme();
    // What the backend itself holds (a clipboard in memory, the cursor) starts afresh too.
    Choice().pBackend.reset();
}

}  // namespace Platform
