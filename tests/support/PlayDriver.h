// A player at the mouse for the level tests. After each frame it looks at what the game shows and
// acts as a patient player would, only through window messages handed to the game as its window
// procedure hands them: a second after the title menu shows with a profile chosen it presses
// start, a second after the chapter map shows it presses the furthest reached scene of its tab, a
// second after a level window shows it presses its main button (the loading window once it
// invites the click), a second after a tip starts to blink it clicks the bar, and in a battle,
// once a second, it sweeps the mouse over the energy elements lying on the field and drags a hero
// from its head to a free cell. The heads are tried from the left, the special head first; a hero
// goes first to a row an enemy walks and no hero holds, then to a row without one, near the gates
// before further out, and a drop the level refuses is tried on the next cell. Its choice of rows
// draws from a source of its own, so its play leaves the game's numbers alone. The message chain
// must be up (LevelTest brings it up).
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app/GameApp.h"
#include "common/GlobalSetting.h"
#include "common/Random.h"
#include "display/MapItem.h"
#include "map/MapMgr.h"
#include "platform/win/WinApi.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneMgr.h"
#include "ui/Button.h"
#include "wnd/ButtonHead.h"
#include "wnd/SubWndScene.h"
#include "wnd/WndChapter.h"
#include "wnd/WndFinishLevel.h"
#include "wnd/WndInfo.h"
#include "wnd/WndLevelEnd.h"
#include "wnd/WndLoading.h"
#include "wnd/WndMainMenu.h"
#include "wnd/WndMgr.h"
#include "wnd/WndNewSummon.h"
#include "wnd/WndStartBattle.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MapThing.h"
#include "world/WndId.h"

namespace test {

class PlayDriver {
public:
    // A patient player reads this long before a press, and tries a summon this often.
    static constexpr uint32_t READ_MS = 1000;
    static constexpr uint32_t SUMMON_MS = 1000;
    static constexpr uint32_t SWEEP_MS = 1000;
    static constexpr uint32_t FRAME_MS = 25;

    explicit PlayDriver(uint32_t uSeed = 1u) { m_random.Seed(uSeed); }

    // What it plays: the title menu and the chapter map, the level windows, the tips, the
    // energy elements, the summons. The defeat window's choice.
    bool m_bFront = true;
    bool m_bWindows = true;
    bool m_bTips = true;
    bool m_bElements = true;
    bool m_bSummons = true;
    bool m_bBackAfterDefeat = false;

    // Once after each frame of the game.
    void Frame()
    {
        m_uMs += FRAME_MS;
        if (m_bFront)
            PressFront();
        if (m_bWindows)
            PressWindows();
        if (m_bTips)
            ClickTip();
        if (m_bElements)
            GatherElements();
        if (m_bSummons)
            PlayBattle();
    }

    // --- Messages, as the window procedure hands them to the game.

    static LPARAM Pos(POINT pt)
    {
        return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(pt.y)) << 16) |
                                   static_cast<uint16_t>(pt.x));
    }
    // With a pump set, a message goes into the platform's queue and the pump hands it on at
    // once, so the next look at the screen sees what it did.
    static void Post(UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (s_pump) {
            PostMessage(g_GlobalSetting.m_hWnd, uMsg, wParam, lParam);
            s_pump();
            return;
        }
        MSG msg{g_GlobalSetting.m_hWnd, uMsg, wParam, lParam, 0, {0, 0}};
        g_GameApp.OnMsg(&msg);
    }
    // For the whole-game runs (tests/support/GameRun.h); null hands messages straight to the game.
    static inline std::function<void()> s_pump;
    static void MoveTo(POINT pt) { Post(WM_MOUSEMOVE, 0, Pos(pt)); }
    // Moves there first, as a hand does, then presses and lets go.
    static void Click(POINT pt)
    {
        MoveTo(pt);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, Pos(pt));
        Post(WM_LBUTTONUP, 0, Pos(pt));
    }
    static void RightClick(POINT pt)
    {
        MoveTo(pt);
        Post(WM_RBUTTONDOWN, MK_RBUTTON, Pos(pt));
        Post(WM_RBUTTONUP, 0, Pos(pt));
    }
    static void Key(WPARAM wKey)
    {
        Post(WM_KEYDOWN, wKey, 0);
        Post(WM_KEYUP, wKey, 0);
    }

    // --- What the screen shows.

    static POINT CentreOf(XControlBase* pCtl)
    {
        RECT rc{};
        pCtl->GetRect(&rc);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // Where a placement cell is on the screen: its tile's point, which the map reads back as it.
    static POINT CellPoint(POINT ptCell)
    {
        const POINT pt = g_pMapMgr->TileToScreen(ptCell);
        return POINT{pt.x - g_GlobalSetting.m_ptOrigin.x, pt.y - g_GlobalSetting.m_ptOrigin.y};
    }
    static bool OnScreen(POINT pt)
    {
        return pt.x >= 0 && pt.y >= 0 && pt.x < g_GlobalSetting.m_lWidth && pt.y < g_GlobalSetting.m_lHeight;
    }
    // The shown summon head of that hero (FIFTH_HEAD the special head), or null.
    static XButton_WndHeadHead* Head(int32_t lHero)
    {
        XButton_WndHeadHead* pFound = nullptr;
        std::function<void(XControlBase*)> look = [&](XControlBase* pCtl) {
            for (XControlBase* pChild : pCtl->GetChildren()) {
                if (pFound || !pChild->IsVisible())
                    continue;
                if (auto* pHead = dynamic_cast<XButton_WndHeadHead*>(pChild); pHead && pHead->GetHero() == lHero)
                    pFound = pHead;
                else
                    look(pChild);
            }
        };
        XControlBase* pWnd = g_pWndMgr->GetWnd(ToInt(WndId::HeroHead));
        if (pWnd && pWnd->IsVisible())
            look(pWnd);
        return pFound;
    }
    static bool Carries() { return g_pWndMgr->GetCursorItem() != nullptr; }
    // The screen points of the things of that kind lying on the field that a touch still takes.
    static std::vector<POINT> PickablePoints(ThingKind eKind)
    {
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        std::vector<POINT> vecPoints;
        for (IMapThing* pThing : vecThings) {
            CMapItem* pView = pThing->GetKind() == eKind ? pThing->GetView() : nullptr;
            if (!pView || !pView->TestFlag(MAP_ITEM_FLAG_PICKABLE))
                continue;
            RECT rc{};
            pView->GetRect(rc);
            const POINT pt = g_pMapMgr->WorldToScreen(pView->GetWorld());
            vecPoints.push_back(POINT{pt.x + (rc.left + rc.right) / 2, pt.y + (rc.top + rc.bottom) / 2});
        }
        return vecPoints;
    }
    static std::vector<POINT> ElementPoints() { return PickablePoints(ThingKind::MagicEle); }
    static std::vector<POINT> BoxPoints() { return PickablePoints(ThingKind::Box); }
    // The mouse over each closed box on the screen, which opens it into the bag; how many.
    static int TouchBoxes()
    {
        int n = 0;
        for (const POINT& pt : BoxPoints())
            if (OnScreen(pt)) {
                MoveTo(pt);
                ++n;
            }
        return n;
    }
    // The mouse over each element on the screen, as a player sweeps the field.
    static void HoverElements()
    {
        for (const POINT& pt : ElementPoints())
            if (OnScreen(pt))
                MoveTo(pt);
    }

    // --- The player's moves.

    // The head clicked, then for a hero each cell in turn until the map takes it; one refused
    // everywhere is put back with a right click. True when the summon was made.
    bool DragHero(int32_t lHero, const std::vector<POINT>& vecCells)
    {
        XButton_WndHeadHead* pHead = Head(lHero);
        if (!pHead)
            return false;
        Click(CentreOf(pHead));
        if (lHero == FIFTH_HEAD)
            return Cooling(lHero);
        if (!Carries())
            return false;
        for (const POINT& ptCell : vecCells) {
            const POINT pt = CellPoint(ptCell);
            if (!OnScreen(pt))
                continue;
            Click(pt);
            if (!Carries())
                return Cooling(lHero);
        }
        RightClick(CentreOf(pHead));
        return false;
    }
    // One summon: the first head from the left that can be used, a hero to the first cell in
    // FreeCellsByNeed's order whose drop the level takes.
    bool Summon()
    {
        for (int32_t lHero : HEAD_ORDER) {
            XButton_WndHeadHead* pHead = Head(lHero);
            if (!pHead || !pHead->IsUsable())
                continue;
            std::vector<POINT> vecCells;
            if (lHero != FIFTH_HEAD) {
                vecCells = FreeCellsByNeed();
                if (vecCells.empty())
                    continue;
            }
            if (DragHero(lHero, vecCells))
                return true;
        }
        return false;
    }
    // The placement cells without a hero on their tiles: those on a row an enemy walks and no
    // hero holds, then those on rows without a hero, then the rest; in each group the cells
    // nearest the gates first, as a hero put there has the whole field to fight over before
    // anything reaches the gate, and rows alike in random order.
    std::vector<POINT> FreeCellsByNeed()
    {
        std::vector<POINT> vecFree;
        for (const POINT& pt : g_pSceneMgr->GetPlaceTiles())
            if (Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(pt)))
                vecFree.push_back(pt);
        for (size_t i = vecFree.size(); i > 1; --i)
            std::swap(vecFree[i - 1], vecFree[static_cast<size_t>(m_random.Rand()) % i]);
        std::set<LONG> setHeld;
        std::set<LONG> setThreat;
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        for (IMapThing* pThing : vecThings) {
            if (pThing->GetKind() == ThingKind::Actor)
                setHeld.insert(TileOf(pThing).y);
            else if (pThing->GetKind() == ThingKind::Monster &&
                     static_cast<ICreature*>(pThing)->GetCamp() == CrtCamp::Enemy)
                setThreat.insert(TileOf(pThing).y);
        }
        const auto need = [&](const POINT& pt) {
            if (setHeld.count(pt.y))
                return 2;
            return setThreat.count(pt.y) ? 0 : 1;
        };
        std::stable_sort(vecFree.begin(), vecFree.end(), [&need](const POINT& a, const POINT& b) {
            return need(a) != need(b) ? need(a) < need(b) : a.x > b.x;
        });
        return vecFree;
    }

private:
    // The hero heads from the left, the special head first.
    static constexpr int32_t HEAD_ORDER[] = {FIFTH_HEAD, 2, 0, 3, 1};

    template <class T>
    static T* Wnd(WndId eId)
    {
        return dynamic_cast<T*>(g_pWndMgr->GetWnd(ToInt(eId)));
    }
    static bool Pressable(XControlBase* pButton) { return pButton && pButton->IsVisible() && pButton->IsEnabled(); }
    static bool Cooling(int32_t lHero) { return g_pHeroMgr->GetHeadColdTimeLeft(lHero) > 0; }

    // The button a level window's player presses: null while it is not there to press yet.
    // A window that shows none of its buttons takes Enter.
    XControlBase* MainButton(WndId eId, bool& bKey) const
    {
        bKey = false;
        switch (eId) {
        case WndId::Loading: {
            auto* p = Wnd<CWndLoading>(eId);
            return p && p->GetTicks() >= CWndLoading::FIGURES ? p : nullptr;
        }
        case WndId::StartBattle: {
            auto* p = Wnd<CWndStartBattle>(eId);
            return p ? p->GetStartButton() : nullptr;
        }
        case WndId::NewSummon:
        case WndId::NewSkill: {
            auto* p = Wnd<CWndNewItem>(eId);
            return p ? p->GetOKButton() : nullptr;
        }
        case WndId::FinishLevel: {
            auto* p = Wnd<CWndFinishLevel>(eId);
            if (!p)
                return nullptr;
            bKey = !p->GetNextButton()->IsVisible();
            return p->GetNextButton();
        }
        case WndId::NextLevel: {
            auto* p = Wnd<CWndNextLevel>(eId);
            return p ? p->GetNextButton() : nullptr;
        }
        case WndId::FailLevel: {
            auto* p = Wnd<CWndFailLevel>(eId);
            if (!p)
                return nullptr;
            return m_bBackAfterDefeat && p->GetBackButton()->IsVisible() ? p->GetBackButton() : p->GetRestartButton();
        }
        default: return nullptr;
        }
    }

    // A second after it shows: the title menu's start once a profile is chosen, the chapter
    // map's furthest reached scene on its tab.
    void PressFront()
    {
        if (Shown(WndId::MainMenu, m_uMainMenuAt) && !g_GlobalSetting.m_CurUser.IsEmpty()) {
            if (auto* pMenu = Wnd<CWndMainMenu>(WndId::MainMenu); pMenu && m_uMs - m_uMainMenuAt >= READ_MS) {
                Click(CentreOf(pMenu->GetChild(CWndMainMenu::CHILD_START)));
                m_uMainMenuAt = m_uMs;
            }
        }
        if (Shown(WndId::Chapter, m_uChapterAt) && m_uMs - m_uChapterAt >= READ_MS) {
            if (auto* pMap = Wnd<CWndChapter>(WndId::Chapter)) {
                XControlBase* pFurthest = nullptr;
                for (int i = 0; i < CWndChapter::SCENES; ++i)
                    if (Pressable(pMap->GetThumbnail(i)))
                        pFurthest = pMap->GetThumbnail(i);
                if (pFurthest)
                    Click(CentreOf(pFurthest));
            }
            m_uChapterAt = m_uMs;
        }
    }
    // Whether the window shows, and when it was first seen showing (kept in uAt).
    bool Shown(WndId eId, uint32_t& uAt) const
    {
        if (!g_pWndMgr->IsWndVisible(ToInt(eId))) {
            uAt = NOT_SEEN;
            return false;
        }
        if (uAt == NOT_SEEN)
            uAt = m_uMs;
        return true;
    }

    // Each shown level window a second after it shows, and again a second after a press that
    // did not take it away.
    void PressWindows()
    {
        static constexpr WndId LEVEL_WINDOWS[] = {WndId::Loading,     WndId::StartBattle, WndId::NewSummon,
                                                  WndId::NewSkill,    WndId::FinishLevel, WndId::NextLevel,
                                                  WndId::FailLevel};
        for (WndId eId : LEVEL_WINDOWS) {
            if (!g_pWndMgr->IsWndVisible(ToInt(eId))) {
                m_mapShownAt.erase(eId);
                continue;
            }
            const uint32_t uShown = m_mapShownAt.emplace(eId, m_uMs).first->second;
            if (m_uMs - uShown < READ_MS)
                continue;
            bool bKey = false;
            XControlBase* pButton = MainButton(eId, bKey);
            if (bKey) {
                Key(VK_RETURN);
            } else if (pButton && (eId == WndId::Loading || Pressable(pButton))) {
                Click(CentreOf(pButton));
            } else {
                continue;
            }
            m_mapShownAt[eId] = m_uMs;
            // One press a frame: the next window may be the press's own.
            return;
        }
    }

    void ClickTip()
    {
        auto* pInfo = Wnd<CWndInfo>(WndId::Info);
        if (!pInfo || !pInfo->IsVisible() || !pInfo->IsBlinking()) {
            m_bBlinkSeen = false;
            return;
        }
        if (!m_bBlinkSeen) {
            m_bBlinkSeen = true;
            m_uBlinkAt = m_uMs;
        }
        if (m_uMs - m_uBlinkAt < READ_MS)
            return;
        Click(CentreOf(pInfo));
        m_uBlinkAt = m_uMs;
    }

    // The field swept once a second of the battle, while the world runs and no tip waits for its
    // click.
    void GatherElements()
    {
        if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
            m_uNextSweep = NOT_SEEN;
            return;
        }
        if (m_uNextSweep == NOT_SEEN)
            m_uNextSweep = m_uMs + SWEEP_MS;
        if (m_uMs < m_uNextSweep)
            return;
        m_uNextSweep += SWEEP_MS;
        if (g_GlobalSetting.m_bWorldPaused || g_pWndMgr->IsTipAwaitingClick() || Carries())
            return;
        HoverElements();
    }

    // A summon tried once a second of the battle, but never over a tip that asks to be read.
    void PlayBattle()
    {
        if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
            m_bInBattle = false;
            return;
        }
        if (!m_bInBattle) {
            m_bInBattle = true;
            m_uNextSummon = m_uMs + SUMMON_MS;
        }
        if (m_uMs < m_uNextSummon)
            return;
        m_uNextSummon += SUMMON_MS;
        const auto* pInfo = Wnd<CWndInfo>(WndId::Info);
        if (g_GlobalSetting.m_bWorldPaused || (pInfo && pInfo->GetFixedListener()))
            return;
        Summon();
    }

    static constexpr uint32_t NOT_SEEN = UINT32_MAX;

    CRandom m_random;
    uint32_t m_uMs = 0;
    uint32_t m_uMainMenuAt = NOT_SEEN;
    uint32_t m_uChapterAt = NOT_SEEN;
    uint32_t m_uNextSweep = NOT_SEEN;
    std::map<WndId, uint32_t> m_mapShownAt;
    bool m_bBlinkSeen = false;
    uint32_t m_uBlinkAt = 0;
    bool m_bInBattle = false;
    uint32_t m_uNextSummon = 0;
};

}  // namespace test
