#include "scene/SceneMgrCamera.h"

#include "common/EngineGlobals.h"
#include "common/LinePath.h"
#include "map/MapMgr.h"
#include "scene/SceneMgr.h"

CSceneMgrCamera* g_pSceneMgrCamera = nullptr;

bool CSceneMgrCamera::OnCloseScene()
{
    m_bMoving = false;
    m_Queue.clear();
    m_MoveTimer.Stop();
    return true;
}

void CSceneMgrCamera::MoveSceneMgrCamera(int32_t lX, int32_t lY, int32_t lSpeed)
{
    m_Queue.clear();
    m_MoveTimer.Stop();
    // A step of no pixels would never leave the start.
    if (lSpeed < 1)
        lSpeed = 1;

    const RECT& rcView = g_pMapMgr->GetViewRect();
    CLinePath path(rcView.left, rcView.top, lX, lY);
    POINT pt{rcView.left, rcView.top};
    while (!path.IsEnd()) {
        path.Step(pt, lSpeed);
        m_Queue.push_back(pt);
    }
    m_Queue.push_back(POINT{lX, lY});
    m_bMoving = true;
    const uint32_t uMove = ++m_uMove;

    if (lSpeed < SPEED_JUMP) {
        m_MoveTimer.Start(STEP_MS, "CSceneMgrCamera::MoveSceneMgrCamera");
        return;
    }
    // The end is told from inside, and what hears it may start another move: that one is
    // its own, not this loop's.
    while (m_bMoving && m_uMove == uMove)
        OnTimer(TIMER_MOVE);
}

void CSceneMgrCamera::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_MOVE)
        return;
    if (m_Queue.empty()) {
        m_bMoving = false;
        m_MoveTimer.Stop();
        g_pSceneMgr->OnCameraMoveEnd();
        return;
    }
    const POINT pt = m_Queue.front();
    m_Queue.pop_front();
    const RECT& rcView = g_pMapMgr->GetViewRect();
    g_pMapMgr->MoveView(pt.x - rcView.left, pt.y - rcView.top);
}
