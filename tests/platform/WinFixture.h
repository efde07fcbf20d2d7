// A headless window system with one registered class whose window procedure records every
// message it is handed, and a reader of what the queue holds.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace test {

struct SeenMsg {
    HWND hWnd;
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
};

class HeadlessWinTest : public ::testing::Test {
protected:
    static inline std::vector<SeenMsg> s_seen;

    static LRESULT RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        s_seen.push_back({hWnd, uMsg, wParam, lParam});
        return DefWindowProc(hWnd, uMsg, wParam, lParam);
    }

    void SetUp() override
    {
        Platform::SetHeadless(true);
        Platform::Reset();
        s_seen.clear();
        WNDCLASSEX wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "Kx01";
        ASSERT_TRUE(RegisterClassEx(&wc));
    }

    void TearDown() override { Platform::Reset(); }

    HWND Create(DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU)
    {
        return CreateWindowEx(0, "Kx01", "Corvane", dwStyle, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }

    std::vector<UINT> SeenMessages() const
    {
        std::vector<UINT> v;
        for (const SeenMsg& m : s_seen)
            v.push_back(m.uMsg);
        return v;
    }
};

// Everything the queue holds now, in order (WM_QUIT last, if posted).
inline std::vector<MSG> TakeQueued()
{
    std::vector<MSG> out;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        out.push_back(msg);
    return out;
}

}  // namespace test
