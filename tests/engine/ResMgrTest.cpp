// The resource manager: opens each file once, from a pack or a folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/ResTable.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TempDir.h"

namespace {

// Runs each test against the same files as a pack (true) and as a folder (false), so both sources
// must behave alike.
class ResMgrSources : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> table = kx::WriteResTable({{9, {1, 2}, {}}});
        // "Broken.res" has a node that is never closed, and "Broken.rcf" stops after four bytes.
        // They sit beside valid files, so setting up the manager must not depend on each file
        // being readable.
        test::FileList files = {
            {"Sound.res", "Sound #1 {\n  src = a.wav\n}\n"},
            {"UI\\Title.res", "Title #60 {\n}\n"},
            {"Broken.res", "A {\n"},
            {"Items.rcf", std::string(table.begin(), table.end())},
            {"Broken.rcf", "RCF1"},
        };
        std::string path = (m_dir.Path() / (GetParam() ? "Script.pak" : "Script")).string();
        // A fatal failure in `SetUp` keeps gtest from running the test body, which uses `m_pMgr`
        // without checking it.
        ASSERT_TRUE(GetParam() ? test::WritePack(path, files) : test::WriteFolder(path, files));
        m_pObject.reset(kx::NewResMgr(path.c_str(), GetParam(), &m_log, &m_pMgr));
        ASSERT_NE(m_pObject, nullptr);
        ASSERT_NE(m_pMgr, nullptr);
    }

    // Members are destroyed in reverse order, so the manager goes before the log it was handed and
    // before the folder holding its files. `m_pMgr` is only a view of `m_pObject` and must not be
    // deleted.
    test::TempDir m_dir;
    test::CaptureLog m_log;
    std::unique_ptr<kx::CEngineObject> m_pObject;
    IResMgr* m_pMgr = nullptr;
};

TEST_P(ResMgrSources, OpensEachFileOnceAndHandsTheSameObjectOut)
{
    IResScript* pSound = m_pMgr->OpenResScript("Sound.res", 0, "key");
    ASSERT_NE(pSound, nullptr);
    EXPECT_STREQ(pSound->GetNode(1)->GetString("src"), "a.wav");
    // Pointer equality shows the script was not parsed again. The name differs in case and the
    // last argument is now null, so neither makes it a different file.
    EXPECT_EQ(m_pMgr->OpenResScript("SOUND.RES", 0, nullptr), pSound);
    ASSERT_NE(m_pMgr->OpenResScript("ui/title.res", 0, nullptr), nullptr);

    IResTable* pTable = m_pMgr->OpenResTable("items.rcf");
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetSize(pTable->Find(9)), 2);
    EXPECT_EQ(m_pMgr->OpenResTable("Items.RCF"), pTable);

    IFileSystem* pFs = kx::GetResMgrFileSystem(m_pMgr);
    ASSERT_NE(pFs, nullptr);
    EXPECT_TRUE(pFs->Exists("ui\\TITLE.res"));
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_P(ResMgrSources, MissingOrBrokenFilesAreNullWithAnErrorLine)
{
    const char* names[] = {"Missing.res", "Broken.res", "..\\Sound.res"};
    for (const char* szName : names) {
        // Cleared for each name, so an error left by the previous one cannot satisfy the check.
        // "..\\Sound.res" must fail although "Sound.res" exists in the root.
        m_log.errors.clear();
        EXPECT_EQ(m_pMgr->OpenResScript(szName, 0, nullptr), nullptr) << szName;
        EXPECT_FALSE(m_log.errors.empty()) << szName;
    }
    const char* tables[] = {"Missing.rcf", "Broken.rcf"};
    for (const char* szName : tables) {
        m_log.errors.clear();
        EXPECT_EQ(m_pMgr->OpenResTable(szName), nullptr) << szName;
        EXPECT_TRUE(m_log.HasError(szName)) << szName;
    }
    EXPECT_EQ(m_pMgr->OpenResScript(nullptr, 0, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(PackAndFolder, ResMgrSources, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pack" : "Folder"; });

TEST(ResMgr, MissingSourceGivesNoManager)
{
    test::TempDir dir;
    test::CaptureLog log;
    // Starts null and must still be null after the failure, so a caller never receives a manager
    // without an owning object.
    IResMgr* pMgr = nullptr;
    EXPECT_EQ(kx::NewResMgr((dir.Path() / "None.pak").c_str(), true, &log, &pMgr), nullptr);
    EXPECT_EQ(pMgr, nullptr);
    EXPECT_TRUE(log.HasError("None.pak"));
    EXPECT_EQ(kx::GetResMgrFileSystem(nullptr), nullptr);
}

}  // namespace
