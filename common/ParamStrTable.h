// Rows of text parameters: "1+2;(a+b)+3" is row 0 with 1 and 2, row 1 with "a+b" and 3.
// ";" ends a row, "+" a parameter; a parameter that starts with "(" runs to ")" and may
// hold "+".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CParamStrTable {
public:
    static constexpr int32_t MAX_ROWS = 1000;
    // Longer parameters keep their first characters.
    static constexpr int32_t MAX_PARAM_LEN = 4096;

    CParamStrTable();
    explicit CParamStrTable(const char* szText);

    // Empties the table first. Rows past MAX_ROWS are dropped.
    void Parse(const char* szText);
    int32_t GetCount() const;
    // 0 for a row outside the table.
    int32_t GetRowSize(int32_t lRow) const;
    // Appends to the row, raising the row count to lRow + 1 when needed.
    void AddParam(const char* szText, int32_t lRow);
    // atoi of the parameter; 0 outside the table.
    int32_t GetInt(int32_t lColumn, int32_t lRow) const;
    // "" outside the table.
    const char* GetString(int32_t lColumn, int32_t lRow) const;

private:
    const std::string* Find(int32_t lColumn, int32_t lRow) const;

    std::vector<std::vector<std::string>> m_vRows;
    int32_t m_lCount;
};
