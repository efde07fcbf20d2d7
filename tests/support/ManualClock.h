// Switches the process clock to a manual one for the scope, and back to the real clock after.
#pragma once
#include <cstdint>

#include "platform/win/WinPlatform.h"

namespace test {

class ManualClock {
public:
    explicit ManualClock(uint64_t uStartMs = 0) { Platform::UseManualClock(uStartMs); }
    ~ManualClock() { Platform::UseRealClock(); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(uint64_t uMs) { Platform::AdvanceClock(uMs); }
    uint32_t NowMs() const { return Platform::NowMs(); }
};

}  // namespace test
