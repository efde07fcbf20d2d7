// Loaded with LD_PRELOAD into the release game by first_frame.sh: it notes when the first SDL
// window is made, when the first picture reaches the screen and when the first picture that
// shows anything but black does (the splash's first step in), counted from the exec that
// FirstFrameRun made (FIRST_FRAME_T0_NS), appends "<loaded> <window> <frame> <splash>" in
// milliseconds to FIRST_FRAME_OUT (or stderr) and ends the process at the splash, so a
// whole-process timer sees the same span. The game's screen is looked at where it is handed to
// SDL: the streaming texture's update or the rows written into it while it is locked, the
// surface made over it for the window's surface, or the window's surface written directly.
// Nothing in the game knows of it.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int64_t NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t StartNs()
{
    const char* sz = std::getenv("FIRST_FRAME_T0_NS");
    return sz ? std::strtoll(sz, nullptr, 10) : 0;
}

const int64_t g_nLoadedNs = NowNs();
int64_t g_nWindowNs = 0;
int64_t g_nFrameNs = 0;
bool g_bShown = false;  // the picture handed over since the last present is not all black

double Ms(int64_t nAt)
{
    return nAt ? double(nAt - StartNs()) / 1e6 : -1.0;
}

[[noreturn]] void Report()
{
    const int64_t nSplashNs = NowNs();
    char szLine[160];
    const int n = std::snprintf(szLine, sizeof(szLine), "%.2f %.2f %.2f %.2f\n", Ms(g_nLoadedNs), Ms(g_nWindowNs),
                                Ms(g_nFrameNs), Ms(nSplashNs));
    const char* szOut = std::getenv("FIRST_FRAME_OUT");
    const int fd = szOut && *szOut ? open(szOut, O_WRONLY | O_CREAT | O_APPEND, 0644) : 2;
    if (fd >= 0 && n > 0)
        (void)!write(fd, szLine, static_cast<size_t>(n));
    _exit(0);
}

// After a present: the first one is noted, the first with a picture ends the span.
void Presented()
{
    if (!g_nFrameNs)
        g_nFrameNs = NowNs();
    if (g_bShown)
        Report();
}

// Any pixel that is not black in a 16-bit (or 32-bit, its alpha aside) picture of w x h, nPitch
// bytes a row.
void Look(const void* pPixels, int w, int h, int nPitch, int nBytes = 2)
{
    if (g_bShown || !pPixels || w <= 0 || h <= 0 || nPitch < w * nBytes || (nBytes != 2 && nBytes != 4))
        return;
    for (int y = 0; y < h && !g_bShown; ++y) {
        const auto* pRow = static_cast<const uint8_t*>(pPixels) + size_t(y) * nPitch;
        for (int x = 0; x < w; ++x) {
            uint32_t c = 0;
            std::memcpy(&c, pRow + size_t(x) * nBytes, size_t(nBytes));
            if (nBytes == 4 ? (c & 0xFFFFFFu) != 0 : c != 0) {
                g_bShown = true;
                break;
            }
        }
    }
}

// The head of SDL 2's surface and pixel format, as its stable interface lays them out.
struct SSurfaceHead {
    uint32_t uFlags;
    const struct SFormatHead* pFormat;
    int w, h, nPitch;
    void* pPixels;
};
struct SFormatHead {
    uint32_t uFormat;
    void* pPalette;
    uint8_t nBitsPerPixel, nBytesPerPixel;
};

// The texture locked last, looked at when it is unlocked.
struct SLocked {
    void* pTexture = nullptr;
    void* pPixels = nullptr;
    int nPitch = 0;
} g_locked;

template <typename Fn>
Fn Next(const char* szName)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, szName));
}

}  // namespace

extern "C" {

void* SDL_CreateWindow(const char* szTitle, int x, int y, int w, int h, uint32_t uFlags)
{
    using Fn = void* (*)(const char*, int, int, int, int, uint32_t);
    static Fn pfn = Next<Fn>("SDL_CreateWindow");
    void* pWindow = pfn(szTitle, x, y, w, h, uFlags);
    if (!g_nWindowNs)
        g_nWindowNs = NowNs();
    return pWindow;
}

// The game's screen on its way to the window: into the texture (the renderer's path), or
// wrapped in a surface to blit onto the window's (the path without one). Both hold RGB565.
int SDL_UpdateTexture(void* pTexture, const void* pRect, const void* pPixels, int nPitch)
{
    using Fn = int (*)(void*, const void*, const void*, int);
    static Fn pfn = Next<Fn>("SDL_UpdateTexture");
    int w = 0, h = 0;
    using QueryFn = int (*)(void*, uint32_t*, int*, int*, int*);
    static QueryFn pfnQuery = Next<QueryFn>("SDL_QueryTexture");
    if (!pRect && pfnQuery && pfnQuery(pTexture, nullptr, nullptr, &w, &h) == 0)
        Look(pPixels, w, h, nPitch);
    return pfn(pTexture, pRect, pPixels, nPitch);
}

void* SDL_CreateRGBSurfaceWithFormatFrom(void* pPixels, int w, int h, int nDepth, int nPitch, uint32_t uFormat)
{
    using Fn = void* (*)(void*, int, int, int, int, uint32_t);
    static Fn pfn = Next<Fn>("SDL_CreateRGBSurfaceWithFormatFrom");
    if (nDepth == 16)
        Look(pPixels, w, h, nPitch);
    return pfn(pPixels, w, h, nDepth, nPitch, uFormat);
}

// The picture is handed over before the span ends: the frame counts once the screen has it.
void SDL_RenderPresent(void* pRenderer)
{
    using Fn = void (*)(void*);
    static Fn pfn = Next<Fn>("SDL_RenderPresent");
    pfn(pRenderer);
    Presented();
}

int SDL_LockTexture(void* pTexture, const void* pRect, void** ppPixels, int* pPitch)
{
    using Fn = int (*)(void*, const void*, void**, int*);
    static Fn pfn = Next<Fn>("SDL_LockTexture");
    const int nResult = pfn(pTexture, pRect, ppPixels, pPitch);
    g_locked = {};
    if (nResult == 0 && !pRect && ppPixels && pPitch)
        g_locked = {pTexture, *ppPixels, *pPitch};
    return nResult;
}

void SDL_UnlockTexture(void* pTexture)
{
    using Fn = void (*)(void*);
    static Fn pfn = Next<Fn>("SDL_UnlockTexture");
    int w = 0, h = 0;
    using QueryFn = int (*)(void*, uint32_t*, int*, int*, int*);
    static QueryFn pfnQuery = Next<QueryFn>("SDL_QueryTexture");
    if (pTexture == g_locked.pTexture && pfnQuery && pfnQuery(pTexture, nullptr, nullptr, &w, &h) == 0)
        Look(g_locked.pPixels, w, h, g_locked.nPitch, g_locked.nPitch >= w * 4 ? 4 : 2);
    g_locked = {};
    pfn(pTexture);
}

int SDL_UpdateWindowSurface(void* pWindow)
{
    using Fn = int (*)(void*);
    static Fn pfn = Next<Fn>("SDL_UpdateWindowSurface");
    using SurfaceFn = const SSurfaceHead* (*)(void*);
    static SurfaceFn pfnSurface = Next<SurfaceFn>("SDL_GetWindowSurface");
    // The game may have written the window's own pixels, with no surface of its own between.
    if (const SSurfaceHead* pSurface = pfnSurface ? pfnSurface(pWindow) : nullptr; pSurface && pSurface->pFormat)
        Look(pSurface->pPixels, pSurface->w, pSurface->h, pSurface->nPitch, pSurface->pFormat->nBytesPerPixel);
    const int nResult = pfn(pWindow);
    Presented();
    return nResult;
}

}  // extern "C"
