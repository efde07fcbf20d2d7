// The engine services the game calls without asking never go null: before the engine exists and
// after its release each is a stand-in that does nothing.
#include <gtest/gtest.h>

#include "common/EngineGlobals.h"
#include "common/NullLog.h"
#include "common/NullScriptUpdate.h"
#include "common/NullSound.h"
#include "tests/support/CaptureLog.h"

namespace {

TEST(EngineGlobals, ReleaseLeavesStandInsThatDropLinesPlayNothingAndFindNoTable)
{
    test::CaptureLog released;
    g_pLog = &released;
    ClearEngineGlobals();
    EXPECT_EQ(g_pLog, GetNullLog());
    EXPECT_EQ(g_pSound, GetNullSound());
    EXPECT_EQ(g_pScriptUpdate, GetNullScriptUpdate());

    // Lines written after the release reach no log, as lines written before the log existed.
    KX_LOG("[Game] %s", "End");
    KX_ERROR("%s false", "g_pSound");
    EXPECT_TRUE(released.lines.empty());
    EXPECT_TRUE(released.errors.empty());
    EXPECT_EQ(g_pSound->Play(3001, 1, 0, 0), -1) << "a looping sound gets no handle to stop";
    EXPECT_FALSE(g_pScriptUpdate->LoadScript("Monster.cse", nullptr, 0));
}

}  // namespace
