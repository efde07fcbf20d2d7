// The game's windows over the headless battle world (the English window script, the toolkit on
// the kit's screen, the window manager), and on them a whole level played: the real scene and
// hero managers, the message chain as after start-up, a player at the mouse (PlayDriver) for the
// title's and the level's windows, the energy and the heads, a test profile made by the debug
// routines. Tests derive, add their own hooks after SetUp and read the game.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/TestSome.h"
#include "combat/SkillHost.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "engine/ResMgr.h"
#include "map/MapMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneModule.h"
#include "scene/SceneMgr.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/FileRead.h"
#include "tests/support/PlayDriver.h"
#include "ui/FontCreate.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlMgr.h"
#include "wnd/WndMgr.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/WndId.h"

namespace test {

// The languages the windows' pictures are taken in (1 Chinese), with each file name's suffix.
struct SShotLanguage {
    int32_t lLanguage;
    const char* szSuffix;
};
inline constexpr SShotLanguage SHOT_LANGUAGES[] = {{0, ""}, {1, "_ch"}};

class GameWindowsTest : public BattleWorldTest {
protected:
    // The window script, the toolkit and the window manager; a fatal failure where one fails.
    void StartWindows(const char* szScript = "Window_EN.res", const char* szFace = "01.ttf")
    {
        g_pScript_Wnd = g_pResMgr->OpenResScript(szScript, 0, "");
        ASSERT_NE(g_pScript_Wnd, nullptr);
        XDesktop* pDesktop = CWndSysHelper::Init(nullptr, m_screen.Get(), g_pTimeAxisNormal, g_pFileSystem[FS_UI],
                                                 g_pScript_Wnd->GetRoot(), &m_log, g_pCanvasMgr, nullptr);
        ASSERT_NE(pDesktop, nullptr);
        m_bWindows = true;
        XFontCreate::Get()->SetFaceName(szFace);
        pDesktop->SetDefaultFont(XFontCreate::Get()->GetFont(12));
        ASSERT_TRUE(g_pWndMgr->Init()) << ::testing::PrintToString(m_log.errors);
    }
    // The screen as a frame draws it (the map, the windows over it, the map's top layer), saved
    // in the tests' output folder.
    void SaveScreen(const std::string& strFile)
    {
        ICanvas* pScreen = m_screen.Get();
        pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(pScreen);
        CWndSysHelper::Paint(pScreen);
        g_pMapMgr->DrawTopLayer(pScreen);
        const std::string strPath = std::string(OutputFolder()) + "/" + strFile;
        EXPECT_TRUE(pScreen->SaveToFile(strPath.c_str())) << strPath;
    }
    // The goods go, and the icons the windows cached for them, which are this engine's
    // pictures.
    static void ReleaseGoods()
    {
        for (int32_t i = 0; i <= CONTAINER_BAG; ++i)
            if (CContainer* p = g_pUserMgr->GetContainer(i))
                p->Clear();
        g_pBasicMgr->ReleaseShared();
    }
    // The current profile's save as the next start would read it, and as it would be written now.
    std::filesystem::path SaveFile() const
    {
        return m_dir.Path() / "UserData" / (std::string(g_GlobalSetting.m_szSaveName) + ".dat");
    }
    std::vector<uint8_t> SaveOnDisk() const
    {
        return ReadHostFile(SaveFile());
    }
    static std::vector<uint8_t> AssembledSave()
    {
        CUserDataFile file(g_pUserMgr->GetUserData());
        const std::span<uint8_t> bytes = file.Assemble();
        return {bytes.begin(), bytes.end()};
    }
    void StopWindows()
    {
        if (!m_bWindows)
            return;
        g_pWndMgr->Release();
        CWndSysHelper::Shutdown();
        g_pScript_Wnd = nullptr;
        m_bWindows = false;
    }

    bool m_bWindows = false;
};

// The game's windows over the real scene manager on the sample scenes, the battle stage, the
// story and the control module standing aside: only the windows and the test move a scene on.
// A fixture may keep the control module (m_nStandIns 2) or start the hero manager (m_bHeroes),
// set in its constructor, and start windows of its own in StartSceneWindows. A profile "Player"
// is current.
class QuietSceneWindowsTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        m_savedSetting = g_GlobalSetting;
        m_bSaved = true;
        g_pEngine = m_pEngine;  // saves are written through it; the world kit clears it after
        for (size_t i = 0; i < m_nStandIns && i < std::size(m_standIns); ++i)
            m_old.push_back(g_pSceneMgr->SwapModule(FIRST_STAND_IN + i, &m_standIns[i]));
        if (m_bHeroes) {
            ASSERT_TRUE(g_pHeroMgr->Init()) << ::testing::PrintToString(m_log.errors);
        }
        // Before the windows, which take their skill icons through it.
        m_pOldSkillHost = g_pSkillHost;
        if (m_bGameSkillHost)
            g_pSkillHost = CGameApp::GetSkillHost();
        ASSERT_NO_FATAL_FAILURE(StartSceneWindows());
        g_pUserMgr->AddUser("Player");
        ASSERT_FALSE(g_GlobalSetting.m_CurUser.IsEmpty());
        g_GlobalSetting.m_lTimeScale = 1000;
    }
    void TearDown() override
    {
        if (m_bSaved) {
            StopWindows();
            ReleaseGoods();
            StopBattle();
            for (size_t i = 0; i < m_old.size(); ++i)
                g_pSceneMgr->SwapModule(FIRST_STAND_IN + i, m_old[i]);
            if (m_bHeroes)
                g_pHeroMgr->Release();
            if (m_bGameSkillHost)
                g_pSkillHost = m_pOldSkillHost;
            g_GlobalSetting = m_savedSetting;
        }
        m_bSaved = false;
        BattleWorldTest::TearDown();
    }
    // Call under ASSERT_NO_FATAL_FAILURE.
    virtual void StartSceneWindows() { StartWindows(); }

    // The scene's tables and the windows in that language (1 Chinese), as the game starts in
    // it; the tables are the test's own until the next call. Call under ASSERT_NO_FATAL_FAILURE.
    void RestartInLanguage(int32_t lLanguage)
    {
        StopWindows();
        g_GlobalSetting.m_lLanguage = lLanguage;
        auto pConfig = std::make_unique<CConfigMgr>();
        ASSERT_TRUE(pConfig->Init());
        g_pConfigMgr = pConfig.get();
        m_pLanguageConfig = std::move(pConfig);
        ASSERT_NO_FATAL_FAILURE(
            StartWindows(lLanguage == 1 ? "Window_CH.res" : "Window_EN.res", lLanguage == 1 ? "02.ttf" : "01.ttf"));
    }
    void Frames(uint32_t uMs)
    {
        for (uint32_t u = 0; u < uMs; u += BATTLE_FRAME_MS)
            Frame();
    }

    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }
    static int32_t SceneId() { return g_pSceneMgr->GetSceneInfo().m_lId; }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }

    class CStandInModule : public ISceneModule {};
    static constexpr size_t FIRST_STAND_IN = 4;  // battle stage, story, control
    size_t m_nStandIns = 3;
    bool m_bHeroes = false;
    // The game's answers for skills (their icons, the heroes' skill lists) in place of the kit's.
    bool m_bGameSkillHost = false;
    ISkillHost* m_pOldSkillHost = nullptr;
    CStandInModule m_standIns[3];
    std::vector<ISceneModule*> m_old;
    CGlobalSetting m_savedSetting{};
    bool m_bSaved = false;
    std::unique_ptr<CConfigMgr> m_pLanguageConfig;
};

class LevelTest : public GameWindowsTest {
protected:
    explicit LevelTest(uint32_t uSeed) : m_uSeed(uSeed) {}

    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        m_random.Reseed(m_uSeed);
        m_savedSetting = g_GlobalSetting;
        m_bSaved = true;
        g_GlobalSetting.m_bDebug = 1;  // the test profiles need it
        g_pEngine = m_pEngine;         // saves are written through it; the world kit clears it after
        g_GlobalSetting.m_bQuitting = 0;
        g_GlobalSetting.m_lTimeScale = 1000;
        ASSERT_TRUE(g_pSceneMgr->Init()) << ::testing::PrintToString(m_log.errors);
        ASSERT_TRUE(g_pHeroMgr->Init()) << ::testing::PrintToString(m_log.errors);
        m_bHeroes = true;
        StartWindows();
        if (HasFatalFailure())
            return;
        // Messages go through the game's chain to the windows and the battle map.
        m_bOldInited = g_GameApp.m_bInited;
        g_GameApp.m_bInited = 1;
        ASSERT_TRUE(g_pCtlMgr->Init());
        m_player = PlayDriver(m_uSeed);
        // Summons ask the scene where they may stand, as in the game.
        m_pOldSkillHost = g_pSkillHost;
        g_pSkillHost = CGameApp::GetSkillHost();
        m_pSome = std::make_unique<CTestSome>();
    }
    // Derived tests take their hooks away first, then call this.
    void TearDown() override
    {
        if (m_bSaved) {
            g_GameApp.m_bInited = m_bOldInited;
            g_pSkillHost = m_pOldSkillHost;
            m_pSome.reset();
            StopWindows();
            ReleaseGoods();
            StopBattle();
            if (m_bHeroes)
                g_pHeroMgr->Release();
            g_GlobalSetting = m_savedSetting;
        }
        m_bSaved = m_bHeroes = false;
        BattleWorldTest::TearDown();
    }

    // As the next start would read it; -1 when the file does not load.
    int32_t FurthestSceneOnDisk() const
    {
        std::vector<uint8_t> bytes = SaveOnDisk();
        CUserData data;
        if (bytes.empty() || !data.CreateContainers() || !data.GetFile().ReadFromBytes(bytes))
            return -1;
        return data.GetUserValue(static_cast<int32_t>(UserValue::MaxScene));
    }

    // A frame of the game, then the player's look at it.
    void PlayFrame()
    {
        Frame();
        m_player.Frame();
    }

    const uint32_t m_uSeed;
    PlayDriver m_player;
    int32_t m_bOldInited = 0;
    ISkillHost* m_pOldSkillHost = nullptr;
    CGlobalSetting m_savedSetting{};
    bool m_bSaved = false;
    bool m_bHeroes = false;
    std::unique_ptr<CTestSome> m_pSome;
};

}  // namespace test
