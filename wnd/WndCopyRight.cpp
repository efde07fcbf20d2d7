/*
 * Plays the numbered splash pictures and then calls the start function. The open message
 * subscribes the window to frame events, and the first frame leads to NextPicture; from there
 * three timers chain fade-in, hold and fade-out, and the last of them calls NextPicture again.
 * Keys and clicks enter the same method, so it must work from whatever stage is running.
 */
#include "wnd/WndCopyRight.h"

#include <cstdio>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "ui/ImageLoader.h"
#include "wnd/AppHost.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

bool StartTheGame()
{
    return g_pAppHost->StartGame();
}
CWndCopyRight::PFN_StartGame s_pfnStartGame = &StartTheGame;

// The pictures are numbered from 0 with no gaps: the first one missing ends the splash.
IBitmap* LoadPicture(int nNumber)
{
    char szName[64];
    std::snprintf(szName, sizeof(szName), "CopyRight\\CopyRight%d.jpg", nNumber);
    IFileSystem* pUi = g_pFileSystem[FS_UI];
    IFileObject* pFile = pUi ? pUi->GetFile(szName) : nullptr;
    if (!pFile)
        return nullptr;
    // The file is opened just to learn whether it exists; the image loader is then given the name.
    pFile->Release();
    return CImageLoader::Get()->Load(szName);
}

}  // namespace

CWndCopyRight::~CWndCopyRight()
{
    StopWaitingForFrame();
}

bool CWndCopyRight::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    Show(false);
    return true;
}

CWndCopyRight::PFN_StartGame CWndCopyRight::SetStartGame(PFN_StartGame pfnStart)
{
    const PFN_StartGame pfnOld = s_pfnStartGame;
    s_pfnStartGame = pfnStart;
    return pfnOld;
}

int CWndCopyRight::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    // The flag keeps a repeated open message from subscribing twice.
    if (nEvent == WND_MSG_OPEN && !m_bWaitingForFrame) {
        m_bWaitingForFrame = true;
        g_pWndMgr->SubEvent(GetID(), ToInt(WndEventId::Frame));
    } else if (nEvent == ToInt(WndEventId::Frame) && m_bWaitingForFrame) {
        // Unsubscribed first, so that a later frame does not skip a picture.
        StopWaitingForFrame();
        NextPicture();
    }
    return 1;
}

int CWndCopyRight::OnMouseDown(int, int, int, int)
{
    NextPicture();
    return 0;
}

int CWndCopyRight::Skip()
{
    NextPicture();
    return 1;
}

void CWndCopyRight::NextPicture()
{
    // A skip can come in mid-fade; a timer left running would go on changing the new picture's
    // alpha.
    m_Timers.StopAll();
    m_pPicture = HoldImage(LoadPicture(m_nNext++));
    if (!m_pPicture) {
        Show(false);
        s_pfnStartGame();
        return;
    }
    Show(true);
    m_nAlpha = 0;
    m_Timers.Start(TIMER_FADE_IN, FADE_MS, "CWndCopyRight::NextCopyRight");
}

void CWndCopyRight::OnShow(bool bShow)
{
    XMainWnd::OnShow(bShow);
    if (bShow)
        return;
    // Hiding also ends the fades and the wait for a frame, either of which would otherwise bring
    // up the next picture and show the window again.
    m_Timers.StopAll();
    StopWaitingForFrame();
}

void CWndCopyRight::Draw(ICanvas* pCanvas, const RECT&)
{
    if (!IsVisible() || !m_pPicture)
        return;
    const CGlobalSetting& gs = g_GlobalSetting;
    m_pPicture->SetAlpha(m_nAlpha);
    m_pPicture->Draw(pCanvas, (gs.m_lWidth - m_pPicture->GetWidth()) / 2, (gs.m_lHeight - m_pPicture->GetHeight()) / 2,
                     DRAW_MODE_BLEND);
}

void CWndCopyRight::OnTimer(int nTimerId)
{
    XMainWnd::OnTimer(nTimerId);
    switch (nTimerId) {
    case TIMER_FADE_IN:
        // From 0, 64 steps of 4 reach 256; at 5 ms each the fade takes about 320 ms.
        m_nAlpha += FADE_IN_STEP;
        if (m_nAlpha > ALPHA_FULL - 1) {
            m_nAlpha = ALPHA_FULL;
            m_Timers.Stop(TIMER_FADE_IN);
            m_Timers.Start(TIMER_HOLD, HOLD_MS, "CWndCopyRight::OnTimer");
        }
        break;
    case TIMER_HOLD:
        m_Timers.Stop(TIMER_HOLD);
        m_Timers.Start(TIMER_FADE_OUT, FADE_MS, "CWndCopyRight::OnTimer");
        break;
    case TIMER_FADE_OUT:
        // Twice the step of the fade-in: 32 steps of 8 bring 256 to 0 in about 160 ms.
        m_nAlpha -= FADE_OUT_STEP;
        if (m_nAlpha < 1) {
            m_nAlpha = 0;
            m_Timers.Stop(TIMER_FADE_OUT);
            NextPicture();
        }
        break;
    default: break;
    }
}

void CWndCopyRight::StopWaitingForFrame()
{
    if (!m_bWaitingForFrame)
        return;
    m_bWaitingForFrame = false;
    g_pWndMgr->UnSubEvent(GetID(), ToInt(WndEventId::Frame));
}
