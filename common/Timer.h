// Numbered timers an object runs for itself. Each is stopped when the object goes, so no timer
// outlives what it calls.
#pragma once

#include "engine/TimeAxis.h"

class ITimerHandler;

class CTimer {
public:
    // Asks for the axis at each start and stop; null when there is none.
    using AxisFn = ITimeAxis* (*)();

    // The axis is named by its global, so a stop after the axis was swapped reaches the one
    // installed then.
    CTimer(ITimeAxis** ppAxis, ITimerHandler* pHandler, int nId) : m_ppAxis(ppAxis), m_pHandler(pHandler), m_nId(nId) {}
    // On the axis each start names; it stops on that one, so no one is asked at the end.
    CTimer(ITimerHandler* pHandler, int nId) : m_ppAxis(&m_pStartedOn), m_pHandler(pHandler), m_nId(nId) {}
    // For an axis that may go before the holder: none asked is none touched.
    CTimer(AxisFn pfnAxis, ITimerHandler* pHandler, int nId) : m_pfnAxis(pfnAxis), m_pHandler(pHandler), m_nId(nId) {}
    ~CTimer() { Stop(); }
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // Starting a running timer starts it again from now with the new period. False when the
    // axis keeps no timers or there is none.
    bool Start(int nPeriodMs, const char* szLabel)
    {
        ITimeAxis* pAxis = Axis();
        m_bRunning = pAxis && pAxis->AddTimer(m_nId, m_pHandler, nPeriodMs, szLabel);
        return m_bRunning;
    }
    // For a timer whose axis each start names; one on another axis is stopped there first.
    bool Start(ITimeAxis* pAxis, int nPeriodMs, const char* szLabel)
    {
        if (m_pStartedOn != pAxis)
            Stop();
        m_pStartedOn = pAxis;
        return Start(nPeriodMs, szLabel);
    }
    void Stop()
    {
        if (ITimeAxis* pAxis = Axis())
            pAxis->RemoveTimer(m_nId, m_pHandler);
        m_pStartedOn = nullptr;
        m_bRunning = false;
    }
    bool IsRunning() const { return m_bRunning; }
    // The axis the last start named, until the stop; null for a timer whose axis is not named.
    ITimeAxis* StartedOn() const { return m_pStartedOn; }
    int GetId() const { return m_nId; }

private:
    ITimeAxis* Axis() const { return m_pfnAxis ? m_pfnAxis() : *m_ppAxis; }

    ITimeAxis** m_ppAxis = nullptr;
    AxisFn m_pfnAxis = nullptr;
    ITimeAxis* m_pStartedOn = nullptr;
    ITimerHandler* m_pHandler;
    int m_nId;
    bool m_bRunning = false;
};

// The timers numbered first to last of one object on one axis global, started and stopped
// by number; all of them are stopped when it goes.
class CTimerRange {
public:
    CTimerRange(ITimeAxis** ppAxis, ITimerHandler* pHandler, int nFirst, int nLast)
        : m_ppAxis(ppAxis),
          m_pHandler(pHandler),
          m_nFirst(nFirst),
          m_nLast(nLast)
    {
    }
    ~CTimerRange() { Stop(m_nFirst, m_nLast); }
    CTimerRange(const CTimerRange&) = delete;
    CTimerRange& operator=(const CTimerRange&) = delete;

    // A number outside the range starts nothing and answers false.
    bool Start(int nId, int nPeriodMs, const char* szLabel)
    {
        return Holds(nId) && (*m_ppAxis)->AddTimer(nId, m_pHandler, nPeriodMs, szLabel);
    }
    void Stop(int nId) { Stop(nId, nId); }
    // Only the numbers of the range.
    void Stop(int nFirst, int nLast)
    {
        for (int n = nFirst < m_nFirst ? m_nFirst : nFirst; n <= nLast && n <= m_nLast; ++n)
            (*m_ppAxis)->RemoveTimer(n, m_pHandler);
    }
    void StopAll() { Stop(m_nFirst, m_nLast); }

private:
    bool Holds(int nId) const { return nId >= m_nFirst && nId <= m_nLast; }

    ITimeAxis** m_ppAxis;
    ITimerHandler* m_pHandler;
    int m_nFirst;
    int m_nLast;
};
