// FrameSort.Dat: for each look type, the order in which a creature's body parts are drawn for
// every action, direction and frame. Little-endian:
//   u16 entry count n (at most FRAMESORT_MAX_ENTRIES)
//   n heads of 5 bytes: A actions, D directions, F frames, P parts per order row, R order rows
//   then each entry's block in entry order: with R > 0, R x P bytes of order rows followed by
//   A x D x F row numbers; with R = 0, A x D x F bytes that are not read.
// The row number of action a, direction d, frame f is the byte at (a x D + d) x F + f.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr size_t FRAMESORT_HEAD_SIZE = 5;
// The loader holds one entry per look type; a file with more is refused, not cut short.
constexpr int FRAMESORT_MAX_ENTRIES = 400;
// An order row names body parts, and a creature has 22.
constexpr int FRAMESORT_MAX_PARTS = 22;
// Drawn for an action the entry does not have.
constexpr uint8_t FRAMESORT_FALLBACK_PART = 3;

struct SFrameSortEntry {
    uint8_t byActions = 0;     // A
    uint8_t byDirections = 0;  // D
    uint8_t byFrames = 0;      // F
    uint8_t byParts = 0;       // P
    uint8_t byRows = 0;        // R
    std::vector<uint8_t> rows;        // R x P body-part indexes
    std::vector<uint8_t> rowNumbers;  // A x D x F, each below R
};

class CFrameSort {
public:
    // Replaces what was held; false, with an error line saying why, when the bytes do not hold
    // together (then nothing is held). A held entry with rows has every row number below R.
    bool Parse(std::span<const uint8_t> data);
    void Clear() { m_entries.clear(); }

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const SFrameSortEntry* GetEntry(int nType) const;

    // The number of parts written to pOut (room for FRAMESORT_MAX_PARTS): -1 for a type outside
    // the file or a negative action; 22 in identity order for an entry without rows; the single
    // fallback part for an action the entry lacks; otherwise the P parts of the frame's row, a
    // frame or direction past the entry's taking its last one (below 0, its first).
    int GetOrder(uint8_t* pOut, int nType, int nFrame, int nAction, int nDir) const;

private:
    std::vector<SFrameSortEntry> m_entries;
};

// The bytes of a FrameSort.Dat holding these entries, for the data tools and tests. An entry
// without rows gets its A x D x F bytes as zeros; the entries' own sizes are written as given.
std::vector<uint8_t> WriteFrameSortFile(const std::vector<SFrameSortEntry>& entries);
