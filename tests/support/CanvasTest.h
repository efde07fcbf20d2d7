// The start of a test that draws and reads the pixels back: the engine of EngineTest and a
// canvas over a bitmap of its own, filled with BACK.
#pragma once
#include <cstdint>

#include "engine/Canvas.h"
#include "tests/support/EngineTest.h"

namespace test {

constexpr uint16_t BACK = 0x0000;

class CanvasTest : public EngineTest {
protected:
    // Call under ASSERT_NO_FATAL_FAILURE: the engine, then the canvas.
    void StartCanvas(int nWidth, int nHeight, uint16_t wBack = BACK);
    // Releases the canvas, then the engine.
    void StopCanvas();
    // Makes the canvas, or makes it again at another size, filled with wBack; the engine is up.
    void UseCanvas(int nWidth, int nHeight, uint16_t wBack = BACK);
    void ReleaseCanvas();

    void ClearCanvas() { m_pCanvas->Fill(m_wBack, nullptr); }
    uint16_t Pixel(int x, int y) { return m_pCanvas->GetPixel(x, y); }
    // True while every pixel is still the back colour.
    bool CanvasUntouched();

    ICanvas* m_pCanvas = nullptr;
    IBitmap* m_pTarget = nullptr;

private:
    int m_nCanvasW = 0;
    int m_nCanvasH = 0;
    uint16_t m_wBack = BACK;
};

}  // namespace test
