// The frame strip every control carries: a picture of equal frames side by side, cycled on a
// UI timer and drawn centred in its owner over the background.
#pragma once
#include <string>

#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class IBitmap;
class ICanvas;
class ITimeAxis;
class XControlBase;

class XAni : public ITimerHandler {
public:
    static constexpr int FRAME_TIMER = 0;

    XAni() = default;
    ~XAni() override;

    void SetStrip(XControlBase* pOwner, const char* szImage, int nFrameW, int nFrameH);
    // Nothing while running. A strip that does not load, or holds no whole frame, stays stopped.
    void Start(int nPeriodMs);
    void Stop();
    int IsStarted() const { return m_bStarted; }
    int GetFrame() const { return m_nFrame; }
    int GetFrameCount() const { return m_nFrameCount; }

    // The next frame; it shows at the owner's next paint.
    void OnTimer(int nTimerId) override;
    // The current frame centred in the owner; the canvas clip set by the owner's paint cuts it.
    void Draw(ICanvas* pCanvas, const RECT& rcClip);

private:
    IBitmap* m_pImage = nullptr;
    XControlBase* m_pOwner = nullptr;
    int m_bStarted = 0;
    int m_nFrameW = 0;
    int m_nFrameH = 0;
    int m_nFrameCount = 0;
    int m_nFrame = 0;
    std::string m_strImage;
    // The axis the timer was added on, so Stop takes it off there.
    CTimer m_FrameTimer{this, FRAME_TIMER};
};
