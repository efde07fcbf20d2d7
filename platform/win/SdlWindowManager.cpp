// Whether a window manager will carry out SDL's full-screen request. Under X11 the request is a
// message to the window manager; with none running (a bare X server) nobody answers it, and
// the window would stay where it was while SDL takes it for full screen. Kept apart so that
// Xlib's names stay out of the backend.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/win/SdlBackend.h"

namespace {

// The few Xlib calls needed, from the copy SDL loaded, as the lost-display handler finds it.
struct SXlib {
    decltype(&XInternAtom) pfnInternAtom = nullptr;
    decltype(&XGetWindowProperty) pfnGetWindowProperty = nullptr;
    decltype(&XFree) pfnFree = nullptr;
    decltype(&XSetErrorHandler) pfnSetErrorHandler = nullptr;
    decltype(&XSync) pfnSync = nullptr;
};

// Asked of a window that has gone, the X server answers with an error, which Xlib's own
// handler would end the game for: here it only means "no manager".
bool g_bXError = false;
int OnXError(Display*, XErrorEvent*)
{
    g_bXError = true;
    return 0;
}

// The window another window's _NET_SUPPORTING_WM_CHECK names, or 0.
Window CheckWindowOf(const SXlib& x, Display* pDisplay, Window w, Atom atomCheck)
{
    Atom type = 0;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    Window named = 0;
    if (x.pfnGetWindowProperty(pDisplay, w, atomCheck, 0, 1, False, XA_WINDOW, &type, &nFormat, &nItems, &nAfter,
                               &pData) == Success &&
        pData) {
        if (type == XA_WINDOW && nFormat == 32 && nItems == 1)
            named = static_cast<Window>(*reinterpret_cast<unsigned long*>(pData));
        x.pfnFree(pData);
    }
    return named;
}

}  // namespace

namespace Platform {

bool FullScreenIsManaged(SDL_Window* pWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    void* pXlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!pXlib)
        return true;
    SXlib x;
    x.pfnInternAtom = reinterpret_cast<decltype(x.pfnInternAtom)>(dlsym(pXlib, "XInternAtom"));
    x.pfnGetWindowProperty = reinterpret_cast<decltype(x.pfnGetWindowProperty)>(dlsym(pXlib, "XGetWindowProperty"));
    x.pfnFree = reinterpret_cast<decltype(x.pfnFree)>(dlsym(pXlib, "XFree"));
    x.pfnSetErrorHandler = reinterpret_cast<decltype(x.pfnSetErrorHandler)>(dlsym(pXlib, "XSetErrorHandler"));
    x.pfnSync = reinterpret_cast<decltype(x.pfnSync)>(dlsym(pXlib, "XSync"));
    bool bManaged = true;
    if (x.pfnInternAtom && x.pfnGetWindowProperty && x.pfnFree && x.pfnSetErrorHandler && x.pfnSync) {
        Display* pDisplay = info.info.x11.display;
        x.pfnSync(pDisplay, False);
        g_bXError = false;
        auto pfnOld = x.pfnSetErrorHandler(OnXError);
        // A running manager names a window of its own on the root, and that window names
        // itself; a name left behind by one that has quit points at nothing that answers.
        const Atom atomCheck = x.pfnInternAtom(pDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        const Window root = DefaultRootWindow(pDisplay);
        const Window check = CheckWindowOf(x, pDisplay, root, atomCheck);
        bManaged = check != 0 && CheckWindowOf(x, pDisplay, check, atomCheck) == check;
        x.pfnSync(pDisplay, False);
        x.pfnSetErrorHandler(pfnOld);
        bManaged = bManaged && !g_bXError;
    }
    dlclose(pXlib);
    return bManaged;
}

}  // namespace Platform
