// Typed cells of the engine's script tables, and the conventions every table reader follows
// (fixed columns, "+"-joined number lists, bounded GBK texts, bilingual column pairs).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/ScriptTable.h"

// A cell worked on in place, or a value of its own (Attach). Conversions rewrite the cell, so
// a cell read as an int stays an int for every later reader of the same table.
class CScriptValue {
public:
    CScriptValue();
    CScriptValue(const CScriptValue& other);
    CScriptValue& operator=(const CScriptValue& other);

    // Becomes a Table value holding the table, working on itself.
    void Attach(IScriptTable* pTable);

    // Element count of a Table value; 0 for anything else.
    int GetCount();
    // The i-th element of a Table value. Anything else, or an index past the end, reads as nil.
    CScriptValue GetAt(int nIndex);

    ScriptValueType GetType() const { return m_pValue->nType; }
    int ToInt();
    double ToDouble();
    // The cell's text, also after the cell was read as a number; null for nil.
    const char* ToString();
    // No text, or an empty one.
    bool IsEmpty();
    // Runs the conversion the 5 x 5 table holds for (current type, target); none leaves the value.
    void ConvertTo(ScriptValueType type);

private:
    void WorkOnSelf() { m_pValue = &m_Value; }

    SScriptValue m_Value;
    SScriptValue* m_pValue;  // m_Value itself, or the engine's cell
};

// Copies the cell's text into a fixed field: at most lSize - 1 bytes, cut before a GBK
// character rather than through it, always terminated. Nil gives "".
void ReadCellText(CScriptValue cell, char* szDst, int32_t lSize);
template <size_t N>
void ReadCellText(CScriptValue cell, char (&szDst)[N])
{
    ReadCellText(cell, szDst, static_cast<int32_t>(N));
}

// One of two text columns by the language index (0 English, otherwise Chinese). The English
// text may have its full-width commas made plain.
void ReadCellTextByLanguage(CScriptValue row, int32_t lEnglishCol, int32_t lChineseCol, char* szDst,
                            int32_t lSize, bool bPlainCommas);
template <size_t N>
void ReadCellTextByLanguage(CScriptValue row, int32_t lEnglishCol, int32_t lChineseCol, char (&szDst)[N],
                            bool bPlainCommas)
{
    ReadCellTextByLanguage(row, lEnglishCol, lChineseCol, szDst, static_cast<int32_t>(N), bPlainCommas);
}

// A "+"-joined number list ("3+12+40") into the array, at most lLimit (above 0) numbers; the
// count stored.
int32_t ReadCellList(CScriptValue cell, int32_t* pOut, int32_t lLimit);
