// From an empty user folder: the splash skipped, a name typed, the prologue, then the first
// lessons won as they ask.
#include "tests/app/PlayThrough.h"

#include <string>

#include "platform/win/WinApi.h"
#include "world/WndId.h"

namespace {

using test::PlayDriver;

TEST_F(PlayThroughTest, FromAnEmptyUserFolderToTheFirstLevel)
{
    ASSERT_NO_FATAL_FAILURE(m_run.Start());
    // The splash, a click a picture.
    ASSERT_TRUE(PlayUntil([] { return Shown(WndId::CopyRight); }, 1000));
    ASSERT_TRUE(PlayUntil([this] {
        if (Shown(WndId::CopyRight) && m_run.Ms() % 500 == 0)
            PlayDriver::Click(POINT{512, 300});
        return !Shown(WndId::CopyRight);
    }, 10000));
    ASSERT_TRUE(PlayUntil([] { return Shown(WndId::InputBox); }, 1000));
    for (char c : std::string("Warden"))
        PlayDriver::Post(WM_CHAR, static_cast<WPARAM>(c), 0);
    PlayDriver::Key(VK_RETURN);
    ASSERT_TRUE(PlayToScene(101, 120000)) << Trace();
    EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, "Warden");
}

}  // namespace
