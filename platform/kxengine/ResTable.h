// Record tables (.rcf): "RCF1", a u32 record count, then records, all little-endian:
//   u32 id, u32 data length, data bytes, u32 child count, child records (same form).
// The reader and the writer below share this one definition.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/ResMgr.h"

// One record as the reader keeps it; a RESHANDLE points at one.
struct SResRecord {
    uint32_t dwId;
    uint32_t nSize;
    const uint8_t* pData;
    // The children sit side by side in the table's record list.
    uint32_t nFirstChild;
    uint32_t nChildCount;
};

namespace kx {

class CResTable : public IResTable {
public:
    // Deeper records are refused rather than trusted.
    static constexpr int kMaxDepth = 32;
    // Every record takes at least its id, length and child count.
    static constexpr size_t kMinRecordBytes = 12;

    // Reads a whole table; null, with an error line naming the file, when it does not fit.
    // A top-level id seen twice keeps its first record (a warning line names it).
    static CResTable* Load(const void* pData, size_t nSize, const char* szFileName, ILog* pLog);
    virtual ~CResTable() = default;
    CResTable(const CResTable&) = delete;
    CResTable& operator=(const CResTable&) = delete;

    RESHANDLE Find(uint32_t dwId) override;
    const uint8_t* GetData(RESHANDLE hRecord) override;
    int GetSize(RESHANDLE hRecord) override;
    const uint8_t* GetItemOffset(RESHANDLE hRecord, int nIndex) override;
    bool HasItem(RESHANDLE hRecord, int nIndex) override;
    int GetChildCount(RESHANDLE hRecord) override;
    RESHANDLE GetChild(RESHANDLE hRecord, int nIndex) override;
    uint32_t GetId(RESHANDLE hRecord) override;
    int GetRecordCount() override;
    RESHANDLE GetRecord(int nIndex) override;

private:
    CResTable() = default;
    bool Parse(const char* szFileName, ILog* pLog);
    // Null for null and for handles of other tables.
    const SResRecord* Check(RESHANDLE hRecord) const;

    std::vector<uint8_t> m_data;
    // Top-level records first, then each record's children in one block.
    std::vector<SResRecord> m_records;
    uint32_t m_nTopCount = 0;
    std::unordered_map<uint32_t, uint32_t> m_index;
};

// A record to write, with its children.
struct SResTableItem {
    uint32_t dwId = 0;
    std::vector<uint8_t> data;
    std::vector<SResTableItem> children;
};

// The bytes of a table holding these top-level records.
std::vector<uint8_t> WriteResTable(const std::vector<SResTableItem>& records);

}  // namespace kx
