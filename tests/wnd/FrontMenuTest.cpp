// The title menu and the pause menu over the front end's kit: the real scene manager on the
// sample scenes, the game's windows from the window script, buttons pressed with the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "display/MapItem.h"
#include "map/MapMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/FrontKit.h"
#include "tests/support/TestEnv.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/Label.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlMgr.h"
#include "wnd/WndGameMenu.h"
#include "wnd/WndMainMenu.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndTexts.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"

namespace {

using test::FRONT_SAMPLES;
using test::SFrontSample;
using FrontMenuTest = test::FrontWindowsTest;

using TitleMenuTest = FrontMenuTest;

// googletest names a suite after the word written here, so the title and pause tests report as two
// suites although both names stand for the same fixture class.
TEST_F(TitleMenuTest, StartBeginsOrContinuesTheUsersGame)
{
    struct Case {
        const char* szWhy;
        bool bUser;
        int32_t lFurthest;
        ScenePhase eThen;
        int32_t lThenScene;
        int32_t lThenChapter;
    };
    // The furthest scene decides where Start leads. Scene 215 expects chapter 0 and 612 expects
    // chapter 4, while 109 is entered directly and sets chapter 0 too. A chapter of -1 means that
    // Start left the value alone.
    const Case cases[] = {
        {"nothing reached: a new game with its prologue", true, 0, ScenePhase::SceneStart, ToInt(SceneId::Title), -1},
        {"an opening level is entered", true, 109, ScenePhase::SceneLoaded, 109, 0},
        {"a chapter's scene opens the chapter map on its chapter", true, 215, ScenePhase::ChapterSelect,
         ToInt(SceneId::Title), 0},
        {"the last chapter", true, 612, ScenePhase::ChapterSelect, ToInt(SceneId::Title), 4},
        {"no user: nothing", false, 109, ScenePhase::TitleMenu, ToInt(SceneId::Title), -1},
    };
    // A copy, needed because the case without a user overwrites the global slot.
    const ST_UserSlot user = g_GlobalSetting.m_CurUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Written while the real user is still current; the slot is emptied only afterwards.
        g_pUserMgr->SetUserValue(UserValue::MaxScene, c.lFurthest);
        g_GlobalSetting.m_CurUser = c.bUser ? user : ST_UserSlot{};
        // A value no chapter has, so that a chapter left by the case before can't pass for this
        // one's.
        g_GlobalSetting.m_lChapter = -1;
        // Each case leaves the game in another phase, so each starts by going back to the title,
        // where the menu can be pressed.
        g_pSceneMgr->GotoMainScene();
        ASSERT_TRUE(Shown(WndId::MainMenu));
        ASSERT_NO_FATAL_FAILURE(Press(WndId::MainMenu, CWndMainMenu::CHILD_START));
        EXPECT_EQ(Phase(), c.eThen);
        EXPECT_EQ(SceneId(), c.lThenScene);
        EXPECT_EQ(g_GlobalSetting.m_lChapter, c.lThenChapter);
        EXPECT_EQ(Shown(WndId::MainMenu), c.eThen == ScenePhase::TitleMenu) << "shown in the title alone";
        // Put back before the next case, whose SetUserValue call again needs a current user.
        g_GlobalSetting.m_CurUser = user;
    }
}

TEST_F(TitleMenuTest, TheOtherButtonsOpenTheirWindowsAndQuitAsks)
{
    struct Case {
        const char* szWhy;
        int nChild;
        WndId eOpens;
    };
    const Case cases[] = {
        {"users", CWndMainMenu::CHILD_USERS, WndId::User},
        {"options", CWndMainMenu::CHILD_OPTIONS, WndId::Option},
        {"quit", CWndMainMenu::CHILD_QUIT, WndId::MsgBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        g_pSceneMgr->GotoMainScene();
        ASSERT_NO_FATAL_FAILURE(Press(WndId::MainMenu, c.nChild));
        EXPECT_TRUE(Shown(c.eOpens));
        EXPECT_EQ(Phase(), ScenePhase::TitleMenu);
        // Hidden again so that the opened window does not lie over the menu when the next case
        // presses a button with the mouse.
        g_pWndMgr->ShowWnd(ToInt(c.eOpens), false);
    }
    // The loop shows only that a message box opens; this second press reads which question it
    // asks.
    g_pSceneMgr->GotoMainScene();
    ASSERT_NO_FATAL_FAILURE(Press(WndId::MainMenu, CWndMainMenu::CHILD_QUIT));
    auto* pBox = dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox)));
    ASSERT_NE(pBox, nullptr);
    EXPECT_STREQ(pBox->GetMsg().szText, GetWndText(WndTextId::QuitAsk));
}

TEST_F(TitleMenuTest, TheMenuNamesTheCurrentUser)
{
    auto* pMenu = dynamic_cast<CWndMainMenu*>(g_pWndMgr->GetWnd(ToInt(WndId::MainMenu)));
    ASSERT_NE(pMenu, nullptr);
    g_pSceneMgr->GotoMainScene();
    EXPECT_STREQ(pMenu->GetUserNameCtl()->GetCaption(), "Player");
    // A user made while the menu shows: the user's values name it.
    g_pUserMgr->AddUser("Warden");
    g_pUserMgr->SetUserValue(UserValue::MaxScene, 0);
    // The caption is read after a frame has run, not straight after the user's values are set.
    Frame();
    EXPECT_STREQ(pMenu->GetUserNameCtl()->GetCaption(), "Warden");
}

TEST_F(TitleMenuTest, Shots)
{
    for (const SFrontSample& s : FRONT_SAMPLES) {
        SCOPED_TRACE(s.szScript);
        ASSERT_NO_FATAL_FAILURE(Windows(s));
        g_pSceneMgr->GotoMainScene();
        ASSERT_TRUE(Shown(WndId::MainMenu));
        // Sends the menu the event for changed user values before the picture is saved, so the
        // shot shows the menu after it has handled them.
        g_pWndMgr->SendWndMsg(ToInt(WndId::MainMenu), ToInt(WndEventId::UserValues), 0, 0);
        SaveScreen(std::string("wnd_101") + s.szSuffix + ".bmp");
        // The logo stands on the right third.
        RECT rc;
        g_pWndMgr->GetWnd(ToInt(WndId::MainMenu))->GetChild(4)->GetRect(&rc);
        // Worked out from the left in whole numbers: 2048 / 3 gives 682, the leftmost position
        // allowed for the logo.
        EXPECT_GE(rc.left, 1024 * 2 / 3);
        EXPECT_NE(XDesktop::Current()->GetChild(ToInt(WndId::MainMenu))->GetChild(4)->GetBackImage(), nullptr)
            << "the logo is in the pack";
    }
}

using PauseMenuTest = FrontMenuTest;

// A menu that closed on Esc but let the key go on could be opened again by the same press. The
// test therefore asks for both a result of 0, meaning the key was taken, and a hidden menu.
TEST_F(PauseMenuTest, EscOpensItDuringABattleAndTheNextEscClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(201));
    Key(VK_ESCAPE);
    ASSERT_TRUE(Shown(WndId::GameMenu));
    for (WPARAM wKey : {VK_ESCAPE, VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(wKey);
        // Each key closes the menu, so it is shown again for the next one; in the first round it
        // is already open from the Esc above.
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
        EXPECT_EQ(Key(wKey), 0) << "taken";
        EXPECT_FALSE(Shown(WndId::GameMenu)) << "closed, not opened again";
    }
    EXPECT_EQ(Phase(), ScenePhase::Battle);
}

TEST_F(PauseMenuTest, TheChapterMapIsOfferedOnlyFromALevelOnIt)
{
    struct Case {
        int32_t lScene;
        bool bEnabled;
    };
    // Scene 105 is an opening level, reached without the chapter map; 201 lies on the map.
    const Case cases[] = {{105, false}, {201, true}};
    auto* pMenu = dynamic_cast<CWndGameMenu*>(g_pWndMgr->GetWnd(ToInt(WndId::GameMenu)));
    ASSERT_NE(pMenu, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lScene);
        ASSERT_NO_FATAL_FAILURE(ToBattle(c.lScene));
        // The menu object is the same for both cases, so the button must be set anew on each
        // showing and not keep the state of the scene before.
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
        EXPECT_EQ(pMenu->GetChaptersButton()->IsEnabled(), c.bEnabled);
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    }
    // With the scene released the menu can still be shown, and it must cope with having no scene
    // to ask about.
    g_pSceneMgr->Release();
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
    EXPECT_FALSE(pMenu->GetChaptersButton()->IsEnabled()) << "no scene";
}

TEST_F(PauseMenuTest, EachButtonTakesItsStep)
{
    struct Case {
        const char* szWhy;
        int nChild;
        ScenePhase eThen;
        int32_t lThenScene;
    };
    // Restart and close both stay in scene 201, so the phase tells them apart: restart goes back
    // to SceneLoaded, close goes on with the Battle.
    const Case cases[] = {
        {"restart", CWndGameMenu::CHILD_RESTART, ScenePhase::SceneLoaded, 201},
        {"the chapter map", CWndGameMenu::CHILD_CHAPTERS, ScenePhase::ChapterSelect, ToInt(SceneId::Title)},
        {"the title", CWndGameMenu::CHILD_TITLE, ScenePhase::TitleMenu, ToInt(SceneId::Title)},
        {"close", CWndGameMenu::CHILD_CLOSE, ScenePhase::Battle, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Needed in every round, since three of the four buttons leave the battle.
        ASSERT_NO_FATAL_FAILURE(ToBattle(201));
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
        ASSERT_NO_FATAL_FAILURE(Press(WndId::GameMenu, c.nChild));
        EXPECT_EQ(Phase(), c.eThen);
        EXPECT_EQ(SceneId(), c.lThenScene);
        EXPECT_FALSE(Shown(WndId::GameMenu)) << "the scene change or the button hid it";
    }
}

TEST_F(PauseMenuTest, OptionsOverTheMenuReturnToIt)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(201));
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
    ASSERT_NO_FATAL_FAILURE(Press(WndId::GameMenu, CWndGameMenu::CHILD_OPTIONS));
    EXPECT_TRUE(Shown(WndId::Option));
    EXPECT_TRUE(Shown(WndId::GameMenu)) << "under the options";
    // Closing the options must uncover the pause menu, not drop the player back into the battle.
    g_pWndMgr->ShowWnd(ToInt(WndId::Option), false);
    EXPECT_TRUE(Shown(WndId::GameMenu));
}

TEST_F(PauseMenuTest, TheWorldStandsWhileItShows)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(201));
    Frame();
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
    // Read after the menu is up, so the time that passed before it opened does not count.
    const uint32_t uWorld = g_pTimeAxis->GetTime();
    Frames(1000);
    EXPECT_EQ(g_pTimeAxis->GetTime(), uWorld);
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    // The same run of frames as above, now without the menu. It shows that the clock stood because
    // of the pause and not because frames never move it.
    Frames(1000);
    EXPECT_GT(g_pTimeAxis->GetTime(), uWorld);
}

TEST_F(PauseMenuTest, AVeilDarkensTheWholeMapBehindIt)
{
    for (const SFrontSample& s : FRONT_SAMPLES) {
        SCOPED_TRACE(s.szScript);
        ASSERT_NO_FATAL_FAILURE(Windows(s));
        ASSERT_NO_FATAL_FAILURE(ToBattle(201));
        // Corners of the screen, far from the menu and the other windows.
        const POINT points[] = {{4, 590}, {1016, 590}, {300, 560}};
        // Drawn before the menu opens, to give the undarkened colours that the expected ones are
        // worked out from.
        DrawAll();
        std::vector<uint16_t> before;
        for (POINT pt : points)
            before.push_back(m_screen.Get()->GetPixel(pt.x, pt.y));
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
        SaveScreen(std::string("wnd_69") + s.szSuffix + ".bmp");
        for (size_t i = 0; i < std::size(points); ++i) {
            // Black at alpha 180, widened to 181 of 256.
            const uint16_t w = before[i];
            // The map keeps 256 - 181 = 75 parts of 256, taken for each channel of the 16-bit
            // 5-6-5 pixel and rounded down. White gives red 31 * 75 >> 8 = 9, green 63 * 75 >> 8 =
            // 18 and blue 9. Blending the pixel as one number would let the channels run into each
            // other.
            const int r = ((w >> 11) * 75) >> 8, g = (((w >> 5) & 0x3F) * 75) >> 8, b = ((w & 0x1F) * 75) >> 8;
            EXPECT_EQ(m_screen.Get()->GetPixel(points[i].x, points[i].y), (r << 11) | (g << 5) | b) << i;
        }
        // Hidden before the next sample loads its windows and takes its own undarkened colours.
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    }
}

TEST_F(PauseMenuTest, TheHeroesBarsAndMarksLieUnderTheVeilAsAFrameDrawsThem)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(201));
    const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
    // Centres the view on the base before the placement tiles are turned into screen points, since
    // those points depend on the view.
    g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    // A hovered hero beside the menu shows its bar, its outline and its skill looks, the last
    // two drawn late.
    ICreature* pHero = nullptr;
    for (const POINT& pt : g_pSceneMgr->GetPlaceTiles()) {
        const POINT ptScreen = g_pMapMgr->TileToScreen(pt);
        // Keeps to a strip to the right of the menu and clear of the screen's edges, so the hero's
        // bar and outline fall in the area compared below. The first tile that fits is used.
        if (ptScreen.x > 720 && ptScreen.x < 980 && ptScreen.y > 150 && ptScreen.y < 480) {
            CActorCreateInfo info;
            info.lClass = 0;
            info.ptTile = pt;
            pHero = g_pResCreateMgr->CreateActor(info);
            break;
        }
    }
    ASSERT_NE(pHero, nullptr) << "a Knight on a placement cell in sight";
    pHero->AddViewFlag(MAP_MARK_HOVER);
    ICanvas* pScreen = m_screen.Get();
    // The map, the windows, then the map's top layer, as a frame goes.
    const auto frame = [&] {
        pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(pScreen);
        CWndSysHelper::Paint(pScreen);
        g_pMapMgr->DrawTopLayer(pScreen);
    };
    // Copies the screen row by row, so the pixel at (x, y) is found at y * width + x in both
    // pictures.
    const auto pixels = [&] {
        std::vector<uint16_t> v;
        for (int y = 0; y < pScreen->GetHeight(); ++y)
            for (int x = 0; x < pScreen->GetWidth(); ++x)
                v.push_back(pScreen->GetPixel(x, y));
        return v;
    };
    frame();
    const std::vector<uint16_t> before = pixels();
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
    // Drawn directly, with no game frame run in between, so the menu is what sets the two pictures
    // apart.
    frame();
    const std::vector<uint16_t> after = pixels();
    EXPECT_TRUE(pScreen->SaveToFile((std::string(test::OutputFolder()) + "/wnd_69_bars.bmp").c_str()));
    RECT rcMenu{};
    g_pWndMgr->GetWnd(ToInt(WndId::GameMenu))->GetRect(&rcMenu);
    int nBright = 0, nLit = 0;
    for (int y = 0; y < pScreen->GetHeight(); ++y) {
        for (int x = 0; x < pScreen->GetWidth(); ++x) {
            // The menu's own pixels are not a darkened map, so they are left out. Right and bottom
            // are exclusive, as is usual for a RECT.
            if (x >= rcMenu.left && x < rcMenu.right && y >= rcMenu.top && y < rcMenu.bottom)
                continue;
            const uint16_t w = before[static_cast<size_t>(y * pScreen->GetWidth() + x)];
            const int r = ((w >> 11) * 75) >> 8, g = (((w >> 5) & 0x3F) * 75) >> 8, b = ((w & 0x1F) * 75) >> 8;
            // Counts pixels that were not black. Black stays black under the veil, so an empty
            // screen would pass the next check without proving anything; nLit rules that out.
            nLit += w != 0;
            nBright += after[static_cast<size_t>(y * pScreen->GetWidth() + x)] != ((r << 11) | (g << 5) | b);
        }
    }
    EXPECT_GT(nLit, 0);
    EXPECT_EQ(nBright, 0) << "pixels outside the menu that the veil does not darken";
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    // Takes back the mark that the test set by hand.
    pHero->RemoveViewFlag(MAP_MARK_HOVER);
}

// A white square on the map's top layer, where a soul flies to its counter.
class CTopSquare : public CMapItem {
public:
    static constexpr uint16_t WHITE = 0xFFFF;
    // Reads the tile's world position from the map manager, so a map must be loaded before a
    // square is made.
    explicit CTopSquare(const POINT& ptTile)
    {
        m_ptWorld = g_pMapMgr->TileToWorld(ptTile);
        SetTop(true);
    }
    // Relative to the anchor, and 16 by 16 like the area Draw fills; the two have to agree, or the
    // map would be told of another area than the one painted.
    RECT& GetRect(RECT& rcOut) override
    {
        rcOut = RECT{-8, -8, 8, 8};
        return rcOut;
    }
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t) override
    {
        const RECT rc{ptAnchor.x - 8, ptAnchor.y - 8, ptAnchor.x + 8, ptAnchor.y + 8};
        pCanvas->FillRect(&rc, WHITE, 0, 255);
    }
};

TEST_F(PauseMenuTest, WhatFliesToTheCountersStaysBehindThePauseMenuYetOverTheBattlesWindows)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(201));
    const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
    g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    // Shown only for as long as it takes to read its rectangle; the first case below needs the
    // menu closed.
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
    RECT rcMenu{};
    g_pWndMgr->GetWnd(ToInt(WndId::GameMenu))->GetRect(&rcMenu);
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    // One square in the menu's middle, one on the main bar along the bottom.
    const POINT ptTiles[] = {
        g_pMapMgr->ScreenToTile(POINT{(rcMenu.left + rcMenu.right) / 2, (rcMenu.top + rcMenu.bottom) / 2}),
        g_pMapMgr->ScreenToTile(POINT{200, 585})};
    std::vector<CTopSquare*> squares;
    for (const POINT& pt : ptTiles) {
        squares.push_back(new CTopSquare(pt));
        ASSERT_TRUE(squares.back()->AddToMap(pt));
    }
    // OnDraw paints the whole frame to the global screen, so the test's own surface takes its
    // place until the cases are done.
    ICanvas* const pOldScreen = g_pScreen;
    g_pScreen = m_screen.Get();
    const struct Case {
        const char* szWhat;
        bool bMenu;
        bool bWhite[2];
    } cases[] = {
        {"in battle: over the main bar", false, {true, true}},
        {"paused: behind the menu and the veil", true, {false, false}},
    };
    // The same squares serve both cases: white over the main bar and in the open middle during
    // battle, then covered at both points once the menu is shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), c.bMenu);
        g_GameApp.OnDraw();
        for (size_t i = 0; i < std::size(ptTiles); ++i) {
            // Worked back from the tile, not taken from the point chosen above: a tile covers many
            // pixels, and the square is centred on the tile's own anchor.
            const POINT pt = g_pMapMgr->TileToScreen(ptTiles[i]);
            EXPECT_EQ(g_pScreen->GetPixel(pt.x, pt.y) == CTopSquare::WHITE, c.bWhite[i]) << i;
        }
    }
    g_pScreen = pOldScreen;
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    for (CTopSquare* p : squares) {
        // Off the map first, then released, so the map does not hold a square the test has already
        // given up.
        p->RemoveFromMap();
        p->Release();
    }
}

}  // namespace
