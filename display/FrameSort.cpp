/*
 * Keeps, for each look type, the order in which body parts are drawn for an action, direction and
 * frame. Parse reads the table from bytes: all entry heads first, then one block per entry with
 * its order rows and the row number of each pose. It checks every part and row number, so GetOrder
 * can index the tables without checking them again. WriteFrameSortFile produces the same layout
 * from entries.
 */
#include "display/FrameSort.h"

#include <algorithm>
#include <utility>

#include "common/ByteReader.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"

namespace {

size_t RowNumberCount(const SFrameSortEntry& e)
{
    return static_cast<size_t>(e.byActions) * e.byDirections * e.byFrames;
}

}  // namespace

// The old entries go first and the new ones are moved in only at the end, so refused data leaves
// the table empty, not half filled.
bool CFrameSort::Parse(std::span<const uint8_t> data)
{
    m_entries.clear();
    CByteReader in(data);
    const int nCount = in.U16();
    if (in.Failed()) {
        KX_ERROR("FrameSort.Dat refused: %zu bytes hold no entry count", data.size());
        return false;
    }
    if (nCount == 0 || nCount > FRAMESORT_MAX_ENTRIES) {
        KX_ERROR("FrameSort.Dat refused: entry count %d outside 1..%d", nCount, FRAMESORT_MAX_ENTRIES);
        return false;
    }
    // Checked once for all heads, so the byte reads in the next loop cannot run past the end.
    if (!in.Has(FRAMESORT_HEAD_SIZE * static_cast<size_t>(nCount))) {
        KX_ERROR("FrameSort.Dat refused: %d entry heads pass the end of the file", nCount);
        return false;
    }

    std::vector<SFrameSortEntry> entries(static_cast<size_t>(nCount));
    for (SFrameSortEntry& e : entries) {
        e.byActions = in.U8();
        e.byDirections = in.U8();
        e.byFrames = in.U8();
        e.byParts = in.U8();
        e.byRows = in.U8();
    }
    // The blocks follow the heads, in entry order.
    for (int i = 0; i < nCount; ++i) {
        SFrameSortEntry& e = entries[static_cast<size_t>(i)];
        const size_t nNumbers = RowNumberCount(e);
        // No rows means the plain order 0, 1, 2 and so on, which GetOrder makes up itself.
        if (e.byRows == 0) {
            // Nothing is read, but the block still has to be there.
            if (!in.Skip(nNumbers)) {
                KX_ERROR("FrameSort.Dat refused: entry %d passes the end of the file", i);
                return false;
            }
            continue;
        }
        // This limit lets GetOrder's callers pass a buffer of FRAMESORT_MAX_PARTS bytes for any
        // entry.
        if (e.byParts > FRAMESORT_MAX_PARTS) {
            KX_ERROR("FrameSort.Dat refused: entry %d has %d parts per row (at most %d)", i, e.byParts,
                     FRAMESORT_MAX_PARTS);
            return false;
        }
        // It would also give the clamps in GetOrder an upper bound of -1, below their lower bound.
        if (e.byActions > 0 && nNumbers == 0) {
            // Its actions would have no row to draw with.
            KX_ERROR("FrameSort.Dat refused: entry %d has rows but %d directions and %d frames", i, e.byDirections,
                     e.byFrames);
            return false;
        }
        const ByteSpan rows = in.Bytes(static_cast<size_t>(e.byRows) * e.byParts);
        const ByteSpan numbers = in.Bytes(nNumbers);
        // One check covers both reads above, before either span is used.
        if (in.Failed()) {
            KX_ERROR("FrameSort.Dat refused: entry %d passes the end of the file", i);
            return false;
        }
        for (uint8_t byPart : rows) {
            if (byPart >= FRAMESORT_MAX_PARTS) {
                KX_ERROR("FrameSort.Dat refused: entry %d draws body part %d (at most %d)", i, byPart,
                         FRAMESORT_MAX_PARTS - 1);
                return false;
            }
        }
        for (uint8_t byRow : numbers) {
            // Row numbers count from 0, so an entry with 3 rows accepts 0 to 2.
            if (byRow >= e.byRows) {
                KX_ERROR("FrameSort.Dat refused: entry %d names order row %d of %d", i, byRow, e.byRows);
                return false;
            }
        }
        e.rows.assign(rows.begin(), rows.end());
        e.rowNumbers.assign(numbers.begin(), numbers.end());
    }
    m_entries = std::move(entries);
    return true;
}

const SFrameSortEntry* CFrameSort::GetEntry(int nType) const
{
    if (nType < 0 || nType >= GetCount())
        return nullptr;
    return &m_entries[static_cast<size_t>(nType)];
}

// Writes the parts in drawing order and returns how many, or -1 for an unknown type, a null buffer
// or, in an entry with rows, a negative action. The buffer needs room for FRAMESORT_MAX_PARTS
// bytes.
int CFrameSort::GetOrder(uint8_t* pOut, int nType, int nFrame, int nAction, int nDir) const
{
    const SFrameSortEntry* pEntry = GetEntry(nType);
    if (!pEntry || !pOut)
        return -1;
    const SFrameSortEntry& e = *pEntry;
    if (e.byRows == 0) {
        for (int i = 0; i < FRAMESORT_MAX_PARTS; ++i)
            pOut[i] = static_cast<uint8_t>(i);
        return FRAMESORT_MAX_PARTS;
    }
    // An action past the table draws one fallback part; unlike frames and directions, it is not
    // clamped to the last entry.
    if (nAction >= e.byActions) {
        pOut[0] = FRAMESORT_FALLBACK_PART;
        return 1;
    }
    if (nAction < 0)
        return -1;
    // A frame or direction past the table draws with the table's last one, so an action with
    // more frames than the file knows keeps its body.
    const size_t nD = static_cast<size_t>(std::clamp(nDir, 0, e.byDirections - 1));
    const size_t nF = static_cast<size_t>(std::clamp(nFrame, 0, e.byFrames - 1));
    // Frames vary fastest, then directions, then actions. With 8 directions and 4 frames, action
    // 1, direction 2, frame 3 reads index (1 * 8 + 2) * 4 + 3 = 43. If that names row 2 and rows
    // have 5 parts, bytes 10 to 14 are copied.
    const size_t nRow = e.rowNumbers[(static_cast<size_t>(nAction) * e.byDirections + nD) * e.byFrames + nF];
    const size_t nParts = e.byParts;
    std::copy_n(e.rows.begin() + static_cast<ptrdiff_t>(nRow * nParts), nParts, pOut);
    return static_cast<int>(nParts);
}

// The rows and row numbers are written as they stand, so their sizes must agree with the counts in
// the entry's head.
std::vector<uint8_t> WriteFrameSortFile(const std::vector<SFrameSortEntry>& entries)
{
    std::vector<uint8_t> out;
    PutU16(out, static_cast<uint16_t>(entries.size()));
    for (const SFrameSortEntry& e : entries) {
        PutU8(out, e.byActions);
        PutU8(out, e.byDirections);
        PutU8(out, e.byFrames);
        PutU8(out, e.byParts);
        PutU8(out, e.byRows);
    }
    for (const SFrameSortEntry& e : entries) {
        if (e.byRows == 0) {
            // Parse skips a block of this size even for an entry without rows, so zeros fill the
            // space.
            out.insert(out.end(), RowNumberCount(e), 0);
            continue;
        }
        PutBytes(out, e.rows);
        PutBytes(out, e.rowNumbers);
    }
    return out;
}
