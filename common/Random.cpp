/*
 * Seeds the shared generator from the clock and joins three of its draws into one 32-bit number.
 */
#include "common/Random.h"

#include <ctime>

CRandom g_Random;

CRandom::CRandom()
{
    Seed(static_cast<uint32_t>(std::time(nullptr)));
}

uint32_t CRandom::Rand()
{
    // Separate statements fix the order of the draws; within one expression the compiler could
    // choose it.
    uint32_t r1 = static_cast<uint32_t>(Rand15());
    uint32_t r2 = static_cast<uint32_t>(Rand15());
    uint32_t r3 = static_cast<uint32_t>(Rand15());
    return ((r1 & 0x3FF) << 22) | ((r2 & 0x3FF) << 12) | (r3 & 0xFFF);
}
