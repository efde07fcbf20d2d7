// The first lesson in Chinese: its tips come from the Chinese tip table and the tip bar draws
// them in the CJK face, saved as the screen shows the first one.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/ScriptTable.h"
#include "scene/SceneId.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "tests/support/LevelKit.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "world/ConfigMgr.h"

namespace {

class LessonLanguageTest : public test::LevelTest {
protected:
    LessonLanguageTest() : LevelTest(101110u) {}

    // The tip texts and the tip bar's face in that language.
    static void SpeakLanguage(int32_t lLanguage)
    {
        g_GlobalSetting.m_lLanguage = lLanguage;
        EXPECT_TRUE(g_pScriptUpdate->LoadScript("TipInfo.cse", g_pConfigMgr, 0));
        XFontCreate::Get()->SetFaceName(lLanguage == 0 ? "01.ttf" : "02.ttf");
        XDesktop::Current()->SetDefaultFont(XFontCreate::Get()->GetFont(12));
    }
    static CSceneStory* Story() { return g_pSceneMgrStory->GetStory(); }
};

TEST_F(LessonLanguageTest, TheFirstLessonSpeaksChinese)
{
    SpeakLanguage(1);
    ASSERT_TRUE(m_pSome->TestProfile("TestLevel", ToInt(SceneId::FirstLevel)))
        << ::testing::PrintToString(m_log.errors);
    for (uint32_t t = 0; t < 60000 && !(Story() && Story()->GetCurTip()); t += test::BATTLE_FRAME_MS)
        PlayFrame();
    ASSERT_NE(Story(), nullptr);
    ASSERT_NE(Story()->GetCurTip(), 0);
    PlayFrame();
    SaveScreen("story_101_ch.bmp");
    SpeakLanguage(0);
}

}  // namespace
