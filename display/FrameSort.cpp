#include "display/FrameSort.h"

#include <utility>

#include "common/EngineGlobals.h"
#include "engine/Log.h"

namespace {

// Reads go through here so no byte past the span is ever touched.
class CSpanReader {
public:
    explicit CSpanReader(std::span<const uint8_t> data) : m_data(data) {}
    bool Has(size_t nOffset, size_t nSize) const { return nOffset <= m_data.size() && nSize <= m_data.size() - nOffset; }
    uint8_t U8(size_t nOffset) const { return m_data[nOffset]; }
    uint16_t U16(size_t nOffset) const
    {
        return static_cast<uint16_t>(m_data[nOffset] | m_data[nOffset + 1] << 8);
    }
    std::span<const uint8_t> Bytes(size_t nOffset, size_t nSize) const { return m_data.subspan(nOffset, nSize); }

private:
    std::span<const uint8_t> m_data;
};

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

size_t RowNumberCount(const SFrameSortEntry& e)
{
    return static_cast<size_t>(e.byActions) * e.byDirections * e.byFrames;
}

}  // namespace

bool CFrameSort::Parse(std::span<const uint8_t> data)
{
    m_entries.clear();
    const CSpanReader in(data);
    if (!in.Has(0, 2)) {
        KX_ERROR("FrameSort.Dat refused: %zu bytes hold no entry count", data.size());
        return false;
    }
    const int nCount = in.U16(0);
    if (nCount == 0 || nCount > FRAMESORT_MAX_ENTRIES) {
        KX_ERROR("FrameSort.Dat refused: entry count %d outside 1..%d", nCount, FRAMESORT_MAX_ENTRIES);
        return false;
    }
    const size_t nDataStart = 2 + FRAMESORT_HEAD_SIZE * static_cast<size_t>(nCount);
    if (!in.Has(0, nDataStart)) {
        KX_ERROR("FrameSort.Dat refused: %d entry heads pass the end of the file", nCount);
        return false;
    }

    std::vector<SFrameSortEntry> entries(static_cast<size_t>(nCount));
    size_t nOffset = nDataStart;
    for (int i = 0; i < nCount; ++i) {
        SFrameSortEntry& e = entries[static_cast<size_t>(i)];
        const size_t nHead = 2 + FRAMESORT_HEAD_SIZE * static_cast<size_t>(i);
        e.byActions = in.U8(nHead);
        e.byDirections = in.U8(nHead + 1);
        e.byFrames = in.U8(nHead + 2);
        e.byParts = in.U8(nHead + 3);
        e.byRows = in.U8(nHead + 4);
        const size_t nNumbers = RowNumberCount(e);
        if (e.byRows == 0) {
            // Nothing is read, but the block still has to be there.
            if (!in.Has(nOffset, nNumbers)) {
                KX_ERROR("FrameSort.Dat refused: entry %d passes the end of the file", i);
                return false;
            }
            nOffset += nNumbers;
            continue;
        }
        if (e.byParts > FRAMESORT_MAX_PARTS) {
            KX_ERROR("FrameSort.Dat refused: entry %d has %d parts per row (at most %d)", i, e.byParts,
                     FRAMESORT_MAX_PARTS);
            return false;
        }
        const size_t nRowBytes = static_cast<size_t>(e.byRows) * e.byParts;
        if (!in.Has(nOffset, nRowBytes) || !in.Has(nOffset + nRowBytes, nNumbers)) {
            KX_ERROR("FrameSort.Dat refused: entry %d passes the end of the file", i);
            return false;
        }
        const std::span<const uint8_t> rows = in.Bytes(nOffset, nRowBytes);
        for (uint8_t byPart : rows) {
            if (byPart >= FRAMESORT_MAX_PARTS) {
                KX_ERROR("FrameSort.Dat refused: entry %d draws body part %d (at most %d)", i, byPart,
                         FRAMESORT_MAX_PARTS - 1);
                return false;
            }
        }
        e.rows.assign(rows.begin(), rows.end());
        const std::span<const uint8_t> numbers = in.Bytes(nOffset + nRowBytes, nNumbers);
        e.rowNumbers.assign(numbers.begin(), numbers.end());
        nOffset += nRowBytes + nNumbers;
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
    if (nAction >= e.byActions) {
        pOut[0] = FRAMESORT_FALLBACK_PART;
        return 1;
    }
    if (nAction < 0 || nDir < 0 || nDir >= e.byDirections || nFrame < 0 || nFrame >= e.byFrames)
        return -1;
    const size_t nAt = (static_cast<size_t>(nAction) * e.byDirections + static_cast<size_t>(nDir)) * e.byFrames +
                       static_cast<size_t>(nFrame);
    if (nAt >= e.rowNumbers.size())
        return -1;
    const size_t nRow = e.rowNumbers[nAt];
    if (nRow >= e.byRows)
        return -1;
    const size_t nParts = e.byParts;
    if ((nRow + 1) * nParts > e.rows.size())
        return -1;
    for (size_t i = 0; i < nParts; ++i)
        pOut[i] = e.rows[nRow * nParts + i];
    return static_cast<int>(nParts);
}

std::vector<uint8_t> WriteFrameSortFile(const std::vector<SFrameSortEntry>& entries)
{
    std::vector<uint8_t> out;
    PutU16(out, static_cast<uint16_t>(entries.size()));
    for (const SFrameSortEntry& e : entries) {
        out.push_back(e.byActions);
        out.push_back(e.byDirections);
        out.push_back(e.byFrames);
        out.push_back(e.byParts);
        out.push_back(e.byRows);
    }
    for (const SFrameSortEntry& e : entries) {
        if (e.byRows == 0) {
            out.insert(out.end(), RowNumberCount(e), 0);
            continue;
        }
        out.insert(out.end(), e.rows.begin(), e.rows.end());
        out.insert(out.end(), e.rowNumbers.begin(), e.rowNumbers.end());
    }
    return out;
}
