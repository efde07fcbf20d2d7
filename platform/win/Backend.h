// The one seam between the Windows subset and the system under it: native windows, events,
// cursor, clipboard, message boxes and the presented picture. One backend is chosen at start,
// SDL or null (no display, CORVANE_HEADLESS=1, or a test's choice), and everything above asks
// it, never which one runs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/WinTypes.h"

namespace Platform {

// One thing the system says happened to a window, in Windows key codes but before any
// Windows meaning is given to it.
struct SEvent {
    enum class EKind {
        Key,          // nVirtKey (left and right Shift, Ctrl and Alt told apart), bDown, bRepeat
        Button,       // nVirtKey VK_LBUTTON, VK_RBUTTON or VK_MBUTTON, bDown, x, y
        Motion,       // x, y
        Wheel,        // nWheel notches, away from the player positive
        Text,         // committed text, UTF-8
        Composition,  // the input method's composition text, UTF-8; empty once it ends
        FocusGained,
        FocusLost,
        Minimised,
        Restored,  // also maximised: no longer an icon
        Moved,     // x, y: the client area's new origin on the screen
        Entered,   // the mouse came over the window
        CloseAsked,
    };
    EKind eKind = EKind::Key;
    int nVirtKey = 0;
    bool bDown = false;
    bool bRepeat = false;
    int x = 0;  // client coordinates, signed: a captured mouse may leave the window
    int y = 0;
    int nWheel = 0;
    std::string_view text;
};

// Where a backend reports events: the window system gives them their Windows meaning (key,
// cursor and focus state, messages in the queue). A null window means the main window.
class IEventSink {
public:
    virtual void OnEvent(HWND hWnd, const SEvent& ev) = 0;

protected:
    ~IEventSink() = default;
};

class IBackend {
public:
    enum class EShow { Hide, Show, Minimise, Restore };

    virtual ~IBackend() = default;
    // "sdl" or "null", for logs and tests.
    virtual const char* GetName() const = 0;

    // A native window for a window record, placed by its client rectangle on the screen.
    // The null backend keeps none and always succeeds.
    virtual bool CreateNativeWindow(HWND hWnd, const std::string& strTitleUtf8, const RECT& rcClient,
                                    bool bBordered) = 0;
    virtual void DestroyNativeWindow(HWND hWnd) = 0;
    virtual void ShowNativeWindow(HWND hWnd, EShow eShow) = 0;
    virtual void PlaceNativeWindow(HWND hWnd, const RECT& rcClient, bool bBordered) = 0;
    virtual void SetAlwaysOnTop(HWND hWnd, bool bOnTop) = 0;
    virtual void RaiseNativeWindow(HWND hWnd) = 0;
    virtual POINT GetDesktopSize() = 0;
    // Whether the system draws the frames itself, outside the client area a native window is
    // given (a window manager's): then the layer's windows are all client area, so centring
    // one centres what the player sees. Otherwise they have the classic theme's frames.
    virtual bool FramesOutsideClient() const = 0;

    // Hands every waiting system event to the sink.
    virtual void PumpEvents() = 0;
    // Sleeps until an event may be waiting or nTimeoutMs pass. False when nothing but a quit
    // signal can ever arrive, so that waiting for input would wait for ever.
    virtual bool WaitForEvent(int nTimeoutMs) = 0;

    // The system cursor over the game's windows, and the mouse held to a window.
    virtual void ShowCursor(bool bShow) = 0;
    virtual bool IsCursorShown() const = 0;
    virtual void CaptureMouse(bool bCapture) = 0;
    // A colour cursor from 0xAARRGGBB pixels, made current and shown; false if none could be made.
    virtual bool SetColourCursor(const uint32_t* pArgb, int nWidth, int nHeight, int nHotX, int nHotY) = 0;
    // Shows the colour cursor again (after the system cursor was hidden over the window).
    virtual void ShowColourCursor() = 0;
    // Back to the system's arrow; the colour cursor is freed.
    virtual void ClearColourCursor() = 0;

    // The system clipboard, UTF-8.
    virtual bool SetClipboardText(const std::string& strUtf8) = 0;
    virtual bool HasClipboardText() = 0;
    virtual std::string GetClipboardText() = 0;

    // A modal box with OK (and Cancel): IDOK or IDCANCEL, or 0 when none can be shown.
    virtual int ShowMessageBox(HWND hWnd, const std::string& strTextUtf8, const std::string& strCaptionUtf8,
                               bool bCancel, bool bError) = 0;

    // Presenting: set up for a window's picture of nWidth x nHeight (false when nothing can be
    // shown there), leave it, switch full screen, and show one RGB565 frame 1:1, centred in the
    // window (nPitch in pixels). pChanged, when not null, lists the only areas of the picture
    // that may differ from the one last presented to the window.
    virtual bool InitRender(HWND hWnd, int nWidth, int nHeight) = 0;
    virtual void EndRender(HWND hWnd) = 0;
    virtual void SetFullScreen(HWND hWnd, bool bFullScreen) = 0;
    virtual void Present(HWND hWnd, const uint16_t* pPixels, int nPitch, int nWidth, int nHeight,
                         const RECT* pChanged, int nChanged) = 0;
};

// The backend of this run, chosen on first use.
IBackend& Backend();

}  // namespace Platform
