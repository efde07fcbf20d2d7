// A scope timer on the performance counter, for the frame loop's own timings.
#pragma once
#include <cstdint>

#include "platform/win/WinApi.h"

// Times its scope on the performance counter: microseconds into the result, or -1 when the
// counter gave nothing or the time does not fit.
class CStopWatch {
public:
    explicit CStopWatch(int32_t* pResult) : m_pResult(pResult)
    {
        LARGE_INTEGER li{};
        QueryPerformanceCounter(&li);
        m_llStart = li.QuadPart;
    }
    ~CStopWatch()
    {
        if (!m_pResult)
            return;
        LARGE_INTEGER now{}, freq{};
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&freq);
        if (m_llStart == 0 || freq.QuadPart <= 0) {
            *m_pResult = -1;
            return;
        }
        int64_t llUs = (now.QuadPart - m_llStart) * 1000000 / freq.QuadPart;
        *m_pResult = (llUs < INT32_MIN || llUs > INT32_MAX) ? -1 : static_cast<int32_t>(llUs);
    }
    CStopWatch(const CStopWatch&) = delete;
    CStopWatch& operator=(const CStopWatch&) = delete;

private:
    int32_t* m_pResult;
    int64_t m_llStart;
};
