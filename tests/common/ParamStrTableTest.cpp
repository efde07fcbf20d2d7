/*
 * Checks how CParamStrTable parses and looks up text and what CCsvFile writes, by comparing
 * results with literal expectations. Rows turns a table into nested vectors through its public
 * getters, so one assertion covers the row count, the row sizes and the texts. The CSV test writes
 * into a temporary folder and reads the file back once the writer has closed it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CsvFile.h"
#include "common/ParamStrTable.h"
#include "tests/support/TempDir.h"

namespace {

// GetString takes the column before the row, while the result is indexed row first, as
// v[row][column]. A row without parameters becomes an empty vector, so gaps stay visible.
std::vector<std::vector<std::string>> Rows(const CParamStrTable& table)
{
    std::vector<std::vector<std::string>> v(table.GetCount());
    for (int32_t r = 0; r < table.GetCount(); ++r) {
        for (int32_t c = 0; c < table.GetRowSize(r); ++c)
            v[r].push_back(table.GetString(c, r));
    }
    return v;
}

using RowList = std::vector<std::vector<std::string>>;

TEST(ParamStrTable, ParsesRowsParametersAndBrackets)
{
    // An empty text gives no row, but ";" alone gives one row with one empty parameter. A "("
    // groups only at the start of a parameter: "x(y)" keeps its brackets, and the ")" in "(a)b"
    // ends a parameter without a "+".
    const struct {
        const char* szText;
        RowList rows;
    } kCases[] = {
        {"1+2;(a+b)+3", {{"1", "2"}, {"a+b", "3"}}},
        {"1+2;", {{"1", "2"}}},
        {"x", {{"x"}}},
        {"", {}},
        {";", {{""}}},
        {"a++b", {{"a", "", "b"}}},
        // ";" ends the row even inside brackets.
        {"(a+b;c)", {{"a+b"}, {"c)"}}},
        {"(a)b", {{"a", "b"}}},
        {"x(y)", {{"x(y)"}}},
        // ";" always adds the token it ends, so one right after ")" adds an empty parameter.
        {"(1+2)+(3+4);5", {{"1+2", "3+4", ""}, {"5"}}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Rows(CParamStrTable(c.szText)), c.rows) << c.szText;
}

TEST(ParamStrTable, ParseEmptiesTheTableFirst)
{
    CParamStrTable table("1+2;3;4");
    table.Parse("9");
    EXPECT_EQ(Rows(table), (RowList{{"9"}}));
    // Row 1 held "3" before the second Parse and has to read as empty now.
    EXPECT_EQ(table.GetRowSize(1), 0);
}

TEST(ParamStrTable, ReadsOutsideTheTableAsZeroAndEmpty)
{
    CParamStrTable table("12+ab;-7");
    EXPECT_EQ(table.GetInt(0, 0), 12);
    EXPECT_EQ(table.GetInt(1, 0), 0);
    EXPECT_EQ(table.GetInt(0, 1), -7);
    // Pairs are column, then row: one past the last column, one past the last row, negatives, and
    // a row far outside.
    const std::pair<int32_t, int32_t> kOutside[] = {{2, 0}, {0, 2}, {-1, 0}, {0, -1}, {0, 1000}};
    for (const auto& [col, row] : kOutside) {
        EXPECT_EQ(table.GetInt(col, row), 0);
        EXPECT_STREQ(table.GetString(col, row), "");
    }
    EXPECT_EQ(table.GetRowSize(-1), 0);
    EXPECT_EQ(table.GetRowSize(5), 0);
}

TEST(ParamStrTable, AddParamRaisesTheRowCount)
{
    CParamStrTable table;
    // Adding to row 2 of an empty table creates rows 0 and 1 without parameters, so the count is 2
    // + 1 = 3.
    table.AddParam("a", 2);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetRowSize(0), 0);
    table.AddParam("b", 2);
    table.AddParam("c", 0);
    EXPECT_EQ(Rows(table), (RowList{{"c"}, {}, {"a", "b"}}));
    // Row numbers outside 0 to MAX_ROWS - 1 are ignored and leave the count at 3.
    table.AddParam("x", CParamStrTable::MAX_ROWS);
    table.AddParam("x", -1);
    EXPECT_EQ(table.GetCount(), 3);
}

TEST(ParamStrTable, RowsPastTheLimitAreDropped)
{
    std::string strText;
    // Each row holds its own number, so the last row kept shows that the surplus is cut from the
    // end.
    for (int i = 0; i < CParamStrTable::MAX_ROWS + 5; ++i)
        strText += std::to_string(i) + ";";
    CParamStrTable table(strText.c_str());
    EXPECT_EQ(table.GetCount(), CParamStrTable::MAX_ROWS);
    EXPECT_EQ(table.GetInt(0, CParamStrTable::MAX_ROWS - 1), CParamStrTable::MAX_ROWS - 1);

    // A parameter longer than the token keeps its first characters.
    std::string strLong(CParamStrTable::MAX_PARAM_LEN + 100, 'z');
    table.Parse(strLong.c_str());
    EXPECT_EQ(std::string(table.GetString(0, 0)).size(), static_cast<size_t>(CParamStrTable::MAX_PARAM_LEN));
}

TEST(CsvFile, WritesCommaSeparatedLines)
{
    test::TempDir dir;
    std::string strPath = dir.Str() + "/dump.csv";
    {
        CCsvFile file(strPath.c_str());
        file.WriteInt(-3, false);
        file.WriteString("abc", false);
        file.WriteFloat(2.5f, true);
        file.WriteString(nullptr, true);
    }
    // The flag ends the line when true and writes a comma when false. 2.5 gets six decimals, and
    // the null string leaves an empty field, hence the blank second line.
    EXPECT_EQ(dir.Read("dump.csv"), "-3,abc,2.500000\n\n");

    CCsvFile file;
    EXPECT_TRUE(file.Open(strPath.c_str()));
    file.WriteInt(1, true);
    // Opening again truncates.
    EXPECT_TRUE(file.Open(strPath.c_str()));
    file.WriteInt(2, true);
    file.Close();
    // A write after Close has no effect: the file keeps just "2".
    file.WriteInt(3, true);
    EXPECT_EQ(dir.Read("dump.csv"), "2\n");
    EXPECT_FALSE(file.Open((dir.Str() + "/missing/dump.csv").c_str()));
}

}  // namespace
