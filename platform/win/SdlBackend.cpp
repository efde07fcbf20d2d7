// The SDL backend: SDL windows behind the window records, SDL events handed on as backend
// events, the system cursor and clipboard, and the picture shown through a renderer that
// draws on the graphics card, or straight onto the window's own surface when there is none.
#include "platform/win/SdlBackend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/win/ScreenRows.h"
#include "platform/win/WinPlatform.h"

namespace {

using Platform::SEvent;
using EKind = Platform::SEvent::EKind;

// What the full-screen switch is told the screen measures when SDL cannot say.
constexpr POINT FALLBACK_DESKTOP = {1920, 1080};
constexpr unsigned GL_RENDERER_STRING = 0x1F01;

int MapKey(SDL_Keycode sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return VK_F1 + (sym - SDLK_F1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (sym - SDLK_KP_1);
    switch (sym) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

SEvent Event(EKind eKind)
{
    SEvent ev;
    ev.eKind = eKind;
    return ev;
}

void TranslateWindowEvent(const SDL_WindowEvent& win, HWND hWnd, Platform::IEventSink& sink)
{
    SEvent ev;
    switch (win.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: ev = Event(EKind::FocusGained); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: ev = Event(EKind::FocusLost); break;
    case SDL_WINDOWEVENT_MINIMIZED: ev = Event(EKind::Minimised); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: ev = Event(EKind::Restored); break;
    case SDL_WINDOWEVENT_MOVED:
        ev = Event(EKind::Moved);
        ev.x = win.data1;
        ev.y = win.data2;
        break;
    case SDL_WINDOWEVENT_ENTER: ev = Event(EKind::Entered); break;
    case SDL_WINDOWEVENT_CLOSE: ev = Event(EKind::CloseAsked); break;
    default: return;
    }
    sink.OnEvent(hWnd, ev);
}

// Mesa's and Windows' software rasterisers, as their GL renderer strings name them.
constexpr const char* SOFTWARE_RASTERISERS[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer",
                                                "Basic Render Driver"};

// Without a GPU device node no driver can draw on a card, and asking OpenGL would load a
// software rasteriser only to find that out (about 0.4 s and 60 MB).
bool HasGpuDevice()
{
    for (const char* szNode : {"/dev/dri", "/dev/nvidia0", "/dev/dxg"}) {
        if (access(szNode, F_OK) == 0)
            return true;
    }
    return false;
}

bool DrawsOnProcessor(SDL_Renderer* pRenderer)
{
    SDL_RendererInfo info = {};
    if (SDL_GetRendererInfo(pRenderer, &info) != 0)
        return true;
    std::string_view strName = info.name ? info.name : "";
    std::string_view strGl;
    if (strName.substr(0, 6) == "opengl") {
        // The renderer's context is current right after it is made.
        using GetStringFn = const unsigned char* (*)(unsigned);
        auto pfnGetString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* szGl = pfnGetString ? pfnGetString(GL_RENDERER_STRING) : nullptr;
        if (szGl)
            strGl = reinterpret_cast<const char*>(szGl);
    }
    return Platform::IsSoftwareRenderer(strName, (info.flags & SDL_RENDERER_SOFTWARE) != 0, strGl);
}

// Xlib answers a lost connection by calling exit(), and the exit handlers after it would wait
// on the dead connection for ever (SDL blocks for a window's unmapping that never comes). The
// game ends here instead, at once: nothing can be shown any more.
int OnDisplayLost(void* /*pDisplay*/)
{
    static const char LOST[] = "Corvane: the connection to the X display was lost; the game ends\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, LOST, sizeof(LOST) - 1);
    _exit(Platform::EXIT_DISPLAY_LOST);
}

// SDL loads Xlib on its own; the handler goes to that same copy, found without loading it again.
// Xlib's handler is one for the process, over every connection SDL opens.
void EndOnLostDisplay()
{
    const char* szDriver = SDL_GetCurrentVideoDriver();
    if (!szDriver || std::strcmp(szDriver, "x11") != 0)
        return;
    void* pXlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandlerFn = IoErrorHandler (*)(IoErrorHandler);
    auto pfnSet = pXlib ? reinterpret_cast<SetIoErrorHandlerFn>(dlsym(pXlib, "XSetIOErrorHandler")) : nullptr;
    if (pfnSet)
        pfnSet(OnDisplayLost);
    else
        std::fprintf(stderr, "SDL video: Xlib not found; a lost display may leave the game hanging\n");
    if (pXlib)
        dlclose(pXlib);
}

SDL_Rect CentredRect(int w, int h, int ow, int oh)
{
    // A negative offset crops, matching the origin the game adds to mouse positions in full screen.
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

class CSdlBackend final : public Platform::IBackend {
public:
    explicit CSdlBackend(Platform::IEventSink& sink) : m_sink(sink) {}

    ~CSdlBackend() override
    {
        for (auto& [hWnd, native] : m_windows)
            FreeWindow(native);
        m_windows.clear();
        ClearColourCursor();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    CSdlBackend(const CSdlBackend&) = delete;
    CSdlBackend& operator=(const CSdlBackend&) = delete;

    const char* GetName() const override { return "sdl"; }

    bool CreateNativeWindow(HWND hWnd, const std::string& strTitleUtf8, const RECT& rcClient, bool bBordered) override
    {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (!bBordered)
            flags |= SDL_WINDOW_BORDERLESS;
        SNative native;
        native.rcClient = rcClient;
        native.bBordered = bBordered;
        native.pWindow = SDL_CreateWindow(strTitleUtf8.c_str(), rcClient.left, rcClient.top, Width(rcClient),
                                          Height(rcClient), flags);
        if (!native.pWindow) {
            std::fprintf(stderr, "CreateWindowEx: SDL_CreateWindow failed: %s\n", SDL_GetError());
            return false;
        }
        native.uId = SDL_GetWindowID(native.pWindow);
        DestroyNativeWindow(hWnd);
        m_windows[hWnd] = native;
        return true;
    }

    void DestroyNativeWindow(HWND hWnd) override
    {
        auto it = m_windows.find(hWnd);
        if (it == m_windows.end())
            return;
        FreeWindow(it->second);
        m_windows.erase(it);
    }

    void ShowNativeWindow(HWND hWnd, EShow eShow) override
    {
        SNative* p = Find(hWnd);
        if (!p)
            return;
        switch (eShow) {
        case EShow::Hide: SDL_HideWindow(p->pWindow); break;
        case EShow::Show: SDL_ShowWindow(p->pWindow); break;
        case EShow::Minimise:
            SDL_ShowWindow(p->pWindow);
            SDL_MinimizeWindow(p->pWindow);
            break;
        case EShow::Restore:
            SDL_ShowWindow(p->pWindow);
            SDL_RestoreWindow(p->pWindow);
            break;
        }
    }

    void PlaceNativeWindow(HWND hWnd, const RECT& rcClient, bool bBordered) override
    {
        SNative* p = Find(hWnd);
        if (!p)
            return;
        p->rcClient = rcClient;
        p->bBordered = bBordered;
        // Full screen, the window keeps the screen; the place is taken up when it leaves.
        if (p->eFull == EFull::No)
            Place(*p);
    }

    void SetAlwaysOnTop(HWND hWnd, bool bOnTop) override
    {
        if (SNative* p = Find(hWnd))
            SDL_SetWindowAlwaysOnTop(p->pWindow, bOnTop ? SDL_TRUE : SDL_FALSE);
    }

    void RaiseNativeWindow(HWND hWnd) override
    {
        if (SNative* p = Find(hWnd))
            SDL_RaiseWindow(p->pWindow);
    }

    // SDL places the client area where it is asked and the window manager frames it.
    bool FramesOutsideClient() const override { return true; }

    POINT GetDesktopSize() override
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
            return {mode.w, mode.h};
        return FALLBACK_DESKTOP;
    }

    void PumpEvents() override
    {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            const HWND hWnd = WindowOf(ev);
            // SDL makes the window's surface anew after a resize, perhaps where the old one
            // was: the next present writes all of it.
            if (ev.type == SDL_WINDOWEVENT && ev.window.event != SDL_WINDOWEVENT_MOVED) {
                if (SNative* p = Find(hWnd))
                    p->shown = SShown{};
            }
            Platform::TranslateSdlEvent(ev, hWnd, m_sink);
        }
    }

    bool WaitForEvent(int nTimeoutMs) override
    {
        SDL_WaitEventTimeout(nullptr, nTimeoutMs);
        return true;
    }

    void ShowCursor(bool bShow) override { SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE); }
    bool IsCursorShown() const override { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
    void CaptureMouse(bool bCapture) override { SDL_CaptureMouse(bCapture ? SDL_TRUE : SDL_FALSE); }

    bool SetColourCursor(const uint32_t* pArgb, int nWidth, int nHeight, int nHotX, int nHotY) override
    {
        SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pArgb), nWidth, nHeight, 32,
                                                                   nWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Cursor* pNew = pSurface ? SDL_CreateColorCursor(pSurface, nHotX, nHotY) : nullptr;
        if (pSurface)
            SDL_FreeSurface(pSurface);
        if (!pNew)
            return false;
        SDL_SetCursor(pNew);
        if (m_pCursor)
            SDL_FreeCursor(m_pCursor);
        m_pCursor = pNew;
        return true;
    }

    void ShowColourCursor() override
    {
        if (!m_pCursor)
            return;
        SDL_SetCursor(m_pCursor);
        SDL_ShowCursor(SDL_ENABLE);
    }

    void ClearColourCursor() override
    {
        if (!m_pCursor)
            return;
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(m_pCursor);
        m_pCursor = nullptr;
    }

    bool SetClipboardText(const std::string& strUtf8) override
    {
        return SDL_SetClipboardText(strUtf8.c_str()) == 0;
    }

    bool HasClipboardText() override { return SDL_HasClipboardText() == SDL_TRUE; }

    std::string GetClipboardText() override
    {
        std::string strText;
        if (char* szUtf8 = SDL_GetClipboardText()) {
            strText = szUtf8;
            SDL_free(szUtf8);
        }
        return strText;
    }

    int ShowMessageBox(HWND hWnd, const std::string& strTextUtf8, const std::string& strCaptionUtf8, bool bCancel,
                       bool bError) override
    {
        const SDL_MessageBoxButtonData buttons[2] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
        };
        SDL_MessageBoxData data = {};
        data.flags = bError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        const SNative* p = Find(hWnd);
        data.window = p ? p->pWindow : nullptr;
        data.title = strCaptionUtf8.c_str();
        data.message = strTextUtf8.c_str();
        data.numbuttons = bCancel ? 2 : 1;
        data.buttons = buttons;
        int nButton = IDOK;
        if (SDL_ShowMessageBox(&data, &nButton) != 0)
            return 0;
        // Closed without a button: the box's escape answer.
        return nButton < 0 ? (bCancel ? IDCANCEL : IDOK) : nButton;
    }

    bool InitRender(HWND hWnd, int nWidth, int nHeight) override
    {
        SNative* p = Find(hWnd);
        if (!p)
            return false;
        FreeRenderer(*p);
        SDL_Renderer* pRenderer = nullptr;
        const char* szDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (szDriver && *szDriver) {
            // The player named a renderer: it stands, where it draws on a graphics card.
            pRenderer = SDL_CreateRenderer(p->pWindow, -1, 0);
            p->bPlaced = false;
        } else if (HasGpuDevice()) {
            pRenderer = SDL_CreateRenderer(p->pWindow, -1, SDL_RENDERER_ACCELERATED);
            p->bPlaced = false;
        }
        // A renderer on the processor ends on the window's surface anyway: SDL's own copies
        // its texture there, a software rasteriser behind OpenGL costs several times the time
        // and memory. The rows go straight onto the surface instead, the same picture.
        if (pRenderer && DrawsOnProcessor(pRenderer)) {
            SDL_DestroyRenderer(pRenderer);
            pRenderer = nullptr;
        }
        // An OpenGL renderer re-creates the SDL window where it was first made: put it back.
        if (p->eFull == EFull::Covered)
            Cover(*p);
        else if (p->eFull == EFull::No)
            Place(*p);
        if (!pRenderer)
            return SDL_GetWindowSurface(p->pWindow) != nullptr;
        p->pRenderer = pRenderer;
        return MakeTexture(*p, nWidth, nHeight);
    }

    void EndRender(HWND hWnd) override
    {
        if (SNative* p = Find(hWnd))
            FreeRenderer(*p);
    }

    void SetFullScreen(HWND hWnd, bool bFullScreen) override
    {
        SNative* p = Find(hWnd);
        if (!p || bFullScreen == (p->eFull != EFull::No))
            return;
        p->shown = SShown{};
        if (bFullScreen) {
            if (Platform::FullScreenIsManaged(p->pWindow)) {
                p->eFull = EFull::Managed;
                SDL_SetWindowFullscreen(p->pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else {
                p->eFull = EFull::Covered;
                Cover(*p);
            }
            return;
        }
        if (p->eFull == EFull::Managed)
            SDL_SetWindowFullscreen(p->pWindow, 0);
        p->eFull = EFull::No;
        p->bPlaced = false;
        Place(*p);
    }

    void Present(HWND hWnd, const uint16_t* pPixels, int nPitch, int nWidth, int nHeight, const RECT* pChanged,
                 int nChanged) override
    {
        SNative* p = Find(hWnd);
        if (!p)
            return;
        const int nPitchBytes = nPitch * static_cast<int>(sizeof(uint16_t));
        if (p->pRenderer) {
            if ((p->nTextureW != nWidth || p->nTextureH != nHeight) && !MakeTexture(*p, nWidth, nHeight))
                return;
            if (p->bExpand) {
                // Written where the texture keeps its pixels: no copy of the picture in between.
                void* pOut = nullptr;
                int nOutPitch = 0;
                if (SDL_LockTexture(p->pTexture, nullptr, &pOut, &nOutPitch) != 0)
                    return;
                Platform::ExpandScreenRows(pPixels, nPitchBytes, pOut, nOutPitch, nWidth, nHeight, p->eLayout);
                SDL_UnlockTexture(p->pTexture);
            } else {
                SDL_UpdateTexture(p->pTexture, nullptr, pPixels, nPitchBytes);
            }
            int ow = nWidth, oh = nHeight;
            SDL_GetRendererOutputSize(p->pRenderer, &ow, &oh);
            const SDL_Rect dst = CentredRect(nWidth, nHeight, ow, oh);
            // Only the border round a picture smaller than the window needs its black: a
            // picture that covers it all writes every pixel the clear would.
            if (dst.x > 0 || dst.y > 0) {
                SDL_SetRenderDrawColor(p->pRenderer, 0, 0, 0, 255);
                SDL_RenderClear(p->pRenderer);
            }
            SDL_RenderCopy(p->pRenderer, p->pTexture, nullptr, &dst);
            SDL_RenderPresent(p->pRenderer);
            return;
        }
        SDL_Surface* pScreen = SDL_GetWindowSurface(p->pWindow);
        if (!pScreen)
            return;
        SDL_Rect dst = CentredRect(nWidth, nHeight, pScreen->w, pScreen->h);
        Platform::EScreenLayout eLayout = Platform::EScreenLayout::Xrgb;
        if (LayoutOf(pScreen->format->format, eLayout) && !SDL_MUSTLOCK(pScreen)) {
            // Straight onto the window's own pixels, cropped to them as SDL's blit would crop.
            const int l = std::max(dst.x, 0), t = std::max(dst.y, 0);
            const int r = std::min(dst.x + nWidth, pScreen->w), b = std::min(dst.y + nHeight, pScreen->h);
            // The surface keeps what it was last given: while it stays the same surface, with
            // the picture in the same place, only the areas that changed are written.
            const SShown shown{pScreen, pScreen->pixels, pScreen->w, pScreen->h, pScreen->pitch, l, t, r, b};
            const bool bKept = p->shown == shown;
            if (!bKept) {
                p->shown = shown;
                if (dst.x > 0 || dst.y > 0)
                    SDL_FillRect(pScreen, nullptr, SDL_MapRGB(pScreen->format, 0, 0, 0));
            }
            if (l < r && t < b) {
                const uint16_t* pFrom = pPixels + static_cast<ptrdiff_t>(t - dst.y) * nPitch + (l - dst.x);
                auto* pTo = static_cast<unsigned char*>(pScreen->pixels) + static_cast<ptrdiff_t>(t) * pScreen->pitch
                    + static_cast<ptrdiff_t>(l) * 4;
                if (bKept && pChanged) {
                    // The areas are the picture's: moved to where the window's part of it starts,
                    // and cut to that part as they are widened.
                    const LONG ox = l - dst.x, oy = t - dst.y;
                    p->changed.clear();
                    for (int i = 0; i < nChanged; ++i) {
                        const RECT& rc = pChanged[i];
                        p->changed.push_back(RECT{rc.left - ox, rc.top - oy, rc.right - ox, rc.bottom - oy});
                    }
                    Platform::ExpandScreenRects(pFrom, nPitchBytes, pTo, pScreen->pitch, r - l, b - t,
                                                p->changed.data(), nChanged, eLayout);
                } else {
                    Platform::ExpandScreenRows(pFrom, nPitchBytes, pTo, pScreen->pitch, r - l, b - t, eLayout);
                }
            }
        } else {
            p->shown = SShown{};
            if (dst.x > 0 || dst.y > 0)
                SDL_FillRect(pScreen, nullptr, SDL_MapRGB(pScreen->format, 0, 0, 0));
            SDL_Surface* pSource = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(pPixels), nWidth, nHeight,
                                                                      16, nPitchBytes, SDL_PIXELFORMAT_RGB565);
            if (!pSource)
                return;
            SDL_BlitSurface(pSource, nullptr, pScreen, &dst);
            SDL_FreeSurface(pSource);
        }
        SDL_UpdateWindowSurface(p->pWindow);
    }

private:
    // Full screen as the window manager keeps it, or as the backend made it with none to ask.
    enum class EFull { No, Managed, Covered };

    // Where a picture was last written onto a window's surface: a surface SDL made anew, or
    // the picture placed elsewhere on it, starts again from the whole picture.
    struct SShown {
        const SDL_Surface* pSurface = nullptr;
        const void* pPixels = nullptr;
        int w = 0, h = 0, nPitch = 0;
        int l = 0, t = 0, r = 0, b = 0;
        bool operator==(const SShown&) const = default;
    };

    struct SNative {
        SDL_Window* pWindow = nullptr;
        Uint32 uId = 0;
        RECT rcClient = {0, 0, 0, 0};
        bool bBordered = true;
        bool bPlaced = true;  // false: SDL's idea of the window may differ from rcClient
        EFull eFull = EFull::No;
        SDL_Renderer* pRenderer = nullptr;
        SDL_Texture* pTexture = nullptr;
        int nTextureW = 0;
        int nTextureH = 0;
        bool bExpand = false;  // the texture is 32-bit, in eLayout: the rows are widened into it
        Platform::EScreenLayout eLayout = Platform::EScreenLayout::Xrgb;
        SShown shown;
        std::vector<RECT> changed;  // kept for its room: a present asks for no memory
    };

    static int Width(const RECT& rc) { return std::max<int>(rc.right - rc.left, 1); }
    static int Height(const RECT& rc) { return std::max<int>(rc.bottom - rc.top, 1); }

    SNative* Find(HWND hWnd)
    {
        auto it = m_windows.find(hWnd);
        return it == m_windows.end() ? nullptr : &it->second;
    }

    HWND WindowOf(const SDL_Event& ev) const
    {
        Uint32 uId = 0;
        switch (ev.type) {
        case SDL_WINDOWEVENT: uId = ev.window.windowID; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: uId = ev.key.windowID; break;
        case SDL_TEXTINPUT: uId = ev.text.windowID; break;
        case SDL_TEXTEDITING: uId = ev.edit.windowID; break;
        case SDL_MOUSEMOTION: uId = ev.motion.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: uId = ev.button.windowID; break;
        case SDL_MOUSEWHEEL: uId = ev.wheel.windowID; break;
        default: break;
        }
        for (const auto& [hWnd, native] : m_windows) {
            if (uId && native.uId == uId)
                return hWnd;
        }
        return nullptr;
    }

    // SDL waits for the window manager on every move or resize, so only changes are asked for.
    static void Place(SNative& native)
    {
        SDL_Window* pWin = native.pWindow;
        const SDL_bool bBordered = native.bBordered ? SDL_TRUE : SDL_FALSE;
        if (((SDL_GetWindowFlags(pWin) & SDL_WINDOW_BORDERLESS) == 0) != native.bBordered)
            SDL_SetWindowBordered(pWin, bBordered);
        int w = 0, h = 0, x = 0, y = 0;
        SDL_GetWindowSize(pWin, &w, &h);
        if (w != Width(native.rcClient) || h != Height(native.rcClient))
            SDL_SetWindowSize(pWin, Width(native.rcClient), Height(native.rcClient));
        SDL_GetWindowPosition(pWin, &x, &y);
        if (!native.bPlaced || x != native.rcClient.left || y != native.rcClient.top)
            SDL_SetWindowPosition(pWin, native.rcClient.left, native.rcClient.top);
        native.bPlaced = true;
    }

    // With no window manager, full screen is a window without a frame over the whole screen;
    // SDL is never told, so that it keeps drawing and placing it as the window it is.
    static void Cover(SNative& native)
    {
        SDL_Window* pWin = native.pWindow;
        // The first screen, the one GetSystemMetrics measures and the game centres on.
        SDL_Rect rcScreen = {0, 0, 0, 0};
        if (SDL_GetDisplayBounds(0, &rcScreen) != 0)
            rcScreen = {0, 0, FALLBACK_DESKTOP.x, FALLBACK_DESKTOP.y};
        if ((SDL_GetWindowFlags(pWin) & SDL_WINDOW_BORDERLESS) == 0)
            SDL_SetWindowBordered(pWin, SDL_FALSE);
        SDL_SetWindowSize(pWin, rcScreen.w, rcScreen.h);
        SDL_SetWindowPosition(pWin, rcScreen.x, rcScreen.y);
        SDL_RaiseWindow(pWin);
    }

    // The 32-bit formats the screen's rows widen into; alpha, where a format has it, is opaque.
    static bool LayoutOf(Uint32 uFormat, Platform::EScreenLayout& eLayout)
    {
        switch (uFormat) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ARGB8888: eLayout = Platform::EScreenLayout::Xrgb; return true;
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888: eLayout = Platform::EScreenLayout::Xbgr; return true;
        default: return false;
        }
    }

    // The window's own format where the renderer takes it, so a renderer on the processor copies
    // the texture's rows as they are; else another 32-bit one it takes; else RGB565 for SDL to
    // convert.
    static Uint32 TextureFormat(const SNative& native)
    {
        SDL_RendererInfo info = {};
        if (SDL_GetRendererInfo(native.pRenderer, &info) != 0)
            return SDL_PIXELFORMAT_RGB565;
        const Uint32 uWindow = SDL_GetWindowPixelFormat(native.pWindow);
        Platform::EScreenLayout eLayout = Platform::EScreenLayout::Xrgb;
        Uint32 uOther = SDL_PIXELFORMAT_RGB565;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            const Uint32 uFormat = info.texture_formats[i];
            if (!LayoutOf(uFormat, eLayout))
                continue;
            if (uFormat == uWindow)
                return uFormat;
            if (uOther == SDL_PIXELFORMAT_RGB565)
                uOther = uFormat;
        }
        return uOther;
    }

    static bool MakeTexture(SNative& native, int nWidth, int nHeight)
    {
        if (native.pTexture)
            SDL_DestroyTexture(native.pTexture);
        const Uint32 uFormat = TextureFormat(native);
        native.pTexture = SDL_CreateTexture(native.pRenderer, uFormat, SDL_TEXTUREACCESS_STREAMING, nWidth, nHeight);
        native.bExpand = native.pTexture && LayoutOf(uFormat, native.eLayout);
        // The screen is opaque: its alpha, where the format has one, is never blended.
        if (native.pTexture)
            SDL_SetTextureBlendMode(native.pTexture, SDL_BLENDMODE_NONE);
        native.nTextureW = native.pTexture ? nWidth : 0;
        native.nTextureH = native.pTexture ? nHeight : 0;
        return native.pTexture != nullptr;
    }

    static void FreeRenderer(SNative& native)
    {
        native.shown = SShown{};
        if (native.pTexture)
            SDL_DestroyTexture(native.pTexture);
        if (native.pRenderer)
            SDL_DestroyRenderer(native.pRenderer);
        native.pTexture = nullptr;
        native.pRenderer = nullptr;
        native.nTextureW = native.nTextureH = 0;
        native.bExpand = false;
    }

    static void FreeWindow(SNative& native)
    {
        FreeRenderer(native);
        SDL_DestroyWindow(native.pWindow);
        native.pWindow = nullptr;
    }

    Platform::IEventSink& m_sink;
    std::unordered_map<HWND, SNative> m_windows;
    SDL_Cursor* m_pCursor = nullptr;
};

}  // namespace

namespace Platform {

std::unique_ptr<IBackend> NewSdlBackend(IEventSink& sink)
{
    // Quit signals are the platform layer's to turn into WM_QUIT; the close box is ours to
    // report; and the picture goes through the renderer chosen here, never one SDL makes for
    // the window's surface on its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video unavailable (%s); running headless\n", SDL_GetError());
        return nullptr;
    }
    EndOnLostDisplay();
    return std::make_unique<CSdlBackend>(sink);
}

void TranslateSdlEvent(const SDL_Event& ev, HWND hWnd, IEventSink& sink)
{
    SEvent out;
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        out = Event(EKind::Motion);
        out.x = ev.motion.x;
        out.y = ev.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out = Event(EKind::Button);
        switch (ev.button.button) {
        case SDL_BUTTON_LEFT: out.nVirtKey = VK_LBUTTON; break;
        case SDL_BUTTON_RIGHT: out.nVirtKey = VK_RBUTTON; break;
        case SDL_BUTTON_MIDDLE: out.nVirtKey = VK_MBUTTON; break;
        default: return;
        }
        out.bDown = ev.type == SDL_MOUSEBUTTONDOWN;
        out.x = ev.button.x;
        out.y = ev.button.y;
        break;
    case SDL_MOUSEWHEEL:
        out = Event(EKind::Wheel);
        out.nWheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (out.nWheel == 0)
            return;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out = Event(EKind::Key);
        out.nVirtKey = MapKey(ev.key.keysym.sym);
        if (!out.nVirtKey)
            return;
        out.bDown = ev.type == SDL_KEYDOWN;
        out.bRepeat = ev.key.repeat != 0;
        break;
    case SDL_TEXTEDITING:
        out = Event(EKind::Composition);
        out.text = std::string_view(ev.edit.text, strnlen(ev.edit.text, sizeof(ev.edit.text)));
        break;
    case SDL_TEXTINPUT:
        out = Event(EKind::Text);
        out.text = std::string_view(ev.text.text, strnlen(ev.text.text, sizeof(ev.text.text)));
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(ev.window, hWnd, sink);
        return;
    case SDL_QUIT:
        // The system asks the game to end (a session closing, say): the player is asked as
        // for the close box. Signals never come this way.
        out = Event(EKind::CloseAsked);
        break;
    default:
        return;
    }
    sink.OnEvent(hWnd, out);
}

bool IsSoftwareRenderer(std::string_view strName, bool bSoftwareFlag, std::string_view strGlRenderer)
{
    if (bSoftwareFlag || strName == "software")
        return true;
    for (const char* szRasteriser : SOFTWARE_RASTERISERS) {
        if (strGlRenderer.find(szRasteriser) != std::string_view::npos)
            return true;
    }
    return false;
}

}  // namespace Platform
