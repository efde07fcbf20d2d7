// One numbered timer an object runs for itself on one of the axis globals. It is stopped when
// the object goes, so no timer outlives what it calls.
#pragma once

#include "engine/TimeAxis.h"

class ITimerHandler;

class CTimer {
public:
    // The axis is named by its global, so a stop after the axis was swapped reaches the one
    // installed then.
    CTimer(ITimeAxis** ppAxis, ITimerHandler* pHandler, int nId) : m_ppAxis(ppAxis), m_pHandler(pHandler), m_nId(nId) {}
    ~CTimer() { Stop(); }
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // Starting a running timer starts it again from now with the new period. False when the
    // axis keeps no timers.
    bool Start(int nPeriodMs, const char* szLabel)
    {
        m_bRunning = (*m_ppAxis)->AddTimer(m_nId, m_pHandler, nPeriodMs, szLabel);
        return m_bRunning;
    }
    void Stop()
    {
        (*m_ppAxis)->RemoveTimer(m_nId, m_pHandler);
        m_bRunning = false;
    }
    bool IsRunning() const { return m_bRunning; }
    int GetId() const { return m_nId; }

private:
    ITimeAxis** m_ppAxis;
    ITimerHandler* m_pHandler;
    int m_nId;
    bool m_bRunning = false;
};
