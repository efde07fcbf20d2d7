// The null backend: windows are only their records, presenting shows nothing, and the only
// event that can come is a quit signal.
#include "platform/win/NullBackend.h"

#include <poll.h>

#include "platform/win/QuitSignal.h"

namespace {

// What the full-screen switch is told the screen measures.
constexpr POINT NULL_DESKTOP = {1920, 1080};

// Keeps just the cursor flag and the clipboard text; the other calls ignore their arguments and
// give fixed answers.
class CNullBackend final : public Platform::IBackend {
public:
    const char* GetName() const override { return "null"; }

    bool CreateNativeWindow(HWND, const std::string&, const RECT&, bool) override { return true; }
    void DestroyNativeWindow(HWND) override {}
    void ShowNativeWindow(HWND, EShow) override {}
    void PlaceNativeWindow(HWND, const RECT&, bool) override {}
    void SetAlwaysOnTop(HWND, bool) override {}
    void RaiseNativeWindow(HWND) override {}
    POINT GetDesktopSize() override { return NULL_DESKTOP; }
    bool FramesOutsideClient() const override { return false; }

    void PumpEvents() override {}
    bool WaitForEvent(int nTimeoutMs) override
    {
        // Without a signal descriptor the count is 0, so poll watches nothing and is a plain sleep
        // of nTimeoutMs.
        pollfd fd = {Platform::Internal::QuitSignalFd(), POLLIN, 0};
        poll(&fd, fd.fd >= 0 ? 1 : 0, nTimeoutMs);
        // False even when the signal ended the wait: GetMessage then returns -1 after one 100 ms
        // wait instead of looping, while MsgWaitForMultipleObjects ignores the answer and fills
        // the queue again, which takes up the signal.
        return false;
    }

    void ShowCursor(bool bShow) override { m_bCursorShown = bShow; }
    bool IsCursorShown() const override { return m_bCursorShown; }
    void CaptureMouse(bool) override {}
    bool SetColourCursor(const uint32_t*, int, int, int, int) override { return true; }
    void ShowColourCursor() override { m_bCursorShown = true; }
    void ClearColourCursor() override {}

    bool SetClipboardText(const std::string& strUtf8) override
    {
        m_strClipboard = strUtf8;
        return true;
    }
    // Setting an empty text therefore counts as having none.
    bool HasClipboardText() override { return !m_strClipboard.empty(); }
    std::string GetClipboardText() override { return m_strClipboard; }

    // 0 means no box was shown, so MessageBox prints the text to stderr and returns the set
    // answer.
    int ShowMessageBox(HWND, const std::string&, const std::string&, bool, bool) override { return 0; }

    bool InitRender(HWND, int, int) override { return false; }
    void EndRender(HWND) override {}
    void SetFullScreen(HWND, bool) override {}
    void Present(HWND, const uint16_t*, int, int, int, const RECT*, int) override {}

private:
    // Holds until the first SetCursor or ShowCursor call works visibility out from the cursor and
    // the show count.
    bool m_bCursorShown = true;
    std::string m_strClipboard;
};

}  // namespace

namespace Platform {

std::unique_ptr<IBackend> NewNullBackend()
{
    return std::make_unique<CNullBackend>();
}

}  // namespace Platform
