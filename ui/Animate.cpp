/*
 * Plays a strip by keeping two values in step: the frame number and the source column where
 * painting starts. SetDelay, Play and Resume start the timer when the delay is above 0, OnTimer
 * advances both values and asks for a repaint, and DrawBackground copies from the column.
 */
#include "ui/Animate.h"

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "ui/Desktop.h"

XAnimate::~XAnimate() = default;

void XAnimate::Release()
{
    // The timer stops before the base class lets the control go, so no tick is left to reach it.
    RemoveTimer();
    XControlBase::Release();
}

void XAnimate::AddTimer(const char* szLabel)
{
    // Asking makes the desktop when there is none yet, so the timer goes on its axis.
    if (GetTimeAxis())
        m_FrameTimer.Start(m_nDelay, szLabel);
}

void XAnimate::RemoveTimer()
{
    m_FrameTimer.Stop();
}

int XAnimate::IsTransparentAt(int, int)
{
    return IsEnabled() ? 0 : 1;
}

void XAnimate::SetDelay(int nDelayMs)
{
    if (m_nDelay != 0)
        RemoveTimer();
    m_nDelay = nDelayMs;
    m_bPlaying = 0;
    // A new delay keeps the current frame; 0 or less leaves the animation stopped.
    if (m_nDelay > 0) {
        AddTimer("XAnimate::SetDelay");
        m_bPlaying = 1;
    }
}

void XAnimate::Play()
{
    SetFrameIndex(0);
    // SetFrameIndex changes only the number, so the column has to be rewound separately.
    if (m_nSourceX != 0) {
        m_nSourceX = 0;
        Invalidate(nullptr);
    }
    if (m_nDelay <= 0)
        return;
    AddTimer("XAnimate::Play");
    m_bPlaying = 1;
}

void XAnimate::Stop()
{
    if (m_nDelay != 0)
        RemoveTimer();
    m_bPlaying = 0;
}

void XAnimate::Resume()
{
    if (!IsStopped() || m_nDelay <= 0)
        return;
    AddTimer("XAnimate::Resume");
    m_bPlaying = 1;
}

void XAnimate::SetFrameIndex(int nIndex)
{
    if (nIndex == m_nFrameIndex)
        return;
    m_nFrameIndex = nIndex;
    Invalidate(nullptr);
}

int XAnimate::FrameWidth()
{
    // A 400-pixel picture of 8 frames gives 50. Once it is not 0 the width is kept, even if the
    // frame count changes later.
    if (m_nFrameWidth == 0 && m_pBackImage && m_nFrameCount > 0)
        m_nFrameWidth = m_pBackImage->GetWidth() / m_nFrameCount;
    return m_nFrameWidth;
}

void XAnimate::OnTimer(int)
{
    // Without frames there is nothing to step through.
    if (!m_pBackImage || m_nFrameCount <= 0)
        return;
    const int nWidth = FrameWidth();
    // With 8 frames of 50 pixels the column runs from 0 to 350, then both values return to 0
    // together.
    if (++m_nFrameIndex >= m_nFrameCount) {
        m_nFrameIndex = 0;
        m_nSourceX = 0;
    } else {
        m_nSourceX += nWidth;
    }
    Invalidate(nullptr);
}

void XAnimate::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    if (!m_pBackImage || m_nFrameCount <= 0)
        return;
    const int nFlags = PrepareBackImage();
    FrameWidth();
    // The clip is in the same coordinates as the control's rectangle: with the control at x 100, a
    // clip starting at 110 and a source column of 50, copying starts at picture column 60.
    m_pBackImage->DrawRect(pCanvas, rcClip.left, rcClip.top, rcClip.right - rcClip.left, rcClip.bottom - rcClip.top,
                           m_nSourceX + rcClip.left - m_rcRect.left, rcClip.top - m_rcRect.top, nFlags);
}

bool ReadAnimateKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pAni = dynamic_cast<XAnimate*>(pCtrl);
    if (!pAni || !pNode)
        return false;
    int nFrames = 1;
    pNode->GetInt("frame", &nFrames, 1);
    pAni->SetFrameCount(nFrames);
    int nDelay = 200;
    pNode->GetInt("delay", &nDelay, 200);
    // Comes after the frame count because setting the delay already starts the timer.
    pAni->SetDelay(nDelay);
    return true;
}

const XWndType g_wndTypeAnimate = WndTypeOf<XAnimate>("animate", &ReadAnimateKeys);
