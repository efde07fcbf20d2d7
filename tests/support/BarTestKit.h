// The start of the bar and list tests: the UI driver with one window filling the screen, the
// controls put into it, pictures made in memory, and window-script nodes from text.
#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kxengine/ResScript.h"
#include "tests/support/FixedFont.h"
#include "tests/support/UiKit.h"
#include "ui/MainWnd.h"

namespace test {

// A pixel of a patterned strip names where it came from: frame, source column, source row.
inline uint16_t StripPixel(int nFrame, int sx, int sy)
{
    return static_cast<uint16_t>((nFrame << 10) | (sx << 5) | sy);
}
inline int FrameOf(uint16_t w)
{
    return w >> 10;
}
inline int ColumnOf(uint16_t w)
{
    return (w >> 5) & 31;
}
inline int RowOf(uint16_t w)
{
    return w & 31;
}

class BarTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 240));
        m_pWnd = new XMainWnd;
        m_pWnd->SetRect(RECT{0, 0, 320, 240});
        m_pWnd->AttachToDesktop();
    }
    void TearDown() override
    {
        m_pDesktop->SetScrollBarImage(nullptr);
        m_pDesktop->SetDefaultFont(nullptr);
        // The controls go before the pictures they draw.
        m_pDesktop->Destroy();
        for (IBitmap* pImage : m_pictures)
            pImage->Release();
        StopUi();
        m_scripts.clear();
    }

    // The control inside the window (or pParent), at rc.
    template <class T>
    T* Put(T* pCtrl, RECT rc, XControlBase* pParent = nullptr)
    {
        (pParent ? pParent : m_pWnd)->AddChild(pCtrl);
        pCtrl->SetRect(rc);
        return pCtrl;
    }

    // A picture of the engine's, coloured pixel by pixel, released when the test ends.
    IBitmap* Picture(int w, int h, const std::function<uint16_t(int, int)>& colour)
    {
        IBitmap* pImage = g_pCanvasMgr->CreateIBitmap();
        EXPECT_TRUE(pImage->Create(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pImage->SetPixel(x, y, colour(x, y), 0, 255);
        m_pictures.push_back(pImage);
        return pImage;
    }
    // A scroll-bar strip of 18 frames of nSize x nSize, each pixel naming its frame and place.
    IBitmap* Strip(int nSize = 20)
    {
        return Picture(18 * nSize, nSize, [nSize](int x, int y) { return StripPixel(x / nSize, x % nSize, y); });
    }

    // The script's first top-level node; the script lives until the test ends.
    IResNode* Node(const std::string& strText)
    {
        m_scripts.emplace_back(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        EXPECT_NE(m_scripts.back(), nullptr) << strText;
        if (!m_scripts.back())
            return nullptr;
        IResNode* pRoot = m_scripts.back()->GetRoot();
        return pRoot->GetChildCount() > 0 ? pRoot->GetChild(0) : nullptr;
    }

    XMainWnd* m_pWnd = nullptr;
    std::vector<std::unique_ptr<kx::CResScript>> m_scripts;
    std::vector<IBitmap*> m_pictures;
};

}  // namespace test
