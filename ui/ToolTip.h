// A small box of text lines, or a picture, near a point of the screen, kept on the screen and
// optionally hidden again after a delay. The desktop owns one that every control shares; the
// game's tooltip windows derive from it.
//
// Lines are separated by CR LF or by a backslash and an n. A line may start with tags that are
// not drawn: "[CA]" (colour letter B C G H R W Y, alignment letter C or R, either case; other
// letters keep what was) and "[:RRR,GGG,BBB,A]" (decimal colour, alignment C, L or R). Colour
// and alignment carry over to the following lines.
#pragma once
#include <string>

#include "common/Color16.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XToolTip : public XControlBase, public ITimerHandler {
public:
    static constexpr int TIMER_HIDE = 0;

    XToolTip();
    // The one every control shares: under the desktop, hidden, disabled so the mouse passes
    // through it, not movable and topmost; the desktop owns it.
    static XToolTip* CreateShared(XDesktop* pDesktop);

    int IsTransparentAt(int, int) override { return 0; }
    XCtrlType GetType() override { return XCtrlType::ToolTip; }
    // The base's background (the picture, or the back colour at the control alpha) is drawn
    // first; then the lines and a frame just outside the box.
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    // The hide delay ran out.
    void OnTimer(int nTimerId) override;

    using XControlBase::Show;
    virtual void SetText(const char* szText) { SetCaption(szText); }
    // Never below 0.
    virtual void SetLineGap(int nGap) { m_nLineGap = nGap < 0 ? 0 : nGap; }
    virtual int GetLineGap() { return m_nLineGap; }
    // 0 stays until hidden.
    virtual void SetHideDelay(int nMs) { m_nHideDelay = nMs; }
    virtual int GetHideDelay() { return m_nHideDelay; }
    // Sizes the box for its content at the point, flipped to the point's other side (by the
    // size it had before) where it would leave the screen, then keeps it on the screen.
    virtual void Layout(POINT pt);
    // Without a picture the text and colours are taken too.
    virtual void Setup(IBitmap* pImage, const char* szText, CColor16 clrBack, CColor16 clrFore, int nHideDelay);
    // Nothing for a null point. Restarts the hide delay.
    virtual void Show(const POINT* pPt);
    // Follows the mouse: the box's corner goes 32 pixels right of and below the pointer at
    // (x, y), kept on the screen. Every other move puts the box where it is told.
    virtual void MoveBesideCursor(int x, int y);
    // Hides the box and forgets its picture and text, also when it was hidden already.
    virtual void Hide();

    // The size the content asks for, keeping the box's top-left corner. A tooltip of richer
    // content measures it itself, and answers HasContent for it too.
    virtual void FitToContent();
    int GetMargin() const { return m_nMargin; }

protected:
    ~XToolTip() override;

    // Timer 0 on the interface's axis, started again with the hide delay; the tooltip removes it
    // as it goes.
    void RestartHideTimer(const char* szLabel);
    void RemoveHideTimer();

private:
    struct SBoxSize {
        int w, h;
    };
    SBoxSize ContentSize();
    // Moved right or down to 0, then left or up to end at the screen's edge.
    void KeepInside();

    int m_nMargin = 2;
    int m_nLineGap = 2;
    int m_nHideDelay = 0;
    CTimer m_HideTimer{this, TIMER_HIDE};
};

extern const XWndType g_wndTypeToolTip;
