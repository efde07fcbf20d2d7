/*
 * Turns the bytes of a record table into a flat list of records that handles point into, and
 * writes such bytes from a tree of items. Load copies the input, then Parse walks the copy once,
 * depth first, and a table that fails is deleted whole. Handles and data pointers aim straight
 * into the table's own vectors, so these must not change after Parse, and the pointers die with
 * the table. Methods that take a handle put it through Check, so a null or foreign one yields
 * null, 0 or false.
 */
#include "platform/kxengine/ResTable.h"

#include <cstring>
#include <functional>

namespace kx {

namespace {

constexpr char kMagic[4] = {'R', 'C', 'F', '1'};

// Reads little-endian words off a byte span, never past its end.
class CSpanReader {
public:
    CSpanReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    size_t Left() const { return m_nSize - m_nPos; }
    size_t Pos() const { return m_nPos; }

    bool ReadU32(uint32_t& dwOut)
    {
        if (Left() < 4)
            return false;
        const uint8_t* p = m_pData + m_nPos;
        dwOut = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
            | (static_cast<uint32_t>(p[3]) << 24);
        m_nPos += 4;
        return true;
    }

    bool Skip(size_t nCount)
    {
        // Compared with what is left rather than as m_nPos + nCount, a sum that could wrap where
        // size_t is 32 bits.
        if (Left() < nCount)
            return false;
        m_nPos += nCount;
        return true;
    }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t dw)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(dw >> (8 * i)));
}

// Recurses depth first, so a record's whole subtree comes before its next sibling, which is the
// order Parse reads. The field order in both must change together.
void PutItem(std::vector<uint8_t>& out, const SResTableItem& item)
{
    PutU32(out, item.dwId);
    PutU32(out, static_cast<uint32_t>(item.data.size()));
    out.insert(out.end(), item.data.begin(), item.data.end());
    PutU32(out, static_cast<uint32_t>(item.children.size()));
    for (const SResTableItem& child : item.children)
        PutItem(out, child);
}

}  // namespace

CResTable* CResTable::Load(const void* pData, size_t nSize, const char* szFileName, ILog* pLog)
{
    auto* pTable = new CResTable;
    // With no bytes pData is left untouched, so it may be null; Parse then refuses the empty
    // table.
    if (nSize > 0)
        pTable->m_data.assign(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + nSize);
    if (!pTable->Parse(szFileName ? szFileName : "", pLog)) {
        delete pTable;
        return nullptr;
    }
    return pTable;
}

bool CResTable::Parse(const char* szFileName, ILog* pLog)
{
    CSpanReader reader(m_data.data(), m_data.size());
    auto fail = [&](const char* szWhat) {
        if (pLog)
            pLog->WriteError("%s: %s at byte %zu", szFileName, szWhat, reader.Pos());
        return false;
    };

    if (m_data.size() < 4 || std::memcmp(m_data.data(), kMagic, 4) != 0)
        return fail("not a record table");
    reader.Skip(4);
    uint32_t nTop = 0;
    if (!reader.ReadU32(nTop))
        return fail("record count missing");

    // Slots reserved but not yet read; each needs at least a record's bytes, so a count the
    // file cannot hold is refused before any memory is taken for it.
    uint64_t nPending = nTop;
    if (nPending * kMinRecordBytes > reader.Left())
        return fail("record count larger than the file");
    m_records.resize(nTop);
    m_nTopCount = nTop;

    // A run of sibling slots still being read: nNext counts those already started. The stack of
    // these stands in for recursion.
    struct SFrame {
        uint32_t nFirst;
        uint32_t nCount;
        uint32_t nNext;
    };
    std::vector<SFrame> stack;
    stack.push_back({0, nTop, 0});
    while (!stack.empty()) {
        SFrame& frame = stack.back();
        if (frame.nNext == frame.nCount) {
            stack.pop_back();
            continue;
        }
        uint32_t nSlot = frame.nFirst + frame.nNext++;
        --nPending;

        uint32_t dwId = 0, nLength = 0, nChildren = 0;
        if (!reader.ReadU32(dwId) || !reader.ReadU32(nLength))
            return fail("record cut short");
        size_t nDataPos = reader.Pos();
        if (!reader.Skip(nLength))
            return fail("record data longer than the file");
        if (!reader.ReadU32(nChildren))
            return fail("record cut short");
        // The new children and the slots still waiting at every level need 12 bytes each: with 2
        // pending and 3 children, fewer than 60 bytes left is refused.
        if ((nPending + nChildren) * kMinRecordBytes > reader.Left())
            return fail("child count larger than the file");

        // The resize below may move the list and leave this reference dangling, so every field is
        // filled before it.
        SResRecord& record = m_records[nSlot];
        record.dwId = dwId;
        record.nSize = nLength;
        record.pData = m_data.data() + nDataPos;
        // Children go at the end of the list: with two top records, the first having three
        // children, slots 0 and 1 are the top ones and 2 to 4 the children.
        record.nFirstChild = static_cast<uint32_t>(m_records.size());
        record.nChildCount = nChildren;
        if (nChildren > 0) {
            // The stack size is the level of the current record, 1 for a top one, so a record at
            // level 32 is accepted only without children.
            if (static_cast<int>(stack.size()) >= kMaxDepth)
                return fail("records nested too deep");
            uint32_t nFirst = static_cast<uint32_t>(m_records.size());
            m_records.resize(m_records.size() + nChildren);
            nPending += nChildren;
            stack.push_back({nFirst, nChildren, 0});  // frame is not used past this point
        }
    }
    if (reader.Left() != 0)
        return fail("bytes after the last record");

    // The first m_nTopCount slots are the top-level records, so child ids never enter the index
    // and may repeat freely.
    for (uint32_t i = 0; i < m_nTopCount; ++i) {
        if (!m_index.emplace(m_records[i].dwId, i).second && pLog)
            pLog->Write("%s: record id %u repeated, the first one is kept", szFileName, m_records[i].dwId);
    }
    return true;
}

const SResRecord* CResTable::Check(RESHANDLE hRecord) const
{
    if (!hRecord || m_records.empty())
        return nullptr;
    // std::less gives a total order even for pointers into different arrays, which a plain < does
    // not promise.
    std::less<const SResRecord*> before;
    if (before(hRecord, m_records.data()) || !before(hRecord, m_records.data() + m_records.size()))
        return nullptr;
    return hRecord;
}

RESHANDLE CResTable::Find(uint32_t dwId)
{
    auto it = m_index.find(dwId);
    return it == m_index.end() ? nullptr : &m_records[it->second];
}

// An empty record still has a non-null pointer, so null here means a bad handle, while a size of 0
// can mean either.
const uint8_t* CResTable::GetData(RESHANDLE hRecord)
{
    const SResRecord* pRecord = Check(hRecord);
    return pRecord ? pRecord->pData : nullptr;
}

int CResTable::GetSize(RESHANDLE hRecord)
{
    const SResRecord* pRecord = Check(hRecord);
    return pRecord ? static_cast<int>(pRecord->nSize) : 0;
}

// Despite the name this gives a pointer to the child's data; a missing child passes through
// GetData as null.
const uint8_t* CResTable::GetItemOffset(RESHANDLE hRecord, int nIndex)
{
    return GetData(GetChild(hRecord, nIndex));
}

bool CResTable::HasItem(RESHANDLE hRecord, int nIndex)
{
    return GetChild(hRecord, nIndex) != nullptr;
}

int CResTable::GetChildCount(RESHANDLE hRecord)
{
    const SResRecord* pRecord = Check(hRecord);
    return pRecord ? static_cast<int>(pRecord->nChildCount) : 0;
}

RESHANDLE CResTable::GetChild(RESHANDLE hRecord, int nIndex)
{
    const SResRecord* pRecord = Check(hRecord);
    if (!pRecord || nIndex < 0 || static_cast<uint32_t>(nIndex) >= pRecord->nChildCount)
        return nullptr;
    return &m_records[pRecord->nFirstChild + static_cast<uint32_t>(nIndex)];
}

uint32_t CResTable::GetId(RESHANDLE hRecord)
{
    const SResRecord* pRecord = Check(hRecord);
    return pRecord ? pRecord->dwId : 0;
}

int CResTable::GetRecordCount()
{
    return static_cast<int>(m_nTopCount);
}

// Bounded by the top-level count, not by m_records.size(): the slots behind it are children,
// reached through GetChild.
RESHANDLE CResTable::GetRecord(int nIndex)
{
    if (nIndex < 0 || static_cast<uint32_t>(nIndex) >= m_nTopCount)
        return nullptr;
    return &m_records[static_cast<size_t>(nIndex)];
}

// An empty list gives 8 bytes, the magic and a zero count, which Load accepts. Depth is not
// limited here, while Load refuses children below level 32.
std::vector<uint8_t> WriteResTable(const std::vector<SResTableItem>& records)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, static_cast<uint32_t>(records.size()));
    for (const SResTableItem& item : records)
        PutItem(out, item);
    return out;
}

}  // namespace kx
