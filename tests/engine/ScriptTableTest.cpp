// Script tables and the script update manager that hands them to the game's readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/ScriptTable.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TempDir.h"

namespace {

// The name given here is what errors quote, together with the line number, as in "Test.cse(1)".
std::unique_ptr<kx::CScriptTable> Parse(const std::string& text, test::CaptureLog* pLog = nullptr)
{
    return std::unique_ptr<kx::CScriptTable>(kx::CScriptTable::Parse(text.data(), text.size(), "Test.cse", pLog));
}

// The text of cell (row, column), "<nil>" for a nil cell, "<none>" outside the table.
std::string Cell(IScriptTable* pTable, int nRow, int nColumn)
{
    // A row is itself a script value that holds a table, so a cell takes two GetAt calls. A null
    // from either one means the position is outside the table.
    SScriptValue* pRow = pTable->GetAt(nRow);
    if (!pRow || pRow->nType != ScriptValueType::Table)
        return "<none>";
    SScriptValue* pCell = pRow->pTable->GetAt(nColumn);
    if (!pCell)
        return "<none>";
    // Has to come before the return below: a nil cell has null pointers, and a std::string cannot
    // be built from null.
    if (pCell->nType == ScriptValueType::Nil) {
        EXPECT_EQ(pCell->szValue, nullptr);
        EXPECT_EQ(pCell->szText, nullptr);
        return "<nil>";
    }
    EXPECT_EQ(pCell->nType, ScriptValueType::String);
    // Compares the two pointers, not their characters: both fields must refer to the same text.
    EXPECT_EQ(pCell->szValue, pCell->szText);
    return pCell->szValue;
}

TEST(ScriptTable, RowsSkipCommentsAndBlankLinesAndPadWithNil)
{
    // Four rows survive out of eight lines: the two comments, the empty line and the line of
    // blanks are dropped. The last row has no line end, and its two closing tabs give it four
    // cells, which sets the width for the whole table.
    auto pTable = Parse(
        "#id\tname\tvalue\r\n"
        "\r\n"
        "1\tSword\t30\r\n"
        "   \t \n"
        "2\t\t40\n"
        "3\n"
        "#4\tnot a row\n"
        "4\tlast\t\t");
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(pTable->GetCount(), 4);
    EXPECT_EQ(pTable->GetWidth(), 4);
    struct SCase {
        int nRow, nColumn;
        const char* szText;
    };
    // An empty field between two tabs, as at (1, 1), reads as nil just like a cell added by
    // padding, as at (2, 1). Positions outside the table are told apart from both.
    const SCase cases[] = {
        {0, 0, "1"},      {0, 1, "Sword"},  {0, 2, "30"},     {0, 3, "<nil>"},  // CR gone, padded
        {1, 1, "<nil>"},  {1, 2, "40"},     {2, 0, "3"},      {2, 1, "<nil>"},
        {2, 3, "<nil>"},  {3, 1, "last"},   {3, 2, "<nil>"},  {3, 3, "<nil>"},
        {0, 4, "<none>"}, {0, -1, "<none>"}, {4, 0, "<none>"}, {-1, 0, "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(pTable.get(), c.nRow, c.nColumn), c.szText) << c.nRow << "," << c.nColumn;
    // The text of this row has three fields. Its count is 4 because padding is part of the row, so
    // a reader can use the table's width for every row.
    EXPECT_EQ(pTable->GetAt(1)->pTable->GetCount(), 4);
}

TEST(ScriptTable, TextsKeepTheirBytes)
{
    // GBK, with trail bytes '\' and '@'; blanks inside a cell stay.
    const std::string gbk = "\xd6\xd0\xce\xc4\x95\\\x81@";
    auto pTable = Parse(gbk + "\t 12 \t3+12+40\n");
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(Cell(pTable.get(), 0, 0), gbk);
    EXPECT_EQ(Cell(pTable.get(), 0, 1), " 12 ");
    // Looks like a sum, but cells are plain text and nothing is calculated.
    EXPECT_EQ(Cell(pTable.get(), 0, 2), "3+12+40");
}

TEST(ScriptTable, EmptyAndOversizedTables)
{
    // A file with nothing but comments is a valid table with no rows, unlike the refused ones
    // below, which give null.
    auto pEmpty = Parse("# only a comment\n\n");
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->GetCount(), 0);
    EXPECT_EQ(pEmpty->GetAt(0), nullptr);

    test::CaptureLog log;
    // kMaxColumns tabs separate kMaxColumns + 1 cells, one more than allowed.
    EXPECT_EQ(Parse(std::string(kx::CScriptTable::kMaxColumns, '\t') + "x\n", &log), nullptr);
    EXPECT_TRUE(log.HasError("Test.cse(1)"));

    // Each row is short, but one wide row would pad all of them past the limit.
    std::string text = "x" + std::string(1000, '\t');
    // The first row now has 1001 cells. With the 3000 rows added below, padding would make 3001 x
    // 1001 = 3004001 cells out of about 7000 bytes of text.
    text += "\n";
    for (int i = 0; i < 3000; ++i)
        text += "x\n";
    test::CaptureLog log2;
    EXPECT_EQ(Parse(text, &log2), nullptr);
    EXPECT_TRUE(log2.HasError("too large"));
}

// Keeps what the manager passed in the latest call, while m_nCalls counts them all. The tests set
// m_bAnswer to choose what the manager is told.
class CRecordingCallback : public IScriptLoadCallback {
public:
    bool OnLoadScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override
    {
        ++m_nCalls;
        m_strFile = szFileName ? szFileName : "";
        // -1 stands for a call without a table, which keeps it apart from a table with no rows.
        m_nRows = pTable ? pTable->GetCount() : -1;
        m_bDocument = pDocument != nullptr;
        if (pTable && pTable->GetCount() > 0) {
            SScriptValue* pCell = pTable->GetAt(0)->pTable->GetAt(0);
            m_strFirstCell = pCell->szText ? pCell->szText : "";
        }
        // A document has no cells, so the name of its first top-level entry is kept instead. The
        // script must have at least one entry.
        if (pDocument)
            m_strFirstCell = pDocument->GetRoot()->GetChild(0)->GetName();
        return m_bAnswer;
    }
    bool OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override
    {
        // Both entry points are recorded alike, so the counters do not depend on which one the
        // manager uses.
        return OnLoadScript(pTable, pDocument, szFileName);
    }

    bool m_bAnswer = true;
    int m_nCalls = 0;
    int m_nRows = 0;
    bool m_bDocument = false;
    std::string m_strFile;
    std::string m_strFirstCell;
};

// Sets up a folder of good and bad scripts, a file system over it and a manager that reads through
// that file system. Members are destroyed in reverse order, so the manager goes before the file
// system, and the folder goes last.
class ScriptUpdateMgrTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Broken.res never closes its brace, and the row in Wide.CSE has 5001 cells. The other two
        // scripts are valid.
        ASSERT_TRUE(test::WriteFolder(m_dir.Str(), {{"Config/Items.cse", "#id\tname\n1\tSword\n2\tBow\n"},
                                                    {"Skill.res", "Fire #3 {\n  power = 5\n}\n"},
                                                    {"Broken.res", "A {\n"},
                                                    {"Wide.CSE", "x" + std::string(5000, '\t')},
                                                    {"Notes.txt", "x"}}));
        m_pFsObject.reset(kx::NewFileSystem(m_dir.Str().c_str(), false, &m_log, &m_pFs));
        ASSERT_NE(m_pFs, nullptr);
        m_pMgrObject.reset(kx::NewScriptUpdateMgr(&m_log, &m_pMgr));
        ASSERT_NE(m_pMgr, nullptr);
        // The manager finds files only through this source, so it has to be set before the first
        // LoadScript.
        kx::SetScriptSource(m_pMgr, m_pFs);
    }

    test::TempDir m_dir;
    test::CaptureLog m_log;
    // The two objects own the parts. m_pFs and m_pMgr below are only the interfaces the factory
    // calls filled in, and must not be deleted.
    std::unique_ptr<kx::CEngineObject> m_pFsObject;
    std::unique_ptr<kx::CEngineObject> m_pMgrObject;
    IFileSystem* m_pFs = nullptr;
    IScriptUpdateMgr* m_pMgr = nullptr;
    CRecordingCallback m_callback;
};

TEST_F(ScriptUpdateMgrTest, CallsTheCallbackDuringTheCallWithTheFileName)
{
    // Case and slash differ from the name on disk. The file is still found, and the callback gets
    // the caller's spelling, not the stored one.
    EXPECT_TRUE(m_pMgr->LoadScript("config\\ITEMS.cse", &m_callback, 0));
    EXPECT_EQ(m_callback.m_nCalls, 1);
    EXPECT_EQ(m_callback.m_strFile, "config\\ITEMS.cse");
    EXPECT_EQ(m_callback.m_nRows, 2);
    EXPECT_FALSE(m_callback.m_bDocument);
    EXPECT_EQ(m_callback.m_strFirstCell, "1");

    // The extension decides the kind of script, whatever its case: this one arrives as a document
    // with no table, hence the -1 rows below.
    EXPECT_TRUE(m_pMgr->LoadScript("Skill.RES", &m_callback, 0));
    EXPECT_EQ(m_callback.m_nCalls, 2);
    EXPECT_EQ(m_callback.m_nRows, -1);
    EXPECT_TRUE(m_callback.m_bDocument);
    EXPECT_EQ(m_callback.m_strFirstCell, "Fire");
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(ScriptUpdateMgrTest, RefusalOrBadFileIsFalse)
{
    // The file itself loads and the callback runs once. The false result comes from the callback's
    // answer alone.
    m_callback.m_bAnswer = false;
    EXPECT_FALSE(m_pMgr->LoadScript("Config/Items.cse", &m_callback, 0));
    EXPECT_EQ(m_callback.m_nCalls, 1);
    m_callback.m_bAnswer = true;

    // Each name fails for its own reason: no such file, an unclosed brace, too many columns, an
    // extension that is not a script, a path that leaves the folder.
    const char* bad[] = {"Missing.cse", "Broken.res", "Wide.cse", "Notes.txt", "../Items.cse"};
    for (const char* szName : bad) {
        // Cleared on each round, so every bad file has to log an error of its own.
        m_log.errors.clear();
        EXPECT_FALSE(m_pMgr->LoadScript(szName, &m_callback, 0)) << szName;
        EXPECT_FALSE(m_log.errors.empty()) << szName;
    }
    EXPECT_EQ(m_callback.m_nCalls, 1) << "the callback never sees a bad file";
    EXPECT_FALSE(m_pMgr->LoadScript(nullptr, &m_callback, 0));
    EXPECT_FALSE(m_pMgr->LoadScript("Skill.res", nullptr, 0));

    // Taking the source away makes a script that loaded before fail, again without a call to the
    // callback.
    kx::SetScriptSource(m_pMgr, nullptr);
    EXPECT_FALSE(m_pMgr->LoadScript("Skill.res", &m_callback, 0));
    EXPECT_EQ(m_callback.m_nCalls, 1);
}

}  // namespace
