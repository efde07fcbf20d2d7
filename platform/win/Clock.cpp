// The one clock of the process: timeGetTime, GetTickCount, the performance counter and the
// engine's time axes all read it. Tests switch it to a manual clock that moves only when told.
#include <chrono>
#include <thread>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace {

struct ClockState {
    bool bManual = false;
    uint64_t uManualUs = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

ClockState& State()
{
    static ClockState s;
    return s;
}

}  // namespace

namespace Platform {

void UseManualClock(uint64_t uStartMs)
{
    State().bManual = true;
    State().uManualUs = uStartMs * 1000;
}

void UseRealClock()
{
    State().bManual = false;
}

bool IsManualClock()
{
    return State().bManual;
}

void AdvanceClock(uint64_t uMs)
{
    State().uManualUs += uMs * 1000;
}

uint64_t NowMicroseconds()
{
    ClockState& s = State();
    if (s.bManual)
        return s.uManualUs;
    auto elapsed = std::chrono::steady_clock::now() - s.start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

uint32_t NowMs()
{
    return static_cast<uint32_t>(NowMicroseconds() / 1000);
}

}  // namespace Platform

DWORD timeGetTime()
{
    return Platform::NowMs();
}

DWORD GetTickCount()
{
    return Platform::NowMs();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* pCount)
{
    if (!pCount)
        return FALSE;
    pCount->QuadPart = static_cast<int64_t>(Platform::NowMicroseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* pFreq)
{
    if (!pFreq)
        return FALSE;
    pFreq->QuadPart = 1000000;
    return TRUE;
}

void Sleep(DWORD dwMs)
{
    // A manual clock stands still for sleepers too: tests advance it themselves.
    if (Platform::IsManualClock())
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMs));
}
