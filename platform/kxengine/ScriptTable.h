// Script tables (.cse): tab-separated text, one row per line. The table is a Table of rows;
// each row is a Table of its cells, every row padded with nil cells to the widest row, since
// the game reads cells at fixed column indexes.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/Log.h"
#include "engine/ScriptTable.h"

namespace kx {

class CScriptRow final : public IScriptTable {
public:
    CScriptRow(SScriptValue* pCells, int nCount) : m_pCells(pCells), m_nCount(nCount) {}
    int GetCount() override { return m_nCount; }
    SScriptValue* GetAt(int nIndex) override;

private:
    SScriptValue* m_pCells;
    int m_nCount;
};

class CScriptTable : public IScriptTable {
public:
    // A table this wide or this many cells (padded) is refused as broken.
    static constexpr int kMaxColumns = 4096;
    static constexpr size_t kMaxCells = size_t{1} << 21;

    // Parses the text of a .cse file; null, with an error line naming the file, when it
    // does not fit. The table owns every text its cells point at.
    static CScriptTable* Parse(const void* pText, size_t nSize, const char* szFileName, ILog* pLog);
    virtual ~CScriptTable() = default;
    CScriptTable(const CScriptTable&) = delete;
    CScriptTable& operator=(const CScriptTable&) = delete;

    int GetCount() override { return static_cast<int>(m_rowValues.size()); }
    SScriptValue* GetAt(int nIndex) override;
    // The widest row's cell count: every row has this many.
    int GetWidth() const { return m_nWidth; }

private:
    CScriptTable() = default;

    std::vector<char> m_text;
    std::vector<SScriptValue> m_cells;
    std::vector<CScriptRow> m_rows;
    std::vector<SScriptValue> m_rowValues;
    int m_nWidth = 0;
};

}  // namespace kx
