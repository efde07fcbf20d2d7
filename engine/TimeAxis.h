// Engine time axes: clocks of their own that run numbered timers.
#pragma once
#include <cstdint>

class ITimerHandler;

// A clock of its own with numbered timers. A timer is the pair (number, handler).
class ITimeAxis {
public:
    // Advances the axis by the clock time elapsed since the last check, times its speed,
    // and fires every due timer once per elapsed period, in due-time order.
    virtual void OnCheck() = 0;
    // The axis's own time in ms.
    virtual uint32_t GetTime() = 0;
    // Adding a pair that exists replaces it. A period of 0 or less fires once per check.
    virtual bool AddTimer(int nId, ITimerHandler* pHandler, int nPeriodMs, const char* szLabel) = 0;
    // Removing a timer that is not running does no harm.
    virtual void RemoveTimer(int nId, ITimerHandler* pHandler) = 0;
    // Per mille: 1000 normal, 0 stopped.
    virtual void SetSpeed(int nSpeed) = 0;
    virtual int GetSpeed() = 0;

protected:
    ~ITimeAxis() = default;
};
