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
    // Call under ASSERT_NO_FATAL_FAILURE.
    void StartCanvas(int nWidth, int nHeight);
    // Releases the canvas, then the engine.
    void StopCanvas();

    void ClearCanvas() { m_pCanvas->Fill(BACK, nullptr); }
    uint16_t Pixel(int x, int y) { return m_pCanvas->GetPixel(x, y); }
    // True while every pixel is still BACK.
    bool CanvasUntouched();

    ICanvas* m_pCanvas = nullptr;
    IBitmap* m_pTarget = nullptr;

private:
    int m_nCanvasW = 0;
    int m_nCanvasH = 0;
};

}  // namespace test
