// From an empty user folder: the splash skipped, a name typed, the prologue, the first three
// lessons won as they ask, the game closed by its close box as the next level loads. The next run
// on that folder goes on from the save, which holds what the fixture at that level holds, and a
// second play of the same seed on an empty folder writes the same save and the same trace.
#include "tests/app/PlayThrough.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/win/WinApi.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/app/PlayThroughSave.h"
#include "tests/support/FileRead.h"
#include "tests/support/FixtureProfiles.h"
#include "ui/Label.h"
#include "world/Goods.h"
#include "wnd/HandTip.h"
#include "wnd/WndHand.h"
#include "wnd/WndMainMenu.h"
#include "wnd/WndMsgBox.h"
#include "world/HeroDataHost.h"
#include "world/WndId.h"

namespace {

using test::GameRun;
using test::PlayDriver;

// The level the next stretch starts from: this one ends as it loads.
constexpr int32_t STRETCH_END_SCENE = 104;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    return test::ReadHostFile(path);
}

// The lessons' own moves beside the test's player: where a lesson's hand points at what to
// press, the hand's point is clicked a moment after it shows, and the player's own summons wait
// while the lesson guides the hand: the head and the cell of 101's first summon, 102's special
// head, and 103's hero, its skill button and the panel's close box.
class LessonHands {
public:
    explicit LessonHands(PlayDriver& player) : m_player(player) {}

    void Frame()
    {
        m_uMs += PlayDriver::FRAME_MS;
        CSceneStory* pStory = g_pSceneMgrStory->GetStory();
        const int32_t lScene = g_pSceneMgr->IsSceneLoaded() ? g_pSceneMgr->GetSceneInfo().m_lId : 0;
        const int32_t lStep = pStory ? pStory->GetStep() : -1;
        if (pStory)
            m_mapSteps[lScene] = std::max(m_mapSteps[lScene], lStep);
        const bool bGuided = Guided(lScene, lStep);
        m_player.m_bSummons = !bGuided;
        if (!bGuided) {
            m_bPointSeen = false;
            return;
        }
        const CHandTip* pHand = LastHand();
        if (!pHand) {
            m_bPointSeen = false;
            return;
        }
        const POINT pt{pHand->GetHint().x, pHand->GetHint().y};
        if (!m_bPointSeen || pt.x != m_ptHand.x || pt.y != m_ptHand.y) {
            m_bPointSeen = true;
            m_ptHand = pt;
            m_uSeenAt = m_uMs;
            return;
        }
        // A moment after it points somewhere new, and again while it still points there: a
        // press that did not take.
        if (!Waited())
            return;
        m_vecPressed.push_back(pt);
        PlayDriver::Click(pt);
        m_uSeenAt = m_uMs;
    }

    // Each point the hands led the player to press, in order.
    const std::vector<POINT>& Pressed() const { return m_vecPressed; }
    // The furthest step the scene's story reached; -1 for none.
    int32_t StepOf(int32_t lScene) const
    {
        const auto it = m_mapSteps.find(lScene);
        return it == m_mapSteps.end() ? -1 : it->second;
    }

    static void PressOK()
    {
        auto* pBox = dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox)));
        ASSERT_NE(pBox, nullptr);
        PlayDriver::Click(PlayDriver::CentreOf(pBox->GetChild(CWndMsgBox::CHILD_OK)));
    }

private:
    // The steps whose hand points at what to press.
    static bool Guided(int32_t lScene, int32_t lStep)
    {
        switch (lScene) {
        case 101: return lStep >= 1 && lStep <= 2;
        case 102: return lStep == 1;
        case 103: return lStep == 2;
        default: return false;
        }
    }
    static const CHandTip* LastHand()
    {
        auto* pHand = dynamic_cast<CWndHand*>(g_pWndMgr->GetWnd(ToInt(WndId::Hand)));
        if (!pHand || pHand->GetHands().empty())
            return nullptr;
        return pHand->GetHands().back();
    }
    bool Waited() const { return m_uMs - m_uSeenAt >= PlayDriver::READ_MS; }

    PlayDriver& m_player;
    uint32_t m_uMs = 0;
    bool m_bPointSeen = false;
    POINT m_ptHand{};
    uint32_t m_uSeenAt = 0;
    std::vector<POINT> m_vecPressed;
    std::map<int32_t, int32_t> m_mapSteps;
};

}  // namespace

TEST_F(PlayThroughTest, FromAnEmptyUserFolderThroughTheFirstLessonsAndOnAtTheNextRun)
{
    namespace fs = std::filesystem;

    const test::PlayUntilFn playUntil = [this](const std::function<bool()>& done, uint32_t uLimit) {
        return PlayUntil(done, uLimit);
    };
    // The splash, a click a picture, then the name asked for at the first run.
    const auto skipSplash = [&] { test::ClickPastTheSplash(playUntil); };
    std::string strSaveName;
    // What one play of the stretch leaves.
    struct Played {
        std::vector<uint8_t> vecSave;
        std::string strTrace;
        std::vector<POINT> vecHands;
        std::map<int32_t, int32_t> mapSteps;  // scene: the furthest step of its lesson
    };
    // The whole stretch on an empty folder.
    const auto play = [&](Played& out) {
        NewTrace();
        m_player = PlayDriver(SEED);
        LessonHands hands(m_player);
        ASSERT_NO_FATAL_FAILURE(m_run.Start());
        ASSERT_NO_FATAL_FAILURE(skipSplash());
        ASSERT_TRUE(PlayUntil([] { return Shown(WndId::InputBox); }, 1000));
        for (char c : std::string("Warden"))
            PlayDriver::Post(WM_CHAR, static_cast<WPARAM>(c), 0);
        PlayDriver::Key(VK_RETURN);
        ASSERT_TRUE(PlayToScene(101, 120000)) << Trace();
        EXPECT_STREQ(g_GlobalSetting.m_CurUser.m_szName, "Warden");
        strSaveName = g_GlobalSetting.m_szSaveName;
        ASSERT_TRUE(PlayUntil([&hands] {
            hands.Frame();
            EXPECT_NE(Phase(), ScenePhase::BattleLost) << "scene " << SceneId() << " lost";
            return SceneId() == STRETCH_END_SCENE || Phase() == ScenePhase::BattleLost;
        })) << Trace();
        ASSERT_EQ(SceneId(), STRETCH_END_SCENE) << Trace();
        out.vecHands = hands.Pressed();
        for (int32_t lScene : {101, 102, 103})
            out.mapSteps[lScene] = hands.StepOf(lScene);
        // The next level loads; the player closes the game's window there.
        m_player.m_bWindows = false;
        ASSERT_TRUE(PlayUntil([] { return Shown(WndId::Loading); }, 5000));
        PlayDriver::Post(WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(PlayUntil([] { return Shown(WndId::MsgBox); }, 2000)) << Trace();
        ASSERT_TRUE(Step());
        LessonHands::PressOK();
        ASSERT_TRUE(m_run.Quit()) << Trace();
        EXPECT_EQ(m_run.ExitCode(), 0);
        m_run.End();
        out.vecSave = ReadBytes(m_dir.Path() / "UserData" / (strSaveName + ".dat"));
        ASSERT_FALSE(out.vecSave.empty()) << strSaveName;
        out.strTrace = Trace();
    };

    Played first;
    const uint32_t uStart = m_run.Ms();
    ASSERT_NO_FATAL_FAILURE(play(first));
    std::printf("the stretch: %u s of play\n", (m_run.Ms() - uStart) / 1000);
    // Each lesson to its end; the first summon by the hand, the head then the cell, and the
    // special head and the skill lesson's three presses.
    EXPECT_EQ(first.mapSteps, (std::map<int32_t, int32_t>{{101, 11}, {102, 3}, {103, 3}}));
    EXPECT_GE(first.vecHands.size(), 6u);

    // The next run: the name on the title, and Start goes on where the save left with all it holds.
    m_player = PlayDriver(SEED);
    ASSERT_NO_FATAL_FAILURE(m_run.Start());
    CUserData saved;
    ASSERT_TRUE(saved.CreateContainers());
    ASSERT_TRUE(saved.GetFile().ReadFromBytes(first.vecSave));
    ASSERT_NO_FATAL_FAILURE(skipSplash());
    ASSERT_TRUE(PlayUntil([] { return Shown(WndId::MainMenu); }, 2000));
    EXPECT_FALSE(Shown(WndId::InputBox));
    auto* pMenu = dynamic_cast<CWndMainMenu*>(g_pWndMgr->GetWnd(ToInt(WndId::MainMenu)));
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(std::string(pMenu->GetUserNameCtl()->GetCaption()), "Warden");
    ASSERT_TRUE(PlayToScene(STRETCH_END_SCENE, 60000)) << Trace();
    // What the next stretch starts from is what this one leaves.
    const test::SaveSummary summary = test::SaveSummary::Read(test::SavePath(m_dir));
    EXPECT_EQ(summary, test::FixtureSummary(STRETCH_END_SCENE));
    // The souls are play's, not held: printed for the fixture that the next stretch starts from.
    std::printf("the save at the stretch's end: %s, souls %d\n", ::testing::PrintToString(summary).c_str(),
                g_pUserMgr->GetUserValue(UserValue::Souls));
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), saved.GetUserValue(static_cast<int32_t>(UserValue::Souls)));
    for (int32_t i = 0; i < USER_HEROES; ++i) {
        EXPECT_EQ(g_pUserMgr->GetHeroLv(i), saved.GetHeroLv(i)) << i;
        EXPECT_EQ(g_pUserMgr->GetHeroExp(i), saved.GetHeroExp(i)) << i;
    }
    for (int32_t c = 0; c < USER_CONTAINERS; ++c)
        EXPECT_EQ(g_pUserMgr->GetContainer(c)->GetGoodsNum(), saved.GetContainer(c)->GetGoodsNum()) << c;
    // All the rest too: the profile as the game would write it now is the one it wrote.
    CUserDataFile now(g_pUserMgr->GetUserData());
    const std::span<uint8_t> bytesNow = now.Assemble();
    EXPECT_EQ(std::vector<uint8_t>(bytesNow.begin(), bytesNow.end()), first.vecSave);
    m_run.End();

    // The same seed on an empty folder: the same save, the same trace.
    fs::remove_all(m_dir.Path() / "UserData");
    fs::remove(m_dir.Path() / "Config.ini");
    Played second;
    ASSERT_NO_FATAL_FAILURE(play(second));
    EXPECT_EQ(second.vecSave, first.vecSave);
    EXPECT_EQ(second.strTrace, first.strTrace);
}
