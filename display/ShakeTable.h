// The screen-shake rows that magics and attached objects name by ShakeID, read from the
// optional Shake.res: one node per row, "#row" 1..100, with Frames, AmpX, AmpY (integers) and
// DecayX, DecayY (decimal texts). A row the file does not give shakes nothing.
#pragma once
#include <cstdint>

class IResNode;

// One row as the map reads it (32 bytes): frames to hold, amplitudes x and y, a spare word,
// then the decays per frame as doubles at bytes 16 and 24.
struct SShakeRecord {
    int32_t lValues[8] = {};
};
static_assert(sizeof(SShakeRecord) == 32);

class CShakeTable {
public:
    static constexpr int32_t ROWS = 100;
    static constexpr int32_t MAX_FRAMES = 100;
    static constexpr int32_t MAX_AMP = 64;  // amplitudes and decays, in pixels

    static SShakeRecord MakeRecord(int32_t lFrames, int32_t lAmpX, int32_t lAmpY, double dDecayX, double dDecayY);

    // Every row back to zeros.
    void Clear();
    // Reads each top-level node of the script's root as a row. A row that is out of range,
    // unreadable or given twice is refused with an error line and stays zero; returns how many
    // rows were refused.
    int Load(IResNode* pRoot);
    // Null outside rows 1..100.
    const SShakeRecord* Get(int32_t lRow) const;

private:
    SShakeRecord m_Rows[ROWS];
};
