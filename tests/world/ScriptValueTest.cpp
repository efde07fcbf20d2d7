// Table cells: conversions by the game's rules, nil and empty cells, shapes that are not tables,
// and the row conventions (number lists, bounded GBK texts, language columns).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/GlobalSetting.h"
#include "platform/kxengine/ScriptTable.h"
#include "world/ScriptValue.h"

namespace {

// Cells of any type, as the engine lays them out.
class CellTable final : public IScriptTable {
public:
    // Takes the cells by value. Texts and nested tables inside them are only pointed to, so they
    // must outlive the table.
    explicit CellTable(std::vector<SScriptValue> cells) : m_cells(std::move(cells)) {}
    int GetCount() override { return static_cast<int>(m_cells.size()); }
    SScriptValue* GetAt(int nIndex) override
    {
        // Hands out the stored cell and not a copy, so a conversion made through one CScriptValue
        // is seen by the next reader. Outside the range it gives null, which the wrapper has to
        // turn into nil.
        return nIndex >= 0 && nIndex < GetCount() ? &m_cells[static_cast<size_t>(nIndex)] : nullptr;
    }

private:
    // Not resized after construction, so pointers from GetAt stay good as long as the table lives.
    std::vector<SScriptValue> m_cells;
};

// The other builders start from this cell and change only type and payload. Number and table cells
// therefore keep a null szText, which is why they count as empty later on.
SScriptValue Nil()
{
    SScriptValue v;
    v.nType = ScriptValueType::Nil;
    v.dValue = 0;
    v.szValue = nullptr;
    v.szText = nullptr;
    return v;
}

// The text is stored twice on purpose: a conversion overwrites the payload in szValue, while
// szText stays behind for ToString.
SScriptValue Text(const char* sz)
{
    SScriptValue v = Nil();
    v.nType = ScriptValueType::String;
    v.szValue = sz;
    v.szText = sz;
    return v;
}

SScriptValue Int(int32_t l)
{
    SScriptValue v = Nil();
    v.nType = ScriptValueType::Int;
    v.lValue = l;
    return v;
}

SScriptValue Double(double d)
{
    SScriptValue v = Nil();
    v.nType = ScriptValueType::Double;
    v.dValue = d;
    return v;
}

SScriptValue Table(IScriptTable* p)
{
    SScriptValue v = Nil();
    v.nType = ScriptValueType::Table;
    v.pTable = p;
    return v;
}

// The first (only) cell of a one-cell row.
CScriptValue Cell(CellTable& row)
{
    // The returned value works on the cell inside row, so row must outlive it, and a second call
    // on the same row sees earlier conversions.
    CScriptValue value;
    value.Attach(&row);
    return value.GetAt(0);
}

TEST(ScriptValue, TextCellsConvertByTheGameRulesAndStayConverted)
{
    enum class Read { Int, Double, DoubleThenInt };
    struct Case {
        const char* szText;
        Read read;
        double dExpected;
        ScriptValueType after;
    };
    // Text gives its leading number or 0, and one too big for an int stops at INT_MAX. A double
    // loses its fraction towards zero, so -3.9 becomes -3 and not -4.
    const Case cases[] = {
        {"12abc", Read::Int, 12, ScriptValueType::Int},
        {"abc", Read::Int, 0, ScriptValueType::Int},
        {" -7", Read::Int, -7, ScriptValueType::Int},
        {"99999999999", Read::Int, INT_MAX, ScriptValueType::Int},
        {"2.5", Read::Double, 2.5, ScriptValueType::Double},
        {"x", Read::Double, 0.0, ScriptValueType::Double},
        {"3.9", Read::DoubleThenInt, 3, ScriptValueType::Int},
        {"-3.9", Read::DoubleThenInt, -3, ScriptValueType::Int},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText);
        CellTable row({Text(c.szText)});
        CScriptValue cell = Cell(row);
        switch (c.read) {
        case Read::Int:
            EXPECT_EQ(cell.ToInt(), static_cast<int>(c.dExpected));
            break;
        case Read::Double:
            EXPECT_DOUBLE_EQ(cell.ToDouble(), c.dExpected);
            break;
        case Read::DoubleThenInt:
            // Turns the cell into a double first, so the ToInt that follows converts a double
            // instead of reading the text again.
            cell.ToDouble();
            EXPECT_EQ(cell.ToInt(), static_cast<int>(c.dExpected));
            break;
        }
        // A later reader of the same table sees the converted cell, which still has its text.
        CScriptValue again = Cell(row);
        EXPECT_EQ(again.GetType(), c.after);
        EXPECT_STREQ(again.ToString(), c.szText);
    }
}

TEST(ScriptValue, ConversionsAreTheFourOfTheTableAndNothingElse)
{
    CellTable inner({Int(1)});
    // The numbers 0 to 4 stand for nil, int, double, string and table, and must agree with the
    // values of ScriptValueType, as the loop casts them straight to it.
    auto make = [&](int nType) {
        switch (nType) {
        case 1:
            return Int(7);
        case 2:
            return Double(2.5);
        case 3:
            return Text("4");
        case 4:
            return Table(&inner);
        default:
            return Nil();
        }
    };
    // Tries all 25 pairs. Where no conversion exists the cell must keep its type: a number does
    // not turn into text, for example, and nil stays nil.
    for (int nFrom = 0; nFrom < 5; ++nFrom) {
        for (int nTo = 0; nTo < 5; ++nTo) {
            SCOPED_TRACE(std::to_string(nFrom) + " -> " + std::to_string(nTo));
            CellTable row({make(nFrom)});
            CScriptValue cell = Cell(row);
            cell.ConvertTo(static_cast<ScriptValueType>(nTo));
            const bool bConverts =
                (nFrom == 1 && nTo == 2) || (nFrom == 2 && nTo == 1) || (nFrom == 3 && (nTo == 1 || nTo == 2));
            EXPECT_EQ(static_cast<int>(cell.GetType()), bConverts ? nTo : nFrom);
        }
    }
    // Two cells hold "4" because reading one as an int changes it for good; the double needs an
    // untouched text of its own.
    CellTable row({Int(7), Double(2.5), Text("4"), Text("4")});
    CScriptValue table;
    table.Attach(&row);
    EXPECT_DOUBLE_EQ(table.GetAt(0).ToDouble(), 7.0);
    EXPECT_EQ(table.GetAt(1).ToInt(), 2);
    EXPECT_EQ(table.GetAt(2).ToInt(), 4);
    EXPECT_DOUBLE_EQ(table.GetAt(3).ToDouble(), 4.0);
    // Out of an int's reach a double saturates instead of being undefined.
    CellTable huge({Double(1e20), Double(-1e20)});
    table.Attach(&huge);
    EXPECT_EQ(table.GetAt(0).ToInt(), INT_MAX);
    EXPECT_EQ(table.GetAt(1).ToInt(), INT_MIN);
}

TEST(ScriptValue, NilAndEmptyTextAreEmptyAndABlankIsNot)
{
    struct Case {
        SScriptValue value;
        bool bEmpty;
    };
    CellTable inner({});
    // Emptiness depends on the text and not on the number: "0" is not empty, while a 5 without
    // text is.
    const Case cases[] = {
        {Nil(), true}, {Text(""), true}, {Text(" "), false}, {Text("0"), false},
        // Made by the engine as numbers, with no text behind them.
        {Int(5), true}, {Table(&inner), true},
    };
    for (const Case& c : cases) {
        CellTable row({c.value});
        EXPECT_EQ(Cell(row).IsEmpty(), c.bEmpty) << static_cast<int>(c.value.nType);
    }
    CellTable row({Nil()});
    CScriptValue nil = Cell(row);
    EXPECT_EQ(nil.ToInt(), 0);
    EXPECT_DOUBLE_EQ(nil.ToDouble(), 0.0);
    // Null and not "", so a caller has to check before using the text of a nil cell.
    EXPECT_EQ(nil.ToString(), nullptr);
}

// Read as an int, the payload is no text pointer any more: the text is what the cell kept.
TEST(ScriptValue, ACellReadAsANumberStillAnswersWithItsText)
{
    CellTable row({Text("12"), Nil(), Text("")});
    CScriptValue table;
    table.Attach(&row);
    // Only the side effect counts: the text cells are now ints in the table, and the checks below
    // read them afresh.
    for (int i = 0; i < 3; ++i)
        table.GetAt(i).ToInt();
    EXPECT_STREQ(table.GetAt(0).ToString(), "12");
    EXPECT_FALSE(table.GetAt(0).IsEmpty());
    EXPECT_EQ(table.GetAt(1).ToString(), nullptr);
    EXPECT_TRUE(table.GetAt(1).IsEmpty());
    EXPECT_TRUE(table.GetAt(2).IsEmpty());
}

TEST(ScriptValue, ShapesThatAreNoTableReadAsNilWithNoElements)
{
    // The engine pads rows to the widest; a column past that gives null.
    std::unique_ptr<kx::CScriptTable> pParsed(kx::CScriptTable::Parse("1\t2\n3\n", 6, "t.cse", nullptr));
    ASSERT_NE(pParsed, nullptr);
    CScriptValue table;
    table.Attach(pParsed.get());
    ASSERT_EQ(table.GetCount(), 2);
    // This row had one cell, "3", and was padded to two. Column 1 is thus a real nil cell, while
    // column 2 and beyond have no cell behind them; both must read the same.
    CScriptValue row = table.GetAt(1);
    EXPECT_EQ(row.GetAt(1).GetType(), ScriptValueType::Nil);
    for (int nCol : {2, 100, -1}) {
        CScriptValue cell = row.GetAt(nCol);
        EXPECT_EQ(cell.GetType(), ScriptValueType::Nil) << nCol;
        EXPECT_EQ(cell.ToInt(), 0);
        EXPECT_EQ(cell.ToString(), nullptr);
    }
    EXPECT_EQ(table.GetAt(2).GetCount(), 0) << "a row past the end";

    CScriptValue number = row.GetAt(0);
    EXPECT_EQ(number.GetCount(), 0);
    EXPECT_EQ(number.GetAt(0).GetType(), ScriptValueType::Nil);
    // Steps through two levels that don't exist. Readers can chain GetAt like this without
    // checking each step, and get 0 in the end.
    EXPECT_EQ(number.GetAt(0).GetAt(3).ToInt(), 0);

    CScriptValue none;
    none.Attach(nullptr);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetAt(0).GetType(), ScriptValueType::Nil);
}

TEST(ScriptValue, ACopiedTableValueWorksOnItsOwnRecord)
{
    CellTable row({Text("9")});
    auto pOriginal = std::make_unique<CScriptValue>();
    pOriginal->Attach(&row);
    CScriptValue copy = *pOriginal;
    CScriptValue assigned;
    assigned = *pOriginal;
    // The original goes before the copies are read, so one that leaned on its memory would be
    // caught. The row itself lives on, as it belongs to the test.
    pOriginal.reset();
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_EQ(assigned.GetAt(0).ToInt(), 9);
}

TEST(ScriptValue, NumberListsStopAtTheirLimit)
{
    struct Case {
        const char* szText;  // null: a nil cell
        int32_t lLimit;
        std::vector<int32_t> values;
    };
    // The limit counts numbers, not characters: "1+2+3" with room for 2 gives 1 and 2 and drops
    // the rest.
    const Case cases[] = {
        {"7", 5, {7}},
        {"1+2+3", 2, {1, 2}},
        {"3+12+40", 3, {3, 12, 40}},
        {"-1+0", 2, {-1, 0}},
        {nullptr, 2, {}},
        {"4+5", 0, {}},  // no room: nothing written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText ? c.szText : "nil");
        CellTable row({c.szText ? Text(c.szText) : Nil()});
        // Larger than any limit used and filled with a value no case expects, so a write past the
        // returned count shows up as a missing -9.
        int32_t lOut[6] = {-9, -9, -9, -9, -9, -9};
        EXPECT_EQ(ReadCellList(Cell(row), lOut, c.lLimit), static_cast<int32_t>(c.values.size()));
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(lOut[i], i < c.values.size() ? c.values[i] : -9) << i;
    }
}

TEST(ScriptValue, TextsAreCutToTheirFieldWithoutSplittingACharacter)
{
    const std::string strZhong = "\xd6\xd0";  // 中
    struct Case {
        std::string strText;
        size_t uKept;
    };
    // A field of 32 bytes keeps 31 and the terminator. 29 letters plus a two-byte character make
    // exactly 31 and stay whole; after 30 letters only one byte is left, so the character is
    // dropped and 30 remain.
    const Case cases[] = {
        {std::string(40, 'a'), 31},
        {std::string(31, 'a'), 31},
        {std::string(29, 'a') + strZhong, 31},
        {std::string(30, 'a') + strZhong, 30},  // only the lead byte would fit
        {strZhong + strZhong, 4},
    };
    for (const Case& c : cases) {
        CellTable row({Text(c.strText.c_str())});
        char szField[32];
        // Filled with letters so that a missing terminator would show as extra text instead of
        // being hidden by zeros.
        std::memset(szField, 'x', sizeof(szField));
        ReadCellText(Cell(row), szField);
        EXPECT_EQ(std::string(szField), c.strText.substr(0, c.uKept));
    }
    // A nil cell must clear the field, or the text of an earlier row would stay in it.
    CellTable nilRow({Nil()});
    char szField[8] = "old";
    ReadCellText(Cell(nilRow), szField);
    EXPECT_STREQ(szField, "");
}

TEST(ScriptValue, TheLanguagePicksAColumnAndEnglishCommasArePlain)
{
    // The language is global, so it is put back at the end. The checks between are EXPECT and not
    // ASSERT, which lets the test reach that line even when one fails.
    const int32_t lOld = g_GlobalSetting.m_lLanguage;
    // "A，b" and "中，文" (full-width commas)
    CellTable row({Text("A\xa3\xac" "b"), Text("\xd6\xd0\xa3\xac\xce\xc4")});
    CScriptValue table;
    table.Attach(&row);
    char szText[32];
    g_GlobalSetting.m_lLanguage = 0;
    // Language 0 reads the first of the two columns. With the flag set, the two-byte comma becomes
    // a single ASCII one, so the text also gets a byte shorter.
    ReadCellTextByLanguage(table, 0, 1, szText, true);
    EXPECT_STREQ(szText, "A,b");
    ReadCellTextByLanguage(table, 0, 1, szText, false);
    EXPECT_STREQ(szText, "A\xa3\xac" "b");
    g_GlobalSetting.m_lLanguage = 1;
    // Language 1 reads the second column, and its full-width comma stays even though the flag is
    // set.
    ReadCellTextByLanguage(table, 0, 1, szText, true);
    EXPECT_STREQ(szText, "\xd6\xd0\xa3\xac\xce\xc4");
    g_GlobalSetting.m_lLanguage = lOld;
}

}  // namespace
