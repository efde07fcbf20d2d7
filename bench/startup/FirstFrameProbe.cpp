// Loaded with LD_PRELOAD into the release game by first_frame.sh: it notes when the first SDL
// window is made and when the first picture reaches the screen, counted from the exec that
// FirstFrameRun made (FIRST_FRAME_T0_NS), appends "<loaded> <window> <frame>" in milliseconds to
// FIRST_FRAME_OUT (or stderr) and ends the process there, so a whole-process timer sees the
// same span. Nothing in the game knows of it.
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

double Ms(int64_t nAt)
{
    return nAt ? double(nAt - StartNs()) / 1e6 : -1.0;
}

[[noreturn]] void Report()
{
    const int64_t nFrameNs = NowNs();
    char szLine[128];
    const int n = std::snprintf(szLine, sizeof(szLine), "%.2f %.2f %.2f\n", Ms(g_nLoadedNs), Ms(g_nWindowNs),
                                Ms(nFrameNs));
    const char* szOut = std::getenv("FIRST_FRAME_OUT");
    const int fd = szOut && *szOut ? open(szOut, O_WRONLY | O_CREAT | O_APPEND, 0644) : 2;
    if (fd >= 0 && n > 0)
        (void)!write(fd, szLine, static_cast<size_t>(n));
    _exit(0);
}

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

// The picture is handed over before the span ends: the frame counts once the screen has it.
void SDL_RenderPresent(void* pRenderer)
{
    using Fn = void (*)(void*);
    static Fn pfn = Next<Fn>("SDL_RenderPresent");
    pfn(pRenderer);
    Report();
}

int SDL_UpdateWindowSurface(void* pWindow)
{
    using Fn = int (*)(void*);
    static Fn pfn = Next<Fn>("SDL_UpdateWindowSurface");
    pfn(pWindow);
    Report();
}

}  // extern "C"
