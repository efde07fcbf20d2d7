// The process-wide random source. Every random number of the game comes from here, including
// the places that once called the runtime's rand: that rand gave 15 bits, and the game's
// numbers are built on that, so the source keeps the same 15-bit step of its own.
#pragma once
#include <cstdint>

class CRandom {
public:
    // Seeded from the calendar time in seconds.
    CRandom();

    void Seed(uint32_t uSeed) { m_uState = uSeed; }
    // 0..32767: the classic linear-congruential step, bits 16..30 of the state.
    int Rand15()
    {
        m_uState = m_uState * 214013u + 2531011u;
        return static_cast<int>((m_uState >> 16) & 0x7FFF);
    }
    // 32 bits from three 15-bit draws: 10 + 10 + 12 low bits.
    uint32_t Rand();

private:
    uint32_t m_uState = 1;
};

extern CRandom g_Random;

// What game code calls where it would call rand.
inline int Fun_Rand()
{
    return g_Random.Rand15();
}
