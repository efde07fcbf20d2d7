#include "world/ScriptValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/FunText.h"
#include "common/GlobalSetting.h"

namespace {

// The full-width comma, in GBK.
constexpr const char* WIDE_COMMA = "\xa3\xac";

SScriptValue NilValue()
{
    SScriptValue value;
    value.nType = ScriptValueType::Nil;
    value.dValue = 0;  // the whole payload: nil reads as 0
    value.szValue = nullptr;
    value.szText = nullptr;
    return value;
}

void IntToDouble(SScriptValue& v)
{
    v.dValue = static_cast<double>(v.lValue);
    v.nType = ScriptValueType::Double;
}

void DoubleToInt(SScriptValue& v)
{
    // Truncated toward zero; what no int holds saturates rather than being undefined.
    const double d = v.dValue;
    int32_t l = 0;
    if (std::isnan(d))
        l = 0;
    else if (d >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        l = std::numeric_limits<int32_t>::max();
    else if (d <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        l = std::numeric_limits<int32_t>::min();
    else
        l = static_cast<int32_t>(d);
    v.lValue = l;
    v.nType = ScriptValueType::Int;
}

void StringToInt(SScriptValue& v)
{
    // atoi as a runtime of 32-bit longs has it: a number too long saturates.
    long long ll = v.szValue ? std::strtoll(v.szValue, nullptr, 10) : 0;
    if (ll > std::numeric_limits<int32_t>::max())
        ll = std::numeric_limits<int32_t>::max();
    if (ll < std::numeric_limits<int32_t>::min())
        ll = std::numeric_limits<int32_t>::min();
    v.lValue = static_cast<int32_t>(ll);
    v.nType = ScriptValueType::Int;
}

void StringToDouble(SScriptValue& v)
{
    float f = 0.0f;
    if (!v.szValue || std::sscanf(v.szValue, "%f", &f) != 1)
        f = 0.0f;
    v.dValue = static_cast<double>(f);
    v.nType = ScriptValueType::Double;
}

using PfnConvert = void (*)(SScriptValue&);
constexpr int TYPE_COUNT = 5;

// Row: the current type; column: the target (Nil, Int, Double, String, Table).
constexpr PfnConvert CONVERSIONS[TYPE_COUNT][TYPE_COUNT] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, IntToDouble, nullptr, nullptr},
    {nullptr, DoubleToInt, nullptr, nullptr, nullptr},
    {nullptr, StringToInt, StringToDouble, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

CScriptValue::CScriptValue() : m_Value(NilValue()), m_pValue(&m_Value) {}

CScriptValue::CScriptValue(const CScriptValue& other) : m_Value(other.m_Value), m_pValue(other.m_pValue)
{
    if (other.m_pValue == &other.m_Value)
        WorkOnSelf();
}

CScriptValue& CScriptValue::operator=(const CScriptValue& other)
{
    if (this == &other)
        return *this;
    m_Value = other.m_Value;
    m_pValue = other.m_pValue == &other.m_Value ? &m_Value : other.m_pValue;
    return *this;
}

void CScriptValue::Attach(IScriptTable* pTable)
{
    m_Value = NilValue();
    m_Value.nType = ScriptValueType::Table;
    m_Value.pTable = pTable;
    WorkOnSelf();
}

int CScriptValue::GetCount()
{
    if (m_pValue->nType != ScriptValueType::Table || !m_pValue->pTable)
        return 0;
    const int nCount = m_pValue->pTable->GetCount();
    return nCount > 0 ? nCount : 0;
}

CScriptValue CScriptValue::GetAt(int nIndex)
{
    CScriptValue cell;
    if (m_pValue->nType != ScriptValueType::Table || !m_pValue->pTable)
        return cell;
    // The engine gives null past a row's end: that column reads as nil.
    if (SScriptValue* pCell = m_pValue->pTable->GetAt(nIndex))
        cell.m_pValue = pCell;
    return cell;
}

int CScriptValue::ToInt()
{
    ConvertTo(ScriptValueType::Int);
    return m_pValue->nType == ScriptValueType::Int ? m_pValue->lValue : 0;
}

double CScriptValue::ToDouble()
{
    ConvertTo(ScriptValueType::Double);
    return m_pValue->nType == ScriptValueType::Double ? m_pValue->dValue : 0.0;
}

const char* CScriptValue::ToString()
{
    switch (m_pValue->nType) {
    case ScriptValueType::String:
        return m_pValue->szValue;
    case ScriptValueType::Nil:
        return nullptr;
    default:
        // A number's payload is no pointer: a cell read as a number keeps its text beside it.
        return m_pValue->szText;
    }
}

bool CScriptValue::IsEmpty()
{
    const char* sz = ToString();
    return !sz || !*sz;
}

void CScriptValue::ConvertTo(ScriptValueType type)
{
    const int nFrom = static_cast<int>(m_pValue->nType);
    const int nTo = static_cast<int>(type);
    if (nFrom < 0 || nFrom >= TYPE_COUNT || nTo < 0 || nTo >= TYPE_COUNT)
        return;
    if (PfnConvert pfn = CONVERSIONS[nFrom][nTo])
        pfn(*m_pValue);
}

void ReadCellText(CScriptValue cell, char* szDst, int32_t lSize)
{
    if (!szDst || lSize <= 0)
        return;
    const char* szSrc = cell.ToString();
    Fun_StrCopy(szDst, szSrc, lSize);
    const size_t uLen = std::strlen(szDst);
    // Cut short with only the lead byte of a double-byte character kept: drop that byte too.
    if (szSrc && szSrc[uLen] != '\0' && uLen > 0 && Fun_IsDBCSCut(szSrc, static_cast<int32_t>(uLen - 1)))
        szDst[uLen - 1] = '\0';
}

void ReadCellTextByLanguage(CScriptValue row, int32_t lEnglishCol, int32_t lChineseCol, char* szDst,
                            int32_t lSize, bool bPlainCommas)
{
    const bool bEnglish = g_GlobalSetting.m_lLanguage == 0;
    ReadCellText(row.GetAt(bEnglish ? lEnglishCol : lChineseCol), szDst, lSize);
    if (bEnglish && bPlainCommas)
        Fun_ReplaceAllInBuf(szDst, lSize, WIDE_COMMA, ",");
}

int32_t ReadCellList(CScriptValue cell, int32_t* pOut, int32_t lLimit)
{
    // A limit of 0 would mean none to Fun_GetArrayLong: every reader has a fixed array.
    if (!pOut || lLimit <= 0)
        return 0;
    return Fun_GetArrayLong(cell.ToString(), pOut, lLimit);
}
