#include "common/TimeAxisHost.h"

#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"

namespace {

class CNullTimeAxis : public ITimeAxis {
public:
    constexpr CNullTimeAxis() = default;
    void OnCheck() override {}
    uint32_t GetTime() override { return 0; }
    bool AddTimer(int, ITimerHandler*, int, const char*) override { return false; }
    void RemoveTimer(int, ITimerHandler*) override {}
    void SetSpeed(int) override {}
    int GetSpeed() override { return 0; }
};
constinit CNullTimeAxis g_NullTimeAxis;

}  // namespace

// Set before any code runs, so an object built at start-up may already add and remove timers.
constinit ITimeAxis* g_pTimeAxis = &g_NullTimeAxis;
constinit ITimeAxis* g_pTimeAxisMapSkill = &g_NullTimeAxis;
constinit ITimeAxis* g_pTimeAxisNormal = &g_NullTimeAxis;

ITimeAxis* GetNullTimeAxis()
{
    return &g_NullTimeAxis;
}

void ResetTimeAxes()
{
    g_pTimeAxis = g_pTimeAxisMapSkill = g_pTimeAxisNormal = &g_NullTimeAxis;
}
