// What the motion makers share: their one timer, and how a per-tick distance in fractions of
// a pixel becomes whole steps without losing the fractions over many ticks.
#pragma once
#include <cstdint>

#include "common/FunMath.h"

constexpr int MAKE_TIMER = 0;
constexpr int MAKE_TICK_MS = 5;

// The whole steps of this tick; what is left over waits in the residual for the next one.
inline int32_t Fun_TakeSteps(float fDistance, float& fResidual)
{
    const float fTotal = fDistance + fResidual;
    const int32_t lSteps = Fun_Round(fTotal);
    fResidual = fTotal - static_cast<float>(lSteps);
    return lSteps;
}
