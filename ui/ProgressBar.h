// A bar filled in proportion to a position: a frame of three pieces (the background picture's
// 10-pixel ends and its middle repeated), the bar picture likewise, and optionally "pos/max".
#pragma once
#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XProgressBar : public XControlBase {
public:
    // The width of each end piece of the frame and the bar pictures.
    static constexpr int END_PIECE = 10;

    XProgressBar() = default;

    // A disabled bar lets the mouse through.
    int IsTransparentAt(int x, int y) override;
    XCtrlType GetType() override { return XCtrlType::ProgressBar; }
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

    // A position above the new maximum comes down to it. Neither setter redraws.
    void SetMax(int nMax);
    void SetPos(int nPos);
    int GetMax() const { return m_nMax; }
    int GetPos() const { return m_nPos; }
    void SetBarDrawText(int bDraw) { m_bDrawText = bDraw; }
    void SetBarImage(IBitmap* pImage) { m_pBarImage = pImage; }
    IBitmap* GetBarImage() const { return m_pBarImage; }
    // Free space before and after the bar.
    void SetBarOffset(int nLeft, int nRight);
    int GetLeftInset() const { return m_nLeftInset; }
    int GetRightInset() const { return m_nRightInset; }
    void SetBarStyle(int nStyle) { m_nBarStyle = nStyle; }

protected:
    ~XProgressBar() override = default;

    void DrawFrame(ICanvas* pCanvas, int nFlags);
    void DrawBar(ICanvas* pCanvas, int nFlags);

    int m_nBarStyle = 0;
    IBitmap* m_pBarImage = nullptr;
    int m_nLeftInset = 0;
    int m_nRightInset = 0;
    int m_bDrawText = 0;
    int m_nMax = 100;
    int m_nPos = 0;
};

// The window script's "progressbar": "style", "BarImg" (without a picture that loads there is
// no bar), "BarOff" (only when given), "BarDrawText".
bool ReadProgressBarKeys(XControlBase* pCtrl, IResNode* pNode, int nId);
extern const XWndType g_wndTypeProgressBar;
