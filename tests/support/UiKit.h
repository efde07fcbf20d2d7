// The driver of every interface test: a headless engine with a canvas, a manual clock and a
// UI time axis, the UI pack as files in memory, and a desktop over them. Input goes in as
// window messages, packed as the platform packs them, through the desktop's message entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/ManualClock.h"
#include "tools/MemFileSystem.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"

namespace test {

class UiTest : public CanvasTest {
protected:
    // Call under ASSERT_NO_FATAL_FAILURE.
    void StartUi(int nWidth = 320, int nHeight = 200)
    {
        ASSERT_NO_FATAL_FAILURE(StartCanvas(nWidth, nHeight));
        g_pFileSystem[FS_UI] = &m_fs;
        m_pAxis = m_pEngine->CreateTimeAxis();
        ASSERT_NE(m_pAxis, nullptr);
        // An axis starts counting at its first check.
        m_pAxis->OnCheck();
        ASSERT_EQ(XDesktop::Current(), nullptr);
        m_pDesktop = XDesktop::Get();
        m_pDesktop->SetCanvas(m_pCanvas);
        m_pDesktop->SetTimeAxis(m_pAxis);
        m_pDesktop->SetScreenSize(nWidth, nHeight);
    }
    // The desktop and the caches go before the engine that made their pictures.
    void StopUi()
    {
        if (XDesktop::Current())
            XDesktop::Current()->Destroy();
        m_pDesktop = nullptr;
        CImageLoader::Destroy();
        CImageLoaderEx::Destroy();
        XFontCreate::Destroy();
        // What a test handed the window system dies with the test.
        SetUIServices(nullptr, nullptr, nullptr, nullptr);
        for (int nKey : {VK_SHIFT, VK_CONTROL, VK_MENU})
            Platform::SetKeyDown(nKey, false);
        StopCanvas();
    }

    // A solid 24-bit picture in the UI pack.
    void AddPicture(const std::string& strName, int nWidth, int nHeight, uint16_t wColor)
    {
        std::vector<uint16_t> pixels(static_cast<size_t>(nWidth) * nHeight, wColor);
        m_fs.Add(strName, kx::WriteBmp24(pixels.data(), nWidth, nHeight, nWidth));
    }

    // Runs the UI timers for that much clock time, one check per 25 ms frame.
    void Tick(uint32_t uMs)
    {
        for (uint32_t uDone = 0; uDone < uMs;) {
            const uint32_t uStep = uMs - uDone < 25 ? uMs - uDone : 25;
            m_clock.Advance(uStep);
            m_pAxis->OnCheck();
            uDone += uStep;
        }
    }

    // Signed 16-bit words, as Windows packs client positions.
    static LPARAM Pos(int x, int y)
    {
        return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                   static_cast<uint16_t>(x));
    }
    // Held modifiers for the next messages: MOD_SHIFT, MOD_CTRL, MOD_ALT.
    void HoldMods(int nMods)
    {
        Platform::SetKeyDown(VK_SHIFT, (nMods & MOD_SHIFT) != 0);
        Platform::SetKeyDown(VK_CONTROL, (nMods & MOD_CTRL) != 0);
        Platform::SetKeyDown(VK_MENU, (nMods & MOD_ALT) != 0);
        m_nMods = nMods;
    }
    WPARAM MouseFlags(int nButtons) const
    {
        WPARAM w = 0;
        if (nButtons & MOUSE_LEFT)
            w |= MK_LBUTTON;
        if (nButtons & MOUSE_RIGHT)
            w |= MK_RBUTTON;
        if (nButtons & MOUSE_MIDDLE)
            w |= MK_MBUTTON;
        if (m_nMods & MOD_SHIFT)
            w |= MK_SHIFT;
        if (m_nMods & MOD_CTRL)
            w |= MK_CONTROL;
        return w;
    }

    int Send(UINT uMsg, WPARAM wParam, LPARAM lParam) { return m_pDesktop->OnMessage(uMsg, wParam, lParam); }
    int Move(int x, int y, int nButtons = 0) { return Send(WM_MOUSEMOVE, MouseFlags(nButtons), Pos(x, y)); }
    int LDown(int x, int y) { return Send(WM_LBUTTONDOWN, MouseFlags(MOUSE_LEFT), Pos(x, y)); }
    int LUp(int x, int y) { return Send(WM_LBUTTONUP, MouseFlags(0), Pos(x, y)); }
    int RDown(int x, int y) { return Send(WM_RBUTTONDOWN, MouseFlags(MOUSE_RIGHT), Pos(x, y)); }
    int RUp(int x, int y) { return Send(WM_RBUTTONUP, MouseFlags(0), Pos(x, y)); }
    // Moves there first, as a real mouse would, then presses and releases the left button.
    int Click(int x, int y)
    {
        Move(x, y);
        LDown(x, y);
        return LUp(x, y);
    }
    int Wheel(int nNotches, int x, int y)
    {
        const auto wDelta = static_cast<uint16_t>(static_cast<int16_t>(nNotches * WHEEL_DELTA));
        return Send(WM_MOUSEWHEEL, (static_cast<WPARAM>(wDelta) << 16) | MouseFlags(0), Pos(x, y));
    }
    int KeyDown(int nKey) { return Send(WM_KEYDOWN, static_cast<WPARAM>(nKey), 0); }
    int KeyUp(int nKey) { return Send(WM_KEYUP, static_cast<WPARAM>(nKey), 0); }
    int Char(int nChar) { return Send(WM_CHAR, static_cast<WPARAM>(nChar), 0); }
    int Paint() { return Send(WM_PAINT, 0, 0); }

    ManualClock m_clock;
    tools::MemFileSystem m_fs;
    ITimeAxis* m_pAxis = nullptr;
    XDesktop* m_pDesktop = nullptr;
    int m_nMods = 0;
};

}  // namespace test
