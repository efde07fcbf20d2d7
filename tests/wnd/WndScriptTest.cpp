// The two window scripts are one script in two languages: the same nodes, types, ids and keys,
// and the same values wherever a value is not a text a player reads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ResMgr.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SamplePacks.h"

namespace test {
namespace {

// Keys whose values are texts (or the folder of texts) in the script's language.
const std::set<std::string> TEXT_KEYS = {"caption", "tooltips", "context", "page"};

void ExpectSameNode(IResNode* pEN, IResNode* pCH, const std::string& strPath)
{
    ASSERT_STREQ(pEN->GetName(), pCH->GetName()) << strPath;
    EXPECT_STREQ(pEN->GetType(), pCH->GetType()) << strPath;
    EXPECT_EQ(pEN->GetID(), pCH->GetID()) << strPath;
    ASSERT_EQ(pEN->GetPropCount(), pCH->GetPropCount()) << strPath;
    for (int i = 0; i < pEN->GetPropCount(); ++i) {
        const std::string strKey = pEN->GetPropKey(i);
        ASSERT_EQ(strKey, pCH->GetPropKey(i)) << strPath;
        if (TEXT_KEYS.count(strKey) == 0) {
            EXPECT_STREQ(pEN->GetString(strKey.c_str()), pCH->GetString(strKey.c_str())) << strPath << "." << strKey;
        }
    }
    ASSERT_EQ(pEN->GetChildCount(), pCH->GetChildCount()) << strPath;
    for (int i = 0; i < pEN->GetChildCount(); ++i)
        ASSERT_NO_FATAL_FAILURE(ExpectSameNode(pEN->GetChild(i), pCH->GetChild(i), strPath + "/" + pEN->GetChild(i)->GetName()));
}

class WndScriptTest : public EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        ASSERT_TRUE(SamplePacksMade());
        ASSERT_TRUE(OpenSamplePacks(m_pEngine));
    }
    void TearDown() override { StopEngine(); }
};

TEST_F(WndScriptTest, BothLanguagesHaveTheSameNodesTypesIdsAndKeys)
{
    IResScript* pEN = g_pResMgr->OpenResScript("Window_EN.res", 0, "");
    IResScript* pCH = g_pResMgr->OpenResScript("Window_CH.res", 0, "");
    ASSERT_NE(pEN, nullptr);
    ASSERT_NE(pCH, nullptr);
    // The roots are named after their files.
    IResNode* pRootEN = pEN->GetRoot();
    IResNode* pRootCH = pCH->GetRoot();
    ASSERT_EQ(pRootEN->GetChildCount(), pRootCH->GetChildCount());
    for (int i = 0; i < pRootEN->GetChildCount(); ++i)
        ASSERT_NO_FATAL_FAILURE(ExpectSameNode(pRootEN->GetChild(i), pRootCH->GetChild(i), pRootEN->GetChild(i)->GetName()));
}

}  // namespace
}  // namespace test
