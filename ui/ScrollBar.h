// A horizontal or vertical scroll bar: two arrows, a track and a proportional thumb, drawn from
// one strip of square frames. Arrows and track repeat while held (timer 0 arrows, timer 1 track,
// on the UI time axis). An owner control takes the focus on clicks and the wheel over the bar.
#pragma once
#include <cstdint>

#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"
#include "ui/EditScrollBar.h"
#include "ui/WndType.h"

class IBitmap;

struct XArrowSize {
    int cx;
    int cy;
};

class XScrollBar : public XControlBase, public ITimerHandler, public IXEditScrollBar {
public:
    static constexpr int TIMER_ARROW = 0;
    static constexpr int TIMER_TRACK = 1;
    // The wait before a held arrow or track repeats, then the repeat period.
    static constexpr int REPEAT_DELAY_MS = 200;
    static constexpr int REPEAT_PERIOD_MS = 5;

    // Frames of the strip, each one arrow size wide.
    enum Frame {
        FRAME_LEFT = 0,
        FRAME_RIGHT = 3,
        FRAME_UP = 6,
        FRAME_DOWN = 9,  // each arrow: normal, pressed, disabled
        FRAME_HTHUMB = 12,
        FRAME_VTHUMB = 14,  // each thumb: normal, dragged
        FRAME_HTRACK = 16,
        FRAME_VTRACK = 17,
    };
    // What the held button is on.
    enum Part { PART_NONE = 0, PART_FIRST = 1, PART_THUMB = 2, PART_SECOND = 3, PART_BEFORE = 4, PART_AFTER = 5 };

    XScrollBar();

    // The arrow size the default scroll-bar picture gives: its height, square. That picture may
    // have failed to load; then 20 x 20.
    static XArrowSize GetDefaultArrowSize();

    int IsTransparentAt(int x, int y) override;
    void Offset(int dx, int dy) override;
    XCtrlType GetType() override { return XCtrlType::ScrollBar; }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y) override;
    int OnKeyDown(int nKey, int nMods) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    // Clipped to the owner's chain when there is an owner, else to its own parents'.
    void Paint(ICanvas* pCanvas) override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    void Release() override;

    // Subclasses scroll by their own lines.
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void DrawFirstArrow(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags);
    virtual void DrawSecondArrow(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags);
    virtual void DrawTrack(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags);
    virtual void DrawThumb(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags);
    // Ends the track's repeat once the thumb has reached the press point.
    virtual void CheckTrackRepeat();

    void OnTimer(int nTimerId) override;

    // A maximum below the minimum becomes the minimum; the position is left alone.
    void SetRange(int nMin, int nMax, bool bRedraw);
    // Emits the position-changed signal, also when the value stays; a range of one value takes
    // only that value, silently.
    void SetPos(int nPos, bool bRedraw);
    int GetPos() const { return m_nPos; }
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    void SetArrowSize(XArrowSize size) { m_szArrow = size; }
    XArrowSize GetArrowSize() const { return m_szArrow; }
    using XControlBase::SetStyle;
    // 0 horizontal, 1 vertical.
    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    bool IsVertical() const { return m_nStyle == 1; }
    // The page, in units of the range.
    void SetVisibleCount(int nCount) { m_nVisibleCount = nCount; }
    int GetVisibleCount() const { return m_nVisibleCount; }
    void SetLineStep(int nStep) { m_nLineStep = nStep; }
    // The previous owner.
    XControlBase* SetOwner(XControlBase* pOwner);
    XControlBase* GetOwner() const { return m_pOwner; }
    // Places the arrows and the thumb; a range of one value keeps them where they were.
    void UpdateLayout();

    int GetPressedPart() const { return m_nPressed; }
    const RECT& GetThumbRect() const { return m_rcThumb; }
    const RECT& GetFirstArrowRect() const { return m_rcFirst; }
    const RECT& GetSecondArrowRect() const { return m_rcSecond; }

    // With a pointer to the position.
    signal1<int*> m_sigPosChanged;

    // An edit's bar: the edit places it without hearing back, the player's moves reach it.
    void ShowBar(bool bShow) override { Show(bShow); }
    bool IsBarVisible() override { return IsVisible(); }
    bool IsBarEnabled() override { return IsEnabled(); }
    void SetBarRange(int nMin, int nMax) override { SetRange(nMin, nMax, false); }
    void SetBarVisibleCount(int nCount) override { SetVisibleCount(nCount); }
    void SetBarPos(int nPos, bool bRedraw) override;
    void LayoutBar() override;
    signal1<int>& BarPosChanged() override { return m_sigBarPos; }

protected:
    ~XScrollBar() override;

    // The bar's own picture, else the desktop's default one; may be null.
    IBitmap* GetImage();
    // Along the bar: its length, the arrow's length and the thumb's; the range's width.
    int64_t BarLength();
    int ArrowLength() const { return IsVertical() ? m_szArrow.cy : m_szArrow.cx; }
    int ThumbLength();
    int64_t Span() const;
    // Draws one frame's (sx, sy, w, h) piece at (x, y), cut by the clip.
    void DrawPiece(ICanvas* pCanvas, const RECT& rcClip, IBitmap* pImage, int nFlags, int64_t x, int64_t y, int64_t w,
                   int64_t h, int nFrame, int sx, int sy);
    void RemoveTimers();

    int m_nStyle = 0;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = -1;
    XArrowSize m_szArrow{20, 20};
    RECT m_rcThumb{};
    RECT m_rcFirst{};
    RECT m_rcSecond{};
    int m_nPressed = PART_NONE;
    XControlBase* m_pOwner = nullptr;
    int m_nVisibleCount = 0;
    int m_nRepeatTicks = 0;
    int m_nLineStep = 1;
    POINT m_ptPress{0, 0};
    signal1<int> m_sigBarPos;
    // Set while an edit places the bar, so the edit does not hear its own move.
    bool m_bPlacedByOwner = false;
    // The desktop may already be gone as the bar goes; none is made to stop them.
    CTimer m_ArrowTimer{&XDesktop::CurrentTimeAxis, this, TIMER_ARROW};
    CTimer m_TrackTimer{&XDesktop::CurrentTimeAxis, this, TIMER_TRACK};
};

// The window script's "scrollbar": "style", "range", "size", "pos", "visiblecount", then the
// layout.
bool ReadScrollBarKeys(XControlBase* pCtrl, IResNode* pNode, int nId);
extern const XWndType g_wndTypeScrollBar;
