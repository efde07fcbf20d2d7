// The effect and status scripts: node layouts, defaults, refused files and the sample set.
#include <gtest/gtest.h>

#include "combat/Effect.h"
#include "combat/StatusLogText.h"
#include "tests/support/StatusKit.h"

namespace {

// Loads small effect and status scripts from text and checks the records, refusals and objects
// that come out of them. Load hands both texts to the global status manager, whose script then
// answers lookups by id through Script(), while m_log keeps the error lines. Expected lines are
// mostly built from the StatusLog formats with the ids filled in, so a line about the wrong node
// fails as surely as a missing one. Later tests go on from records to the objects made by
// CreateEffect and CreateStatus, which the test has to release itself.
class StatusScriptTest : public test::StatusWorldTest {
protected:
    const CStatusMgrScript* Script() const { return g_pStatusMgr->GetScript(); }
};

TEST_F(StatusScriptTest, BothLayoutsGiveOneRecordPerLevel)
{
    // An id is its kind times 1000 plus its level. Children carry the full id below a kind node,
    // while a childless node carries it itself, so 30005 gives kind 30, level 5. What a child
    // leaves out comes from its kind, as TypeID and EffectEndStatus do for 12001.
    ASSERT_TRUE(Load(R"(
Main : effect #12 {
    TypeID = 1
    EffectEndStatus = 7
    A : level #12001 {
        Params = 1, 10
    }
    B : level #12002 {
        Params = 2, 20
    }
}
Leaf : effect #30005 {
    TypeID = 9
    Params = 500
}
Skipped : effect #13 {
    TypeID = 0
    C : level #13001 {
        Params = 1, 1
    }
}
)",
                     R"(
Kind : status #7 {
    Flags = 1, 3
    ReplaceExistNum = 2
    Two : level #7002 {
        Time = 100
    }
    Lit : level #7003 {
        LightEffect = 5
    }
}
Leaf : status #8002 {
}
)")) << ::testing::PrintToString(m_log.errors);
    struct EffectCase {
        int32_t lID, lMain, lLevel, lType;
        std::vector<int32_t> params;
    } effects[] = {
        {12001, 12, 1, 1, {1, 10}},
        {12002, 12, 2, 1, {2, 20}},
        {30005, 30, 5, 9, {500}},
    };
    for (const EffectCase& c : effects) {
        SCOPED_TRACE(c.lID);
        const ST_EffectInfo* pInfo = Script()->FindEffect(c.lID);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->lMainID, c.lMain);
        EXPECT_EQ(pInfo->lLevel, c.lLevel);
        EXPECT_EQ(pInfo->lTypeID, c.lType);
        EXPECT_EQ(pInfo->vecParams, c.params);
    }
    EXPECT_EQ(Script()->FindEffect(12001)->lEffectEndStatus, 7);
    EXPECT_EQ(Script()->FindEffect(13001), nullptr) << "type 0 skips the node with its children";

    // Flags lists bit numbers counted from 1, so 1 and 3 give 1 | 4 = 5. Without LightEffect the
    // display id is the kind's first level: 7002 shows 7001, while 7003 keeps its own 5. Flags and
    // ReplaceExistNum left out read as 0 and 1.
    struct StatusCase {
        int32_t lID, lFlags, lReplaceNum, lLight, lTime;
    } statuses[] = {
        {7002, 5, 2, 7001, 100},
        {7003, 5, 2, 5, 0},
        {8002, 0, 1, 8001, 0},  // a leaf's default display id is its kind's too
    };
    for (const StatusCase& c : statuses) {
        SCOPED_TRACE(c.lID);
        const ST_StatusInfo* pInfo = Script()->FindStatus(c.lID);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->lFlags, c.lFlags);
        EXPECT_EQ(pInfo->lReplaceExistNum, c.lReplaceNum);
        // No node sets ReplaceType, so 1 is its default.
        EXPECT_EQ(pInfo->lReplaceType, 1);
        EXPECT_EQ(pInfo->lLightEffect, c.lLight);
        EXPECT_EQ(pInfo->lTime, c.lTime);
    }
}

TEST_F(StatusScriptTest, BrokenScriptsStopTheLoadWithTheirLines)
{
    const std::string strGoodEffects = "E : effect #2001 {\n    TypeID = 100\n}\n";
    // strLine must name the right node: the kind for a foreign child, since 13001 / 1000 is 13 and
    // not 12, or the status for a flag number outside 1 to 32.
    struct Case {
        const char* szName;
        std::string strEffects, strStatuses;
        std::string strLine;
    } cases[] = {
        {"a child of 13 under 12", "Main : effect #12 {\n    TypeID = 1\n    C : level #13001 {\n    }\n}\n", "",
         test::Line(StatusLog::EFFECT_MAIN, 12)},
        {"a status child of another kind", strGoodEffects, "S : status #4 {\n    C : level #5001 {\n    }\n}\n",
         test::Line(StatusLog::STATUS_MAIN, 4)},
        {"flag 33", strGoodEffects, "S : status #9 {\n    Flags = 1, 33\n}\n", test::Line(StatusLog::STATUS_FLAG, 9)},
        {"flag 0", strGoodEffects, "S : status #9 {\n    Flags = 0\n}\n", test::Line(StatusLog::STATUS_FLAG, 9)},
        {"a broken status file", strGoodEffects, "S : status #9 {\n", "CStatusMgrScript::Create, LoadScript [Status.res] false!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Emptied per case, or an old line could satisfy HasError: flags 33 and 0 expect the very
        // same one.
        m_log.errors.clear();
        EXPECT_FALSE(Load(c.strEffects, c.strStatuses));
        EXPECT_TRUE(HasError(c.strLine)) << ::testing::PrintToString(m_log.errors);
    }
    m_log.errors.clear();
    // The last case left an unclosed Status.res, whose line would appear if Init went on to the
    // statuses after the effects had failed.
    m_files.Remove("Effect.res");
    EXPECT_FALSE(g_pStatusMgr->Init());
    EXPECT_TRUE(HasError("CStatusMgrScript::Create, LoadScript [Effect.res] false!"));
    EXPECT_FALSE(HasError("[Status.res]")) << "effects load first";
}

TEST_F(StatusScriptTest, AnEffectTypeWithoutAClassMakesItsStatusesUnmakeable)
{
    // The loader accepts type 3 although CreateEffect can make nothing from it, so the failure
    // comes up only when a status needs the effect.
    ASSERT_TRUE(Load("Nothing : effect #3001 {\n    TypeID = 3\n}\n",
                     "S : status #9001 {\n    Time = -1\n    Effect = 3001\n}\n"));
    EXPECT_NE(Script()->FindEffect(3001), nullptr) << "the definition loads";
    EXPECT_EQ(g_pStatusMgr->CreateEffect(3001), nullptr);
    EXPECT_TRUE(m_log.errors.empty()) << "no class is no error of the effect";
    test::TestCreature* pCrt = Crt();
    EXPECT_FALSE(Part(pCrt)->AddStatus(9001, 0));
    // The failure is logged at each layer on its way up: the effect the status could not get, the
    // status that could not be made, and the id the creature was refused.
    EXPECT_TRUE(HasError(test::Line(StatusLog::STATUS_EFFECT, 3001, 9001)));
    EXPECT_TRUE(HasError(test::Line(StatusLog::STATUS_CREATE, 9001)));
    EXPECT_TRUE(HasError(test::Line(StatusLog::NO_STATUS, 9001, "test")));
}

TEST_F(StatusScriptTest, SampleSetLoadsAndEveryStatusCanBeAdded)
{
    ASSERT_TRUE(LoadSamples()) << ::testing::PrintToString(m_log.errors);
    ASSERT_FALSE(Script()->GetStatuses().empty());
    for (const auto& [lID, info] : Script()->GetStatuses()) {
        SCOPED_TRACE(lID);
        // Creation alone is tried, with no creature. A status naming an effect that cannot be made
        // would give null here, as 9001 does above.
        CStatus* pStatus = g_pStatusMgr->CreateStatus(lID);
        ASSERT_NE(pStatus, nullptr);
        EXPECT_EQ(pStatus->GetEffects().size(), info.vecEffect.size());
        pStatus->Release();
        for (int32_t lFollow : info.vecHideStatus)
            EXPECT_NE(Script()->FindStatus(lFollow), nullptr) << "follow-up " << lFollow;
    }
    // Effects are made on their own as well, since one that no status lists would not be reached
    // by the loop above.
    for (const auto& [lID, info] : Script()->GetEffects()) {
        CEffect* pEffect = g_pStatusMgr->CreateEffect(lID);
        EXPECT_NE(pEffect, nullptr) << lID;
        if (pEffect)
            pEffect->Release();
    }
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

}  // namespace
