// A picture strip played frame by frame on a UI timer: the control's background picture ("src")
// holds the frames side by side, all one width.
#pragma once
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"
#include "ui/WndType.h"

class XAnimate : public XControlBase, public ITimerHandler {
public:
    static constexpr int FRAME_TIMER = 0;

    XAnimate() = default;

    // A disabled animation lets the mouse through; an enabled one catches it everywhere on it.
    int IsTransparentAt(int x, int y) override;
    XCtrlType GetType() override { return XCtrlType::Animate; }
    // The current frame; a control wider than a frame shows the next frames' columns beside it.
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    void Release() override;

    virtual void SetFrameCount(int nCount) { m_nFrameCount = nCount; }
    virtual int GetFrameCount() { return m_nFrameCount; }
    // Restarts the frame timer with the new delay; 0 stops it.
    virtual void SetDelay(int nDelayMs);
    virtual int GetDelay() { return m_nDelay; }
    // From the first frame.
    virtual void Play();
    virtual void Stop();
    // From the frame it stopped at.
    virtual void Resume();
    // The shown columns stay where they are.
    virtual void SetFrameIndex(int nIndex);
    virtual int IsStopped() { return m_bPlaying ? 0 : 1; }

    void OnTimer(int nTimerId) override;

    int GetFrameIndex() const { return m_nFrameIndex; }
    int GetSourceX() const { return m_nSourceX; }

protected:
    ~XAnimate() override;

    // Picture width / frame count, once; 0 while there is nothing to divide.
    int FrameWidth();
    void AddTimer(const char* szLabel);
    void RemoveTimer();

    int m_nFrameCount = 0;
    int m_nFrameIndex = 0;
    int m_nDelay = 0;
    int m_nSourceX = 0;
    int m_nFrameWidth = 0;
    int m_bPlaying = 0;
    // The desktop may already be gone as the animation goes; none is made to stop it.
    CTimer m_FrameTimer{&XDesktop::CurrentTimeAxis, this, FRAME_TIMER};
};

// The window script's "animate": "frame" (1), "delay" (200), which starts it.
bool ReadAnimateKeys(XControlBase* pCtrl, IResNode* pNode, int nId);
extern const XWndType g_wndTypeAnimate;
