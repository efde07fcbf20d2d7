// The first wave's tip (104, 106).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Plays the one-tip lesson of scenes 104 and 106, which differ only in the tip, the hand and the
// closing message. The tip comes with the first wave and must still stand, holds included, after
// three seconds without a click.
TEST_F(TutorialStoryTest, FirstWaveTipHoldsTheBattleUntilRead)
{
    struct Case {
        int32_t lScene;
        int32_t lTip;
        std::vector<std::string> hands;
        const char* szClosing;
    };
    const Case cases[] = {
        {104, 10401, {}, "10402 for 3"},
        {106, 10601, {"0 at 676,400"}, "10602 for 3"},
    };
    for (const Case& c : cases) {
        // Names the scene in a failure, since both cases run the same rows.
        SCOPED_TRACE(c.lScene);
        // Past the level, so the record's own start tips stay away.
        ASSERT_NO_FATAL_FAILURE(Load(c.lScene, c.lScene + 1));
        Play({
            {"the battle starts", [] { ToBattle(); }, {0, 0, false, {}, {}, NONE}},
            {"the first wave",
             [this] { ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000)); },
             {1, c.lTip, true, c.hands, {}, ALL}},
            {"a while later", [this] { Run(3000); }, {1, c.lTip, true, c.hands, {}, ALL}},
            {"the tip read", [this] { Click(); }, {2, 0, false, {}, {c.szClosing}, NONE}},
        });
    }
}

}  // namespace
