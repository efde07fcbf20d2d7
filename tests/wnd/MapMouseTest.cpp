// The battle-map mouse on the headless world over Battle02 (base column 111): a plain desktop
// with two cursors, a recording thing info window and an OpBreak window to show, a gate skill
// that writes down what it was cast with, and heroes and gates placed on the tiles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/MapCastData.h"
#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/CursorItem.h"
#include "common/GlobalSetting.h"
#include "map/MapMgr.h"
#include "platform/win/WinPlatform.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrTile.h"
#include "tests/support/WorldKit.h"
#include "ui/Cursor.h"
#include "ui/Desktop.h"
#include "ui/MainWnd.h"
#include "wnd/CtlMgr.h"
#include "wnd/WndMgr.h"
#include "world/SkillKey.h"
#include "world/WndId.h"

namespace {

using test::STestThingRecord;

// No test puts a thing on EMPTY_CELL, four columns right of CELL and two rows down, so a mouse
// there is over nobody.
constexpr POINT CELL{99, 50};
constexpr POINT EMPTY_CELL{103, 52};
constexpr int32_t LEVEL_SCENE = 104;  // on Battle02, base (100, 50)
// Gates are placed on this column and a cast must report it as its tile, so SetUp checks it
// against the scene that was loaded.
constexpr int32_t BASE_COLUMN = 111;

// One event as the window got it. The first argument is kept because for a clicked hero it is the
// pointer to that hero, which a test compares.
struct SHeard {
    int nMsg;
    intptr_t a;
};

// The thing info window, writing down what it is sent.
class CThingInfoRecord : public XMainWnd {
public:
    explicit CThingInfoRecord(std::vector<SHeard>* pHeard) : m_pHeard(pHeard) {}
    int OnWndEvent(int nEvent, intptr_t a, intptr_t) override
    {
        m_pHeard->push_back({nEvent, a});
        return 0;
    }

private:
    std::vector<SHeard>* m_pHeard;
};

// The gate's skill, keeping each record it is cast with.
class CGateSkill : public CSkill {
public:
    // The list belongs to the fixture, so the records can still be read whatever becomes of the
    // skill.
    explicit CGateSkill(std::vector<SMapCastData>* pCasts) : m_pCasts(pCasts) {}
    bool CastByPlayer(SMapCastData* pCast) override
    {
        // The skill signs the record before it is copied, so a test can tell that this skill, and
        // no other, was reached.
        pCast->pSkill = this;
        // The record is stored by value, so the checks made after the click don't depend on the
        // caller's own record still being there.
        m_pCasts->push_back(*pCast);
        return true;
    }

private:
    std::vector<SMapCastData>* m_pCasts;
};

// A carried item answering the map with a fixed result and counting what reached it.
class CAnsweringItem : public CCursorItem {
public:
    // The counters live in the test and not in the item, so they can be read without touching the
    // item after the clicks.
    CAnsweringItem(int nAnswer, int* pClicks, int* pMoves) : m_nAnswer(nAnswer), m_pClicks(pClicks), m_pMoves(pMoves)
    {
        SetType(CURSOR_ITEM_GOODS);
    }
    // The comma counts the call first and then yields the answer. An answer of 0 takes the message
    // from the map, while -1 lets it go on.
    int OnMapLButtonDown(WPARAM, LPARAM) override { return ++*m_pClicks, m_nAnswer; }
    int OnMapMouseMove(WPARAM, LPARAM) override { return ++*m_pMoves, m_nAnswer; }

private:
    int m_nAnswer;
    int* m_pClicks;
    int* m_pMoves;
};

// Builds the world, the desktop, the skill manager and the mouse control in that order, and each
// test then drives the control through Move and Click. Things are held by UID and looked up again
// at each check, so a test may destroy one and still ask about it.
class MapMouseTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The base may have failed or skipped the test. Returning here leaves m_pDesktop null,
        // which is how TearDown knows that there is nothing of this fixture to undo.
        if (!m_bReady || HasFatalFailure() || IsSkipped())
            return;
        // Copied before the level is loaded, since loading sets the scene phase and the tests go
        // on to change the cursor and the time scale.
        m_savedSetting = g_GlobalSetting;
        // An ASSERT inside a helper only leaves the helper, so the wrapper is what stops SetUp
        // when the level fails to load.
        ASSERT_NO_FATAL_FAILURE(LoadLevel(LEVEL_SCENE));
        ASSERT_EQ(g_pSceneMgr->GetSceneInfo().m_lBaseColumn, BASE_COLUMN);
        g_GlobalSetting.m_lTimeScale = 1000;

        ASSERT_EQ(XDesktop::Current(), nullptr);
        m_pDesktop = XDesktop::Get();
        m_pDesktop->SetScreenSize(test::world_kit::SCREEN_W, test::world_kit::SCREEN_H);
        // Index 0 is the ordinary cursor and index 1 the one shown over a hero; the hover test
        // compares against both.
        m_pDesktop->SetCursors({new XCursor, new XCursor});
        auto* pInfo = new CThingInfoRecord(&m_heard);
        pInfo->SetID(ToInt(WndId::ThingInfo));
        m_pDesktop->AddChild(pInfo);
        m_pOpBreak = new XMainWnd;
        m_pOpBreak->SetID(ToInt(WndId::MsgBox));
        m_pOpBreak->SetOpBreak(true);
        // Hidden at first, so the map hears the mouse until a test shows this window by setting
        // the same style.
        m_pOpBreak->SetStyle(XS_VISIBLE, false);
        m_pDesktop->AddChild(m_pOpBreak);

        // Kept so that TearDown can put the global back: from here on it points to a manager that
        // the fixture owns.
        m_pOldSkillMgr = g_pSkillMgr;
        m_pSkillMgr = std::make_unique<CSkillMgr>();
        auto* pSkill = new CGateSkill(&m_casts);
        // The key is split at the thousands: a key of 12003 would give 12 and 3. The first part is
        // also what the manager registers the skill under, so all three calls below must split it
        // the same way.
        constexpr int32_t GATE_KEY = ToInt(SkillKey::GateBlade);
        pSkill->SetKey(GATE_KEY / 1000, GATE_KEY % 1000);
        ASSERT_TRUE(m_pSkillMgr->RegisterSkillLv(GATE_KEY / 1000));
        m_pSkillMgr->AddSkillLv(GATE_KEY / 1000, pSkill);
        // Kept only to compare with the skill a cast record names.
        m_pGateSkill = pSkill;
        g_pSkillMgr = m_pSkillMgr.get();

        // Made last, when the scene, the desktop and the skill manager it works with are in place.
        m_pCtl = std::make_unique<CCtlMgr>();
        ASSERT_TRUE(m_pCtl->Init());
    }
    void TearDown() override
    {
        if (m_bReady && m_pDesktop) {
            // The key state belongs to the platform and not to the fixture. Some tests end with
            // Alt held, and the next one would start with it down.
            Platform::SetKeyDown(VK_MENU, false);
            g_pWndMgr->ClearCursorItem();
            m_pDesktop->Destroy();
            m_pDesktop = nullptr;
            // The global gets its old value before the fixture's manager is freed, so it never
            // points to a dead one.
            g_pSkillMgr = m_pOldSkillMgr;
            m_pSkillMgr.reset();
            g_GlobalSetting = m_savedSetting;
        }
        WorldTest::TearDown();
    }

    // The scene in battle, the view on its base.
    static void LoadLevel(int32_t lScene)
    {
        ASSERT_TRUE(g_pSceneMgr->LoadScene(lScene));
        // The view is settled before any test places the mouse, because MouseAt turns a tile into
        // a screen point through the map's view.
        const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
    }
    // Move and Click send zero parameters, so this setting is the one place from which the control
    // can learn where the mouse is.
    static void MouseAt(const POINT& ptTile) { g_GlobalSetting.m_ptCursor = g_pMapMgr->TileToScreen(ptTile); }
    static void Alt(bool bDown) { Platform::SetKeyDown(VK_MENU, bDown); }
    int Move() { return m_pCtl->OnMouseMsg(WM_MOUSEMOVE, 0, 0); }
    int Click() { return m_pCtl->OnMouseMsg(WM_LBUTTONDOWN, 0, 0); }
    // Gives the hero's UID, or 0 when it could not be made, which the tests check before they rely
    // on it.
    int32_t Hero(const POINT& ptTile)
    {
        STestThingRecord rec;
        rec.ptTile = ptTile;
        test::TestCreature* p = NewCreature(ThingKind::Actor, rec);
        return p ? p->GetUID() : 0;
    }
    // A gate's column is fixed and only its row is chosen, so a gate can stand on the mouse's line
    // while being twelve columns away from CELL.
    int32_t Gate(int32_t lTileY)
    {
        STestThingRecord rec;
        rec.ptTile = POINT{BASE_COLUMN, lTileY};
        rec.lMonsterId = 99;
        test::TestCreature* p = NewCreature(ThingKind::Monster, rec);
        return p ? p->GetUID() : 0;
    }
    // The marks a thing carries, 0 for one that is gone.
    DWORD Marks(int32_t lUID) const
    {
        // All three marks are read at once, so comparing with one of them also proves that the
        // other two are off.
        IMapThing* p = Thing(lUID);
        return p ? p->TestViewFlag(MAP_MARK_GATE | MAP_MARK_HOVER | MAP_MARK_ALT_COLUMN) : 0;
    }

    CGlobalSetting m_savedSetting;
    XDesktop* m_pDesktop = nullptr;
    XMainWnd* m_pOpBreak = nullptr;
    std::vector<SHeard> m_heard;
    std::vector<SMapCastData> m_casts;
    CSkill* m_pGateSkill = nullptr;
    CSkillMgr* m_pOldSkillMgr = nullptr;
    std::unique_ptr<CSkillMgr> m_pSkillMgr;
    std::unique_ptr<CCtlMgr> m_pCtl;
};

TEST_F(MapMouseTest, TheMapIgnoresTheMouseWhileStoppedOrBehindAnOpBreakWindow)
{
    const int32_t lHero = Hero(CELL);
    ASSERT_NE(lHero, 0);
    MouseAt(CELL);
    // nClick also tells the cases apart: 0 means a live map, where the hero gets its hover mark
    // and one event reaches the info window. The live case comes last, so the hero has never been
    // marked when the stopped ones are checked.
    const struct Case {
        const char* szWhat;
        int32_t lTimeScale;
        bool bOpBreak;
        int nClick;
    } cases[] = {
        {"paused", 0, false, -1},
        {"a message box up", 1000, true, -1},
        {"playing", 1000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_heard.clear();
        g_GlobalSetting.m_lTimeScale = c.lTimeScale;
        m_pOpBreak->SetStyle(XS_VISIBLE, c.bOpBreak);
        EXPECT_EQ(Move(), -1);
        EXPECT_EQ((Marks(lHero) & MAP_MARK_HOVER) != 0, c.nClick == 0) << "the hover follows only a live map";
        EXPECT_EQ(Click(), c.nClick);
        EXPECT_EQ(m_heard.size(), c.nClick == 0 ? 1u : 0u);
        // The right button and the release of the left one are passed on in every case, even while
        // the map is live.
        EXPECT_EQ(m_pCtl->OnMouseMsg(WM_RBUTTONDOWN, 0, 0), -1);
        EXPECT_EQ(m_pCtl->OnMouseMsg(WM_LBUTTONUP, 0, 0), -1);
    }
}

TEST_F(MapMouseTest, AClickOpensTheHerosInfoAndAnEmptyCellPassesItOn)
{
    const int32_t lHero = Hero(CELL);
    ASSERT_NE(lHero, 0);
    MouseAt(EMPTY_CELL);
    EXPECT_EQ(Click(), -1);
    EXPECT_TRUE(m_heard.empty());

    // A move elsewhere in the same frame: the click acts on its own cell.
    MouseAt(CELL);
    // No Move is sent after the mouse changes place, so the click has to find the hero from the
    // cursor itself and not from an earlier hover.
    EXPECT_EQ(Click(), 0);
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0].nMsg, 256);
    EXPECT_EQ(m_heard[0].a, reinterpret_cast<intptr_t>(Thing(lHero)));
}

TEST_F(MapMouseTest, TheCarriedItemHearsFirstAndTheTitleSceneOnlyReachesIt)
{
    const int32_t lHero = Hero(CELL);
    ASSERT_NE(lHero, 0);
    MouseAt(CELL);
    int nClicks = 0, nMoves = 0;
    // In the second case the item answers -1 to both messages: the move ends as -1, but the click
    // goes on to the map, finds the hero and comes back as 0 with its info opened.
    const struct Case {
        const char* szWhat;
        int32_t lScene;
        int nAnswer;
        int nMove, nClick;
        bool bInfo;
    } cases[] = {
        {"a summoned hero takes the map", LEVEL_SCENE, 0, 0, 0, false},
        {"goods let the map answer", LEVEL_SCENE, -1, -1, 0, true},
        {"the title scene has no map", ToInt(SceneId::Title), -1, -1, -1, false},
        {"the title scene still lets the item answer", ToInt(SceneId::Title), 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_heard.clear();
        nClicks = nMoves = 0;
        // The first two cases share the scene loaded by SetUp, where the hero was placed. Loading
        // only on a change keeps it there for the second case, which needs it.
        if (g_pSceneMgr->GetSceneInfo().m_lId != c.lScene) {
            ASSERT_NO_FATAL_FAILURE(LoadLevel(c.lScene));
        }
        g_pWndMgr->SetCursorItemByIndex(0, new CAnsweringItem(c.nAnswer, &nClicks, &nMoves));
        EXPECT_EQ(Move(), c.nMove);
        EXPECT_EQ(Click(), c.nClick);
        // The item hears each message exactly once, whether it takes it or not and whether or not
        // the scene has a map.
        EXPECT_EQ(nMoves, 1);
        EXPECT_EQ(nClicks, 1);
        EXPECT_EQ(m_heard.size(), c.bInfo ? 1u : 0u);
        g_pWndMgr->ClearCursorItem();
    }
    // Without an item the title scene passes everything on.
    m_heard.clear();
    // The last case left the title scene loaded and the loop has cleared the item, so nothing is
    // there to answer.
    EXPECT_EQ(Move(), -1);
    EXPECT_EQ(Click(), -1);
    EXPECT_TRUE(m_heard.empty());
}

TEST_F(MapMouseTest, AltClickCastsTheGateSkillAlongTheLineEveryTimeUntilTheGateFalls)
{
    const int32_t lGate = Gate(CELL.y);
    ASSERT_NE(lGate, 0);
    // A second gate two rows up, on row 48. The casts must name the gate on the mouse's row, 50,
    // and not this one.
    ASSERT_NE(Gate(CELL.y - 2), 0);
    Alt(true);
    MouseAt(CELL);
    EXPECT_EQ(Click(), 0);
    // The second click follows at once, with no move between, and must cast again.
    EXPECT_EQ(Click(), 0);
    ASSERT_EQ(m_casts.size(), 2u) << "no cost, no cooldown";
    for (const SMapCastData& cast : m_casts) {
        EXPECT_EQ(cast.pSkill, m_pGateSkill);
        EXPECT_EQ(cast.lGateUID, lGate);
        EXPECT_EQ(cast.lCamp, 2);
        EXPECT_EQ(cast.lTileX, BASE_COLUMN);
        EXPECT_EQ(cast.lTileY, CELL.y);
    }
    EXPECT_TRUE(m_heard.empty());

    IMapThing::Destroy(Thing(lGate));
    // Alt is still down and the mouse has not moved, so only the missing gate changes the answer.
    // The one on row 48 does not stand in for it.
    EXPECT_EQ(Click(), -1) << "the gate is gone";
    EXPECT_EQ(m_casts.size(), 2u);
}

TEST_F(MapMouseTest, AltMarksTheColumnsHeroesAndTheLinesGateUntilAMoveWithoutIt)
{
    // With the mouse on row 50 the column takes every second row from 42 to 58, nine tiles. The
    // heroes stand on both ends (42 and 58), between two tiles (51), one column aside and one step
    // past the end (60).
    const int32_t lTop = Hero(POINT{CELL.x, CELL.y - 8});
    const int32_t lBottom = Hero(POINT{CELL.x, CELL.y + 8});
    const int32_t lOdd = Hero(POINT{CELL.x, CELL.y + 1});   // between the nine tiles
    const int32_t lAside = Hero(POINT{CELL.x + 2, CELL.y});  // the next column
    const int32_t lBeyond = Hero(POINT{CELL.x, CELL.y + 10});
    const int32_t lGate = Gate(CELL.y);
    const int32_t lOtherGate = Gate(CELL.y + 2);
    for (int32_t lUID : {lTop, lBottom, lOdd, lAside, lBeyond, lGate, lOtherGate})
        ASSERT_NE(lUID, 0);

    Alt(true);
    MouseAt(CELL);
    EXPECT_EQ(Move(), -1) << "moves are never consumed";
    // No hero stands under the mouse in this test, so the column mark is expected alone, without
    // the hover mark.
    EXPECT_EQ(Marks(lTop), MAP_MARK_ALT_COLUMN);
    EXPECT_EQ(Marks(lBottom), MAP_MARK_ALT_COLUMN);
    for (int32_t lUID : {lOdd, lAside, lBeyond, lOtherGate})
        EXPECT_EQ(Marks(lUID), 0u) << lUID;
    EXPECT_EQ(Marks(lGate), MAP_MARK_GATE);

    // One line down: the column moves with the mouse and the other gate takes the mark.
    MouseAt(POINT{CELL.x, CELL.y + 2});
    // On row 52 the column runs from 44 to 60: the hero on 42 drops out, the one on 58 stays and
    // the one on 60 comes in.
    Move();
    EXPECT_EQ(Marks(lTop), 0u);
    EXPECT_EQ(Marks(lBottom), MAP_MARK_ALT_COLUMN);
    EXPECT_EQ(Marks(lBeyond), MAP_MARK_ALT_COLUMN);
    EXPECT_EQ(Marks(lGate), 0u);
    EXPECT_EQ(Marks(lOtherGate), MAP_MARK_GATE);

    // A marked hero that dies is simply not found again.
    IMapThing::Destroy(Thing(lBeyond));
    Alt(false);
    // Letting go of Alt sends the map nothing; the marks are taken off by the next move. That move
    // still has the UID of the destroyed hero among the marked ones and must pass over it.
    Move();
    for (int32_t lUID : {lTop, lBottom, lOdd, lAside, lGate, lOtherGate})
        EXPECT_EQ(Marks(lUID), 0u) << lUID;
    // The handler's own record has to be emptied along with the marks on the things.
    EXPECT_TRUE(m_pCtl->GetHandler()->GetAltUIDs().empty());
    EXPECT_EQ(m_pCtl->GetHandler()->GetGateUID(), 0);
}

TEST_F(MapMouseTest, TheHoverMarkFollowsTheHeroUnderTheMouse)
{
    const int32_t lFirst = Hero(CELL);
    const int32_t lSecond = Hero(POINT{CELL.x + 2, CELL.y});
    ASSERT_NE(lFirst, 0);
    ASSERT_NE(lSecond, 0);
    const struct Case {
        const char* szWhat;
        POINT ptMouse;
        int32_t lHovered;
    } cases[] = {
        {"over the first", CELL, lFirst},
        {"over the second", {CELL.x + 2, CELL.y}, lSecond},
        {"over nobody", EMPTY_CELL, 0},
        {"back over the first", CELL, lFirst},
    };
    // The order matters: each case has to take the mark off the hero of the case before, and the
    // last one leaves the first hero hovered for the check after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        MouseAt(c.ptMouse);
        EXPECT_EQ(Move(), -1);
        EXPECT_EQ(Marks(lFirst), lFirst == c.lHovered ? MAP_MARK_HOVER : 0u);
        EXPECT_EQ(Marks(lSecond), lSecond == c.lHovered ? MAP_MARK_HOVER : 0u);
        EXPECT_EQ(m_pCtl->GetHandler()->GetHoverUID(), c.lHovered);
        EXPECT_EQ(m_pDesktop->GetCurCursor(), m_pDesktop->GetCursor(c.lHovered ? 1 : 0)) << "the hand over a hero";
    }
    // The hovered hero dies: the next move over nobody asks nothing of it.
    IMapThing::Destroy(Thing(lFirst));
    MouseAt(EMPTY_CELL);
    Move();
    EXPECT_EQ(m_pCtl->GetHandler()->GetHoverUID(), 0);
}

// A hero hovered, with Alt its column and gate marked, keeps no mark once the map stops
// hearing the mouse: its ring of skills would stay round it behind a tip or a box, or while the
// mouse rests on its skill window.
TEST_F(MapMouseTest, EveryMarkGoesWhenTheMouseLeavesTheMap)
{
    const int32_t lHero = Hero(CELL);
    const int32_t lGate = Gate(CELL.y);
    ASSERT_NE(lHero, 0);
    ASSERT_NE(lGate, 0);
    const struct Case {
        const char* szWhat;
        int32_t lTimeScale;
        bool bOpBreak;
        bool bOnWindow;
    } cases[] = {
        {"paused", 0, false, false},
        {"a tip waiting for its click", 1000, true, false},
        {"the mouse on a window", 1000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Each case starts again from a live map with every mark set; otherwise the checks at the
        // end would pass with nothing to clear.
        g_GlobalSetting.m_lTimeScale = 1000;
        m_pOpBreak->SetStyle(XS_VISIBLE, false);
        MouseAt(CELL);
        Alt(true);
        Move();
        // The hero is under the mouse and also on the middle tile of the column, so it carries
        // both marks.
        ASSERT_EQ(Marks(lHero), MAP_MARK_HOVER | MAP_MARK_ALT_COLUMN);
        ASSERT_EQ(Marks(lGate), MAP_MARK_GATE);
        // No move follows while the map is still live, so the marks remain until the map is
        // stopped or left.
        Alt(false);

        g_GlobalSetting.m_lTimeScale = c.lTimeScale;
        m_pOpBreak->SetStyle(XS_VISIBLE, c.bOpBreak);
        // With the mouse on a window the map gets no message to react to, so it is told directly
        // that the mouse has left.
        if (c.bOnWindow)
            m_pCtl->LeaveMap();
        else
            EXPECT_EQ(Move(), -1);
        EXPECT_EQ(Marks(lHero), 0u);
        EXPECT_EQ(Marks(lGate), 0u);
        EXPECT_EQ(m_pCtl->GetHandler()->GetHoverUID(), 0);
        EXPECT_EQ(m_pCtl->GetHandler()->GetGateUID(), 0);
        EXPECT_TRUE(m_pCtl->GetHandler()->GetAltUIDs().empty());
    }
}

}  // namespace
