/*
 * Gives a test a bitmap-backed canvas whose pixels it can read back; both objects come from
 * g_pCanvasMgr, so StartCanvas brings the engine up before UseCanvas makes them.
 */
#include "tests/support/CanvasTest.h"

#include "common/EngineGlobals.h"

namespace test {

void CanvasTest::StartCanvas(int nWidth, int nHeight, uint16_t wBack)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine());
    ASSERT_NO_FATAL_FAILURE(UseCanvas(nWidth, nHeight, wBack));
}

void CanvasTest::UseCanvas(int nWidth, int nHeight, uint16_t wBack)
{
    // A repeat call at another size frees the previous pair here; on the first call both pointers
    // are null and nothing is released.
    ReleaseCanvas();
    m_nCanvasW = nWidth;
    m_nCanvasH = nHeight;
    m_wBack = wBack;
    m_pCanvas = g_pCanvasMgr->CreateICanvas();
    m_pTarget = g_pCanvasMgr->CreateIBitmap();
    ASSERT_NE(m_pCanvas, nullptr);
    ASSERT_NE(m_pTarget, nullptr);
    ASSERT_TRUE(m_pTarget->Create(nWidth, nHeight));
    m_pCanvas->SetTarget(m_pTarget);
    ClearCanvas();
}

void CanvasTest::ReleaseCanvas()
{
    if (m_pCanvas)
        m_pCanvas->Release();
    if (m_pTarget)
        m_pTarget->Release();
    // Nulling lets StopCanvas follow an earlier ReleaseCanvas without releasing twice.
    m_pCanvas = nullptr;
    m_pTarget = nullptr;
}

void CanvasTest::StopCanvas()
{
    ReleaseCanvas();
    StopEngine();
}

bool CanvasTest::CanvasUntouched()
{
    for (int y = 0; y < m_nCanvasH; ++y)
        for (int x = 0; x < m_nCanvasW; ++x)
            if (Pixel(x, y) != m_wBack)
                return false;
    return true;
}

}  // namespace test
