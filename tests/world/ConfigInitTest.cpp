// Start-up of the configuration tables: the sample set loads whole, and each broken table stops
// the loading with its reader's line and the Init line naming the file.
#include <gtest/gtest.h>

#include <string>

#include "common/EngineGlobals.h"
#include "common/NullScriptUpdate.h"
#include "tests/support/ConfigKit.h"

namespace {

using test::Lines;

// Runs the manager's Init against tables supplied by the fixture and judges the outcome by its
// return value and by the captured log. One test loads the sample set, one swaps in the null
// script updater, and one walks a list of cases, putting a single broken table into a fresh sample
// set before each Init. The two row builders keep the rest of a table valid, so the refusal can be
// pinned on the changed row.
class ConfigInitTest : public test::ConfigTest {
protected:
    // A six-row level table with one row changed.
    static std::string MonsterLv(int nRow, const char* szRow)
    {
        std::string str;
        for (int i = 0; i < MONSTER_LV_ROWS; ++i)
            str += i == nRow ? std::string(szRow) + "\n" : std::to_string(i) + "\t100\t10\t20\t600\n";
        return str;
    }
    // Five grades with one row changed (nRow past the end: fewer rows).
    static std::string GoodsLv(int nRow, const char* szRow, int nRows = GOODS_GRADES)
    {
        std::string str;
        // Grades count from 1 while rows count from 0, so row 4 carries grade 5. An nRow that
        // matches no row leaves them valid: GoodsLv(-1, "", 4) gives grades 1 to 4, and the reader
        // finds row 4 missing.
        for (int i = 0; i < nRows; ++i)
            str += i == nRow ? std::string(szRow) + "\n" : std::to_string(i + 1) + "\t10665\t10666\t10667\t10668\n";
        return str;
    }
};

TEST_F(ConfigInitTest, TheSampleTablesLoadWhole)
{
    ASSERT_NO_FATAL_FAILURE(UseSampleTables());
    EXPECT_TRUE(m_pMgr->Init());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
    ASSERT_EQ(m_log.lines.size(), 2u);
    EXPECT_EQ(m_log.lines[0], "[CConfigMgr] Create...");
    EXPECT_EQ(m_log.lines[1], "[CConfigMgr] Over");
}

TEST_F(ConfigInitTest, BeforeTheEngineTheFirstTableIsMissingWithItsLine)
{
    g_pScriptUpdate = GetNullScriptUpdate();
    EXPECT_FALSE(m_pMgr->Init());
    EXPECT_TRUE(m_log.HasError("CConfigMgr::Init, LoadScript [MonsterLv.cse] false!"));
    EXPECT_EQ(m_log.errors.size(), 1u) << "the loading stops at the first table";
}

TEST_F(ConfigInitTest, ABrokenTableStopsTheLoadingWithItsLine)
{
    struct Case {
        const char* szTable;
        std::string strText;  // empty: the file is missing
        const char* szReaderLine;
    };
    const std::string strSixActors = test::PackedConfigTables().at("Actor.cse") + "Sixth\tzh\t0\t0\t1\t1\t1\n";
    // Goods columns are name, id, type, grade and class, so the first three cases have class 5,
    // type 7 and grade 0. The row number in a message counts from 0: ActorLv's second row is row 1
    // and must hold level 2.
    const Case cases[] = {
        {"Goods.cse", "x\t1101\t1\t1\t5\n", "\xce\xef\xc6\xb7\xd0\xe8\xc7\xf3\xd6\xb0\xd2\xb5\xb4\xed\xce\xf3 1101"},
        {"Goods.cse", "x\t1701\t7\t1\t1\n", "\xce\xef\xc6\xb7\xc0\xe0\xd0\xcd\xb4\xed\xce\xf3 1701"},
        {"Goods.cse", "x\t1100\t1\t0\t1\n", "\xce\xef\xc6\xb7\xb5\xb5\xb4\xce\xb4\xed\xce\xf3 1100"},
        {"Actor.cse", strSixActors, "CConfigMgr::LoadActor, 6 rows"},
        {"MonsterLv.cse", MonsterLv(5, "7\t100\t10\t20\t600"),
         "CConfigMgr::LoadMonsterLv, row 5: index 7 outside 0..5"},
        {"MonsterLv.cse", MonsterLv(5, "#"), "CConfigMgr::LoadMonsterLv, row 5 missing"},
        {"MonsterLv.cse", MonsterLv(3, "2\t100\t10\t20\t600"), "CConfigMgr::LoadMonsterLv, row 3: index 2 given twice"},
        {"MonsterLv.cse", MonsterLv(2, "2\t100\t10\t0\t600"), "CConfigMgr::LoadMonsterLv, row 2: soul base 0"},
        {"GoodsLv.cse", GoodsLv(4, "6"), "CConfigMgr::LoadGoodsLv, row 4: grade 6 outside 1..5"},
        {"GoodsLv.cse", GoodsLv(1, "1"), "CConfigMgr::LoadGoodsLv, row 1: grade 1 given twice"},
        {"GoodsLv.cse", GoodsLv(-1, "", 4), "CConfigMgr::LoadGoodsLv, row 4 missing"},
        {"ActorLv.cse", Lines({"1\t100", "3\t200"}), "CConfigMgr::LoadActorLv, row 1: level 3, must be 2"},
        {"TechInfo.cse", "", "LoadScript: cannot read TechInfo.cse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szReaderLine);
        m_log.errors.clear();
        m_log.lines.clear();
        m_pMgr = std::make_unique<CConfigMgr>();
        // The sample set is put back on each pass, since the previous case replaced or removed one
        // of its tables.
        ASSERT_NO_FATAL_FAILURE(UseSampleTables());
        if (c.strText.empty())
            RemoveTable(c.szTable);
        else
            SetTable(c.szTable, c.strText);
        EXPECT_FALSE(m_pMgr->Init());
        const int nReader = ErrorAt(c.szReaderLine);
        const int nInit = ErrorAt(std::string("CConfigMgr::Init, LoadScript [") + c.szTable + "] false!");
        EXPECT_GE(nReader, 0);
        EXPECT_GT(nInit, nReader) << "the reader's line, then Init's";
        // With the log cleared beforehand, Init's line being last means no reader complained after
        // it.
        EXPECT_EQ(m_log.errors.size(), static_cast<size_t>(nInit + 1)) << "no later table is tried";
        EXPECT_EQ(m_log.lines.back(), "[CConfigMgr] Create...");
    }
}

}  // namespace
