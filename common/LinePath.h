// A Bresenham walker over integer points. Moving objects step along it; the step factor
// lets vertical movement go slower on the isometric map.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"

class CLinePath {
public:
    // Without points the walker is already at its end.
    CLinePath();
    CLinePath(int32_t lStartX, int32_t lStartY, int32_t lEndX, int32_t lEndY);
    virtual ~CLinePath();

    // The end flag is set at once when the start equals the end.
    void Init(int32_t lStartX, int32_t lStartY, int32_t lEndX, int32_t lEndY);
    // With 1.0 and 0.5 the factor is 1 for horizontal lines, 0.5 for vertical ones and
    // 0.375 for diagonals; callers multiply a speed by it for the points to walk per tick.
    void SetWeights(float fWeightX, float fWeightY);
    float GetStepFactor() const;
    // Up to n points, stopping at the end point; the current point goes to ptOut.
    // Once at the end it answers the end point and true.
    bool Step(POINT& ptOut, int32_t n);
    // One point. The walker does not stop at the end: it goes on past it in the same direction.
    void Next(POINT& ptOut);
    // n points, past the end if need be.
    void Skip(POINT& ptOut, int32_t n);
    bool IsEnd() const;

private:
    void Advance();

    int32_t m_bEnd;
    int32_t m_lStepCount;
    POINT m_ptCur;
    POINT m_ptEnd;
    float m_fWeightX;
    float m_fWeightY;
    float m_fStepFactor;
    int32_t m_lSignX;
    int32_t m_lSignY;
    // 64-bit, so the decision value of a line across the whole int range cannot overflow.
    int64_t m_llAbsDx;
    int64_t m_llAbsDy;
    int64_t m_llError;
    int64_t m_llErrorStepBelow;
    int64_t m_llErrorStepAbove;
};
