/*
 * Parses tab-separated text into a table of equally wide rows without copying each cell. The text
 * is copied once, cut up in place by writing terminators over tabs and line ends, and the cells
 * then point into that copy. Parse makes two passes because the padded width is known only after
 * the last row. Cells, rows and row values refer to one another by address, so their vectors must
 * not reallocate once filled.
 */
#include "platform/kxengine/ScriptTable.h"

#include <cstring>

namespace kx {

namespace {

SScriptValue NilValue()
{
    SScriptValue value;
    value.nType = ScriptValueType::Nil;
    value.dValue = 0;  // clears the whole payload: a nil cell reads as 0 and as no text
    value.szValue = nullptr;
    value.szText = nullptr;
    return value;
}

// True for an empty range as well, and for a line of tabs alone, which is therefore dropped rather
// than kept as a row of nil cells.
bool IsBlankLine(const char* b, const char* e)
{
    for (; b < e; ++b) {
        if (*b != ' ' && *b != '\t' && *b != '\r')
            return false;
    }
    return true;
}

}  // namespace

// A padded or empty cell gives a pointer to a nil value; null means the index is outside the
// table's width.
SScriptValue* CScriptRow::GetAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    return &m_pCells[nIndex];
}

SScriptValue* CScriptTable::GetAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return &m_rowValues[static_cast<size_t>(nIndex)];
}

CScriptTable* CScriptTable::Parse(const void* pText, size_t nSize, const char* szFileName, ILog* pLog)
{
    if (!szFileName)
        szFileName = "";
    auto* pTable = new CScriptTable;
    std::vector<char>& text = pTable->m_text;
    // The extra byte takes the terminator of a last line that has no newline.
    text.resize(nSize + 1, '\0');
    if (nSize > 0)
        std::memcpy(text.data(), pText, nSize);

    // First pass: cut the text into cells in place and note where each row starts.
    struct SRow {
        size_t nFirstCell;
        int nCount;
    };
    std::vector<SRow> rows;
    std::vector<const char*> cells;  // null for an empty cell
    int nWidth = 0;
    int nLine = 0;
    char* p = text.data();
    char* const pEndAll = text.data() + nSize;
    while (p < pEndAll) {
        ++nLine;
        char* pNl = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(pEndAll - p)));
        char* e = pNl ? pNl : pEndAll;
        char* b = p;
        p = pNl ? pNl + 1 : pEndAll;
        if (e > b && e[-1] == '\r')
            --e;
        // Only a # in the very first column drops the line. Dropped lines still count in nLine, so
        // error lines match the file.
        if (*b == '#' || IsBlankLine(b, e))
            continue;
        *e = '\0';
        SRow row{cells.size(), 0};
        char* c = b;
        for (;;) {
            char* pTab = static_cast<char*>(std::memchr(c, '\t', static_cast<size_t>(e - c)));
            char* pCellEnd = pTab ? pTab : e;
            *pCellEnd = '\0';
            // Empty cells keep their place: "a", tab, tab, "b" gives a, null, b, and a trailing
            // tab adds one more null cell.
            cells.push_back(pCellEnd > c ? c : nullptr);
            if (++row.nCount > kMaxColumns) {
                if (pLog)
                    pLog->WriteError("%s(%d): more than %d columns", szFileName, nLine, kMaxColumns);
                delete pTable;
                return nullptr;
            }
            if (!pTab)
                break;
            c = pTab + 1;
        }
        if (row.nCount > nWidth)
            nWidth = row.nCount;
        rows.push_back(row);
        // Tests the padded size, since one wide row widens all the others: at 4096 columns 512
        // rows just fit and the next is refused.
        if (rows.size() * static_cast<size_t>(nWidth) > kMaxCells) {
            if (pLog)
                pLog->WriteError("%s(%d): table too large", szFileName, nLine);
            delete pTable;
            return nullptr;
        }
    }

    // Second pass: the cells, each row padded to the widest with nil.
    pTable->m_nWidth = nWidth;
    pTable->m_cells.assign(rows.size() * static_cast<size_t>(nWidth), NilValue());
    // The row values keep the addresses of elements of m_rows, so growth during the loop would
    // leave them dangling.
    pTable->m_rows.reserve(rows.size());
    pTable->m_rowValues.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        SScriptValue* pCells = pTable->m_cells.data() + r * static_cast<size_t>(nWidth);
        for (int i = 0; i < rows[r].nCount; ++i) {
            const char* szCell = cells[rows[r].nFirstCell + static_cast<size_t>(i)];
            if (!szCell)
                continue;
            // Cells stay text even when they look like numbers.
            pCells[i].nType = ScriptValueType::String;
            pCells[i].szValue = szCell;
            pCells[i].szText = szCell;
        }
        pTable->m_rows.emplace_back(pCells, nWidth);
        SScriptValue rowValue = NilValue();
        rowValue.nType = ScriptValueType::Table;
        rowValue.pTable = &pTable->m_rows.back();
        pTable->m_rowValues.push_back(rowValue);
    }
    return pTable;
}

}  // namespace kx
