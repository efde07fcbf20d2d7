// Seeds the game's random source with a fixed seed for the scope, so a test sees the same
// numbers on every run. Afterwards it seeds from the time again, so no later test leans on the
// fixed sequence.
#pragma once
#include <ctime>

#include "common/Random.h"

namespace test {

class SeededRandom {
public:
    explicit SeededRandom(uint32_t uSeed = 20240607u) { g_Random.Seed(uSeed); }
    ~SeededRandom() { g_Random.Seed(static_cast<uint32_t>(std::time(nullptr))); }
    SeededRandom(const SeededRandom&) = delete;
    SeededRandom& operator=(const SeededRandom&) = delete;

    // Starts the fixed sequence over.
    void Reseed(uint32_t uSeed) { g_Random.Seed(uSeed); }
};

}  // namespace test
