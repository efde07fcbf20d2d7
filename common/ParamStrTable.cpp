/*
 * Splits a text into rows of string parameters in one pass over its characters and serves them by
 * column and row, as text or as a number. Both lookups go through Find, which answers null outside
 * the table. The MAX_ROWS rows exist from construction on, so m_lCount alone says how many belong
 * to the table.
 */
#include "common/ParamStrTable.h"

#include <cstdlib>

CParamStrTable::CParamStrTable() : m_vRows(MAX_ROWS), m_lCount(0) {}

CParamStrTable::CParamStrTable(const char* szText) : m_vRows(MAX_ROWS), m_lCount(0)
{
    Parse(szText);
}

void CParamStrTable::Parse(const char* szText)
{
    for (std::vector<std::string>& vRow : m_vRows)
        vRow.clear();
    m_lCount = 0;
    if (!szText)
        return;

    std::string strToken;
    bool bBracket = false;
    bool bSkipPlus = false;
    bool bRowStarted = false;
    // Stores the token even when it is empty, so "1++2" gives "1", "" and "2".
    auto push = [&]() {
        if (m_lCount < MAX_ROWS)
            m_vRows[m_lCount].push_back(strToken);
        strToken.clear();
        bRowStarted = true;
    };
    for (const char* p = szText; *p; ++p) {
        char c = *p;
        // The "+" right after a ")" only separates; taken as a normal "+" it would put an empty
        // parameter between "a+b" and "3" in "(a+b)+3".
        if (bSkipPlus) {
            bSkipPlus = false;
            if (c == '+')
                continue;
        }
        if (c == ';') {
            push();
            bBracket = false;
            bRowStarted = false;
            if (m_lCount < MAX_ROWS)
                ++m_lCount;
        } else if (bBracket) {
            if (c == ')') {
                push();
                bBracket = false;
                bSkipPlus = true;
            } else if (static_cast<int32_t>(strToken.size()) < MAX_PARAM_LEN) {
                strToken += c;
            }
        } else if (c == '(' && strToken.empty()) {
            bBracket = true;
        } else if (c == '+') {
            push();
        } else if (static_cast<int32_t>(strToken.size()) < MAX_PARAM_LEN) {
            strToken += c;
        }
    }
    // A trailing "+" adds no empty parameter: "1+" is a row of one.
    if (!strToken.empty())
        push();
    // The last row needs no ";": "1;2" counts two rows, and "1;" counts one because nothing
    // follows the ";".
    if (bRowStarted && m_lCount < MAX_ROWS)
        ++m_lCount;
}

int32_t CParamStrTable::GetCount() const
{
    return m_lCount;
}

int32_t CParamStrTable::GetRowSize(int32_t lRow) const
{
    if (lRow < 0 || lRow >= m_lCount)
        return 0;
    return static_cast<int32_t>(m_vRows[lRow].size());
}

void CParamStrTable::AddParam(const char* szText, int32_t lRow)
{
    if (lRow < 0 || lRow >= MAX_ROWS)
        return;
    m_vRows[lRow].emplace_back(szText ? szText : "");
    // Rows skipped on the way count too, as empty ones.
    if (m_lCount < lRow + 1)
        m_lCount = lRow + 1;
}

const std::string* CParamStrTable::Find(int32_t lColumn, int32_t lRow) const
{
    if (lRow < 0 || lRow >= m_lCount || lColumn < 0)
        return nullptr;
    const std::vector<std::string>& vRow = m_vRows[lRow];
    if (lColumn >= static_cast<int32_t>(vRow.size()))
        return nullptr;
    return &vRow[lColumn];
}

int32_t CParamStrTable::GetInt(int32_t lColumn, int32_t lRow) const
{
    const std::string* pParam = Find(lColumn, lRow);
    return pParam ? std::atoi(pParam->c_str()) : 0;
}

// The text stays the table's own: a later Parse clears it, and an AddParam to the same row may
// move it.
const char* CParamStrTable::GetString(int32_t lColumn, int32_t lRow) const
{
    const std::string* pParam = Find(lColumn, lRow);
    return pParam ? pParam->c_str() : "";
}
