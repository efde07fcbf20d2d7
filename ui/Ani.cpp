/*
 * Loads a strip of frames through the image loader, steps through it on the owner's time axis and
 * paints the current frame. SetStrip must come before Start, which loads the picture and starts
 * the timer; OnTimer then only moves the frame number that Draw turns into a source column. The
 * picture is held from Start until Stop, which the destructor also calls.
 */
#include "ui/Ani.h"

#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "ui/ControlBase.h"
#include "ui/ImageLoader.h"

namespace {
}  // namespace

XAni::~XAni()
{
    Stop();
}

void XAni::SetStrip(XControlBase* pOwner, const char* szImage, int nFrameW, int nFrameH)
{
    m_pOwner = pOwner;
    m_strImage = szImage ? szImage : "";
    m_nFrameW = nFrameW;
    m_nFrameH = nFrameH;
}

void XAni::Start(int nPeriodMs)
{
    if (m_bStarted)
        return;
    Stop();
    IBitmap* pImage = CImageLoader::Get()->Load(m_strImage.c_str());
    if (!pImage)
        return;
    // A frame width of 0, or a strip narrower than one frame, has nothing to cycle.
    const int nCount = m_nFrameW > 0 ? pImage->GetWidth() / m_nFrameW : 0;
    ITimeAxis* pAxis = m_pOwner ? m_pOwner->GetTimeAxis() : nullptr;
    if (nCount <= 0 || !pAxis) {
        // The load is paired with a release here too, since m_pImage is not yet set and Stop would
        // not give it back.
        CImageLoader::Get()->Release(pImage);
        return;
    }
    m_pImage = pImage;
    m_nFrameCount = nCount;
    m_FrameTimer.Start(pAxis, nPeriodMs, "XAni::Start");
    m_bStarted = 1;
    m_nFrame = 0;
}

void XAni::Stop()
{
    // The held picture marks a running strip, so a second Stop does nothing.
    if (!m_pImage)
        return;
    m_FrameTimer.Stop();
    m_bStarted = 0;
    CImageLoader::Get()->Release(m_pImage);
    m_pImage = nullptr;
}

void XAni::OnTimer(int)
{
    if (m_nFrameCount > 0)
        m_nFrame = (m_nFrame + 1) % m_nFrameCount;
}

void XAni::Draw(ICanvas* pCanvas, const RECT&)
{
    if (!pCanvas || !m_pImage || m_nFrameCount <= 0 || !m_bStarted || !m_pOwner)
        return;
    RECT rcOwner;
    m_pOwner->GetRect(&rcOwner);
    // Drawn at the owner's own place: a strip cut by a parent stays where it belongs.
    const int x = rcOwner.left + (m_pOwner->GetWidth() - m_nFrameW) / 2;
    const int y = rcOwner.top + (m_pOwner->GetHeight() - m_nFrameH) / 2;
    // Frame 3 of a strip with 32-pixel frames is read from column 96.
    pCanvas->DrawBitmapRect(x, y, m_nFrameW, m_nFrameH, m_pImage, m_nFrame * m_nFrameW, 0, 0);
}
