// One frame of a crowded battle on the sample map from the built packs: 20 heroes on their
// cells and 80 monsters walking in down the five lines, the dead put back at their line's start
// (heroes on their cell) so a hundred always fight. A frame is what the game loop does: the
// three time axes moved on by 25 ms, then the full draw of map and items into the 1024 x 600
// screen. The map drawn alone is the reference; beside it, the marks of a hero's drag and the
// registry's battle questions over 500 things. Then level 110 as the game plays it: a frame
// with all its waves sent, and its loads from the title beside the map's load alone. Last, the
// game's windows painted over the fight, as a level in battle shows them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchBattle.h"
#include "bench/BenchGoods.h"
#include "combat/SkillMgr.h"
#include "combat/StatusMgr.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/Random.h"
#include "display/BasicMgr.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "common/CursorItem.h"
#include "scene/ContainerMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrScript.h"
#include "scene/SceneMgrThing.h"
#include "scene/SceneWndHost.h"
#include "scene/UserMgr.h"
#include "ui/Cursor.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"
#include "ui/ItemContainer.h"
#include "ui/WndSysHelper.h"
#include "wnd/ButtonHead.h"
#include "wnd/CtlMgr.h"
#include "wnd/HandTip.h"
#include "wnd/HeroCursorItem.h"
#include "wnd/SubWndMstInfo.h"
#include "wnd/ToolTipWnd.h"
#include "wnd/WndHand.h"
#include "wnd/WndInfo.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMstInfo.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/Monster.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMgr.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"
#include "world/WndMsgId.h"

namespace {

using bench::BattleSetup;
using bench::MONSTER_KINDS;
using bench::SCREEN_H;
using bench::SCREEN_W;
using bench::Slot;
// One world for the program: the map reference runs before any creature is placed.
BattleSetup& Setup()
{
    static BattleSetup s_setup;
    return s_setup;
}

void BM_MapDraw_FullScreen(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    for (auto _ : state) {
        setup.Draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapDraw_FullScreen)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame_100Creatures(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    if (setup.slots.empty()) {
        setup.Fight();  // before timing starts
        // To look at what is measured: CORVANE_BENCH_SHOT=<file.bmp>.
        if (const char* szShot = std::getenv("CORVANE_BENCH_SHOT")) {
            setup.Draw();
            setup.pScreen->SaveToFile(szShot);
        }
    }
    int64_t llRefills = 0;
    for (auto _ : state) {
        setup.Frame();
        for (const Slot& s : setup.slots)
            llRefills += !(s.lUID && Fun_GetCreature(s.lUID));
        if (!setup.Refill()) {
            state.SkipWithError("a creature could not be put back");
            return;
        }
        setup.Draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["replaced/frame"] = benchmark::Counter(static_cast<double>(llRefills) / static_cast<double>(state.iterations()));
    state.SetLabel(std::to_string(g_pMapMgr->GetMiddleList().size() + g_pMapMgr->GetLowList().size()) + " items in view");
}
BENCHMARK(BM_BattleFrame_100Creatures)->Unit(benchmark::kMicrosecond);

// A mouse move over the crowded field with Alt held, as the player aims a gate's cast: the pick
// under the cursor, the hover mark and the nine tiles' heroes and the line's gate marked anew,
// the cursor swinging between two heroes' cells so every move clears and sets marks.
void BM_MapMouse_AltMove(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    if (setup.slots.empty())
        setup.Populate();
    std::vector<POINT> heroCells;
    for (const Slot& s : setup.slots)
        if (s.bHero)
            heroCells.push_back(s.ptTile);
    if (heroCells.size() < 2) {
        state.SkipWithError("no heroes");
        return;
    }
    const POINT aAt[2] = {g_pMapMgr->TileToScreen(heroCells.front()), g_pMapMgr->TileToScreen(heroCells.back())};
    CMapMouseHandler handler;
    Platform::SetKeyDown(VK_MENU, true);
    int nMove = 0;
    for (auto _ : state) {
        g_GlobalSetting.m_ptCursor = aAt[nMove++ & 1];
        benchmark::DoNotOptimize(handler.OnMouseMove(0, 0));
    }
    state.counters["marked"] = static_cast<double>(handler.GetAltUIDs().size());
    Platform::SetKeyDown(VK_MENU, false);
    state.SetLabel(std::to_string(g_pSceneMgr->GetThingRegistry().GetCount()) + " things");
}
BENCHMARK(BM_MapMouse_AltMove)->Unit(benchmark::kMicrosecond);

// The marks over the field while a hero is dragged: every cell's outline and the cursor's line.
class DragHost : public ISceneWndHost {
public:
    int32_t GetCursorItemType() override { return CURSOR_ITEM_HERO; }
};

void BM_DrawTile_Drag(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    const std::vector<POINT>& cells = g_pSceneMgr->GetPlaceTiles();
    if (cells.empty()) {
        state.SkipWithError("no cells");
        return;
    }
    DragHost host;
    ISceneWndHost* pOld = g_pSceneWndHost;
    g_pSceneWndHost = &host;
    g_GlobalSetting.m_ptCursor = g_pMapMgr->TileToScreen(cells[cells.size() / 2]);
    for (auto _ : state) {
        g_pSceneMgr->DrawTile(setup.pScreen);
        benchmark::ClobberMemory();
    }
    g_pSceneWndHost = pOld;
    state.SetLabel(std::to_string(cells.size()) + " cells");
}
BENCHMARK(BM_DrawTile_Drag)->Unit(benchmark::kMicrosecond);

// The battle's questions of the registry, each a walk over every thing: no enemy is past the
// base and no end monster is left, so each walks to the end.
void BM_Registry_Queries(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    const RECT rc = g_pSceneMgr->GetSceneInfo().m_rcBattle;
    for (LONG i = 0; g_pSceneMgr->GetThingRegistry().GetCount() < 500; ++i) {
        CMonsterCreateInfo info;
        info.lMonsterId = MONSTER_KINDS[i % std::size(MONSTER_KINDS)];
        info.ptTile = POINT{rc.left - 20 + i % (rc.right - rc.left + 21), rc.top + (i / 40) % (rc.bottom - rc.top + 1)};
        if (!g_pResCreateMgr->CreateMonster(info) && i > 2000) {
            state.SkipWithError("the monsters could not be made");
            return;
        }
    }
    int64_t llFound = 0;
    for (auto _ : state) {
        llFound += g_pSceneMgr->IsEnemyPastBase();
        llFound += g_pSceneMgr->HasEnemy(true, true);
        llFound += g_pSceneMgr->GetWeakestHero() != nullptr;
        benchmark::DoNotOptimize(llFound);
    }
    state.SetLabel(std::to_string(g_pSceneMgr->GetThingRegistry().GetCount()) + " things");
}
BENCHMARK(BM_Registry_Queries)->Unit(benchmark::kMicrosecond);

// Level 110 as the game enters it: loaded, its view skipped, so the control module sets down the
// listed heroes, the gates and the start energy at phase 10 and the battle begins. False, with
// the reason, when it does not reach the battle.
bool EnterLevelBattle(int32_t lLevel, std::string& strWhy)
{
    if (!g_pSceneMgr->EnterScene(lLevel)) {
        strWhy = "level did not load";
        return false;
    }
    g_pSceneMgr->SkipSceneView();
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
        strWhy = "the skipped view did not lead to the battle";
        return false;
    }
    const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
    g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    return true;
}

// The battle of 110 played from its countdown until 10 s into its last sub-cage, so every wave
// has been sent. What the control module set down (heroes and gates) is put back when it
// falls, as a player would hold the line, so the waves stay on the field.
bool AllWavesSent(BattleSetup& setup, std::string& strWhy)
{
    constexpr int32_t LEVEL = 110;
    constexpr int32_t INTO_LAST_WAVE_S = 10;
    const SceneInfo* pLevel = g_pSceneMgr->FindScene(LEVEL);
    if (!pLevel || !pLevel->m_pCage || pLevel->m_pCage->m_vSubCages.empty()) {
        strWhy = "no waves for level 110";
        return false;
    }
    if (!EnterLevelBattle(LEVEL, strWhy))
        return false;
    setup.slots.clear();
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (!pThing->IsCreature() || static_cast<ICreature*>(pThing)->GetCamp() != CrtCamp::Player)
            continue;
        const bool bHero = pThing->GetKind() == ThingKind::Actor;
        const int32_t lId = bHero ? static_cast<ICreature*>(pThing)->GetCrtPropNum(CrtProp::Class)
                                  : static_cast<IMonster*>(pThing)->GetMonsterId();
        setup.slots.push_back({bHero, lId, TileOf(pThing), pThing->GetUID()});
    }
    const int32_t lFrom = pLevel->m_pCage->m_vSubCages.back().m_lStartSecond + INTO_LAST_WAVE_S;
    while (g_pSceneMgrCage->GetElapsed() < lFrom && g_GlobalSetting.GetScenePhase() == ScenePhase::Battle) {
        setup.Frame();
        setup.Refill();
    }
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
        strWhy = "the battle ended before its last wave";
        return false;
    }
    return true;
}

// One frame of the sample chapter's last level once every wave has been sent, against what the
// control module set down, put back when it falls. A frame that ends the battle (the line
// broken, the field clear) is followed, untimed, by the level played there again.
void BM_LevelFrame_AllWaves(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    std::string strWhy;
    if (!AllWavesSent(setup, strWhy)) {
        state.SkipWithError(strWhy.c_str());
        return;
    }
    int64_t llThings = 0;
    int64_t llRestarts = 0;
    for (auto _ : state) {
        setup.Frame();
        setup.Refill();
        setup.Draw();
        benchmark::ClobberMemory();
        llThings += static_cast<int64_t>(g_pSceneMgr->GetThingRegistry().GetCount());
        if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
            state.PauseTiming();
            ++llRestarts;
            if (!AllWavesSent(setup, strWhy)) {
                state.SkipWithError(strWhy.c_str());
                break;
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["things"] = benchmark::Counter(static_cast<double>(llThings) / static_cast<double>(state.iterations()));
    state.counters["restarts"] = static_cast<double>(llRestarts);
}
BENCHMARK(BM_LevelFrame_AllWaves)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The loads of a level: one alone, into a game with no scene loaded (the title closed
// untimed), and its unload apart; entered from the title on to its battle through the skipped
// view, the title's close with it; beside them the map alone, which the level load holds.
void BM_LoadLevel(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g_pSceneMgr->GotoMainScene();
        g_pSceneMgr->CloseScene();
        state.ResumeTiming();
        if (!g_pSceneMgr->EnterScene(110) || g_GlobalSetting.GetScenePhase() != ScenePhase::SceneLoaded) {
            state.SkipWithError("level 110 did not load");
            break;
        }
    }
    g_pSceneMgr->GotoMainScene();
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

void BM_UnloadLevel(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!g_pSceneMgr->EnterScene(110)) {
            state.SkipWithError("level 110 did not load");
            break;
        }
        state.ResumeTiming();
        g_pSceneMgr->CloseScene();
    }
    g_pSceneMgr->GotoMainScene();
}
BENCHMARK(BM_UnloadLevel)->Unit(benchmark::kMillisecond);

void BM_LoadLevel_ToBattle(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    std::string strWhy;
    for (auto _ : state) {
        state.PauseTiming();
        g_pSceneMgr->GotoMainScene();
        state.ResumeTiming();
        if (!EnterLevelBattle(110, strWhy)) {
            state.SkipWithError(strWhy.c_str());
            break;
        }
    }
    state.SetLabel(std::to_string(g_pSceneMgr->GetThingRegistry().GetCount()) + " things set down");
}
BENCHMARK(BM_LoadLevel_ToBattle)->Unit(benchmark::kMillisecond);

void BM_Ref_LoadMap(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    const SceneInfo* pLevel = g_pSceneMgr->FindScene(110);
    if (!pLevel) {
        state.SkipWithError("no level 110");
        return;
    }
    g_pSceneMgr->Release();
    for (auto _ : state) {
        SMapLoadInfo info{pLevel->m_szMapFile, pLevel->m_szMapData, 0, RECT{0, 0, SCREEN_W, SCREEN_H}};
        if (!g_pMapMgr->LoadMap(info)) {
            state.SkipWithError("the map did not load");
            break;
        }
        state.PauseTiming();
        g_pMapMgr->UnloadMap();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Ref_LoadMap)->Unit(benchmark::kMillisecond);


// The screen the game paints over a level in battle, without its map: the main bar and the hero
// heads, a timed tip in the tip bar, the panel of one of the heroes, three hints with texts, five
// monster bars, a ring of the bag shown beside the two the hero wears, and a hero carried over a
// free cell. It stays within 3 ms, 12 % of the 25 ms frame.
struct HudScreen {
    static constexpr int32_t TIP = 10104;  // two lines with green words
    static constexpr int32_t TIP_SECONDS = 30;
    static constexpr int32_t HINT_TIPS[3] = {10198, 10896, 10102};
    static constexpr int32_t HINT_WIDTH = 180;
    static constexpr int32_t BAR_MONSTER = 120;  // the picture of a monster with a bar
    static constexpr int32_t COMPARE_HERO = 2;
    static constexpr int32_t CARRIED_HERO = 2;
    static constexpr int32_t GOODS_TOOLTIP = 2;
    static constexpr const char* USER = "Player";
    static constexpr RECT BAG_BOX{980, 40, 1015, 75};  // where the bag's boxes are

    explicit HudScreen(BattleSetup& setup) : world(setup)
    {
        if (!world.LoadSample())
            return;
        world.Fight();
        g_pScript_Wnd = g_pResMgr->OpenResScript("Window_EN.res", 0, g_ResLoader.GetResKey());
        if (!g_pScript_Wnd) {
            strError = "no window script";
            return;
        }
        XDesktop* pDesktop = CWndSysHelper::Init(nullptr, world.pScreen, g_pTimeAxisNormal, g_pFileSystem[FS_UI],
                                                 g_pScript_Wnd->GetRoot(), g_pLog, g_pCanvasMgr, nullptr);
        if (!pDesktop) {
            strError = "the desktop did not start";
            return;
        }
        bDesktop = true;
        XFontCreate* pFonts = XFontCreate::Get();
        pFonts->SetFaceName("01.ttf");
        pDesktop->SetDefaultFont(pFonts->GetFont(12));
        pDesktop->SetButtonFont(pFonts->GetOutlineFont(12));
        if (!g_pWndMgr->Init()) {
            strError = "the windows did not start";
            return;
        }
        // The profile folder outlives the program: the user of an earlier run is chosen again.
        if (g_pUserMgr->FindUser(USER))
            g_pUserMgr->SelectUser(USER);
        else
            g_pUserMgr->AddUser(USER);
        if (g_GlobalSetting.m_CurUser.IsEmpty()) {
            strError = "no current user";
            return;
        }
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        g_pWndMgr->ShowWnd(ToInt(WndId::MainBar), true);
        g_pWndMgr->ShowWnd(ToInt(WndId::HeroHead), true);
        g_pWndMgr->SetTipID(TIP, TIP_SECONDS);
        g_pWndMgr->ClearHand();
        g_pWndMgr->ShowHand(3, 640, 260, HINT_TIPS[0], HINT_WIDTH);
        g_pWndMgr->ShowHand(2, 512, 525, HINT_TIPS[1], HINT_WIDTH);
        g_pWndMgr->ShowHand(1, 990, 420, HINT_TIPS[2], HINT_WIDTH);
        // The interface's own clock alone, as while the world stands: the tip bar slides up.
        for (int i = 0; i < 80; ++i) {
            Platform::AdvanceClock(bench::FRAME_MS);
            g_pTimeAxisNormal->OnCheck();
            g_pWndMgr->OnEvent(ToInt(WndEventId::Frame), 0, 0);
        }
        strError = ShowOnWorld();
        bReady = strError.empty();
    }
    ~HudScreen()
    {
        for (int32_t i = 0; i <= CONTAINER_BAG; ++i)
            if (CContainer* p = g_pUserMgr->GetContainer(i))
                p->Clear();
        if (bDesktop) {
            g_pWndMgr->Release();
            CWndSysHelper::Shutdown();
        }
        g_pScript_Wnd = nullptr;
    }
    HudScreen(const HudScreen&) = delete;
    HudScreen& operator=(const HudScreen&) = delete;

    // What stands on the world: an empty string when all of it could be shown.
    std::string ShowOnWorld()
    {
        ICreature* pHero = nullptr;
        std::vector<ICreature*> vMonsters;
        for (const Slot& s : world.slots) {
            ICreature* pCrt = Fun_GetCreature(s.lUID);
            if (!pCrt)
                continue;
            POINT ptTile{};
            const POINT pt = g_pMapMgr->TileToScreen(pCrt->GetLoc(ptTile));
            if (s.bHero && !pHero && pt.x > 600 && pt.x < SCREEN_W - 40 && pt.y > 150 && pt.y < 500)
                pHero = pCrt;
            else if (!s.bHero && vMonsters.size() < CWndMstInfo::BARS)
                vMonsters.push_back(pCrt);
        }
        if (!pHero || vMonsters.size() < CWndMstInfo::BARS)
            return "no hero in view or too few monsters";
        g_pWndMgr->SendWndMsg(ToInt(WndId::ThingInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(pHero), 0);
        const ST_MonsterInfo* pBarRow = g_pConfigMgr->GetMonster(BAR_MONSTER);
        for (ICreature* pMonster : vMonsters) {
            ST_MstInfoMsg msg;
            msg.lPicture = pBarRow ? pBarRow->lBarPic : 0;
            msg.pCreature = pMonster;
            g_pWndMgr->SendWndMsg(ToInt(WndId::MstInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
        }

        g_GlobalSetting.m_lHeroIndex = COMPARE_HERO;
        CContainer* pWorn = g_pUserMgr->GetContainer(COMPARE_HERO);
        CContainer* pBag = g_pUserMgr->GetContainer(CONTAINER_BAG);
        CGoods* pRing = bench::MakeGoods(5601, 4, 20);
        if (!pWorn || !pBag || !pRing || !pWorn->AddGoods(bench::MakeGoods(5602, 5, 25), 5) ||
            !pWorn->AddGoods(bench::MakeGoods(5603, 6, 30), 6) || !pBag->AddGoods(pRing, 0))
            return "the rings could not be put in the bag and on the hero";
        g_pWndMgr->ShowToolTip(pRing, 0, BAG_BOX, GOODS_TOOLTIP);

        // Last: every window shown or hidden drops what the cursor carries.
        if (!FreeCellToMouse())
            return "no free cell in view";
        g_pWndMgr->SetCursorItemByIndex(CURSOR_HERO, new CHeroCursorItem(CARRIED_HERO));
        return {};
    }

    // The mouse over a placement cell no hero stands on, away from the windows.
    static bool FreeCellToMouse()
    {
        for (const POINT& cell : g_pSceneMgr->GetPlaceTiles()) {
            const POINT pt = g_pMapMgr->TileToScreen(cell);
            if (pt.x < 0 || pt.x > SCREEN_W || pt.y < 0 || pt.y > 520 ||
                !Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(cell)))
                continue;
            g_GlobalSetting.m_ptCursor = pt;
            POINT ptUnder{};
            if (g_pSceneMgr->GetCursorCell(ptUnder) && ptUnder.x == cell.x && ptUnder.y == cell.y) {
                if (XCursor* pCursor = XDesktop::Current()->GetCurCursor())
                    pCursor->SetPos(pt.x, pt.y);
                return true;
            }
        }
        return false;
    }


    // What CGameApp::OnDraw does for the windows and after them.
    void Paint()
    {
        g_pWndMgr->OnMessage(WM_PAINT, 0, 0);
        if (CCursorItem* pItem = g_pWndMgr->GetCursorItem())
            pItem->Draw(world.pScreen);
    }

    // Empty when everything claimed is on the screen.
    static std::string Missing()
    {
        for (WndId eId : {WndId::MainBar, WndId::HeroHead, WndId::Info, WndId::ThingInfo, WndId::MstInfo})
            if (!g_pWndMgr->IsWndVisible(ToInt(eId)))
                return "window " + std::to_string(ToInt(eId)) + " is hidden";
        auto* pInfo = dynamic_cast<CWndInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::Info)));
        if (!pInfo || pInfo->GetCurTip() != TIP)
            return "the tip bar shows another tip";
        auto* pHand = dynamic_cast<CWndHand*>(g_pWndMgr->GetWnd(ToInt(WndId::Hand)));
        if (!pHand || pHand->GetHands().size() != std::size(HINT_TIPS))
            return "not three hints";
        for (const CHandTip* pHint : pHand->GetHands())
            if (!pHint->GetFrame()->IsVisible() || pHint->GetText()->GetLineCount() == 0)
                return "a hint without its text";
        auto* pBars = dynamic_cast<CWndMstInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::MstInfo)));
        for (int i = 0; i < CWndMstInfo::BARS; ++i)
            if (!pBars || !pBars->GetBar(i)->IsShownInfo())
                return "not five monster bars";
        for (int32_t lId : {20, 21, 22}) {
            CToolTipWnd* pTip = g_pWndMgr->GetToolTipWnd(lId);
            if (!pTip || !pTip->IsVisible())
                return "tooltip " + std::to_string(lId) + " is hidden";
        }
        if (g_pWndMgr->GetCursorItemType() != CURSOR_ITEM_HERO || !g_pHeroMgr->GetHero(CARRIED_HERO))
            return "no hero on the cursor";
        POINT ptCell{};
        if (!g_pSceneMgr->GetCursorCell(ptCell) || !Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(ptCell)))
            return "the mouse is not over a free cell";
        return {};
    }

    BattleSetup& world;
    std::string strError = "the windows could not be set up";
    bool bDesktop = false;
    bool bReady = false;
};

void BM_HudPaint_Battle(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    // Made the first time, after every other benchmark had its world; gone before the world.
    static std::unique_ptr<HudScreen> s_pHud;
    if (!s_pHud) {
        s_pHud = std::make_unique<HudScreen>(setup);
        // To look at what is measured, the whole frame: CORVANE_BENCH_SHOT=<file.bmp> gives
        // <file>_hud.bmp beside the battle frame's picture.
        if (const char* szShot = std::getenv("CORVANE_BENCH_SHOT"); szShot && s_pHud->bReady) {
            std::filesystem::path shot(szShot);
            shot.replace_filename(shot.stem().string() + "_hud" + shot.extension().string());
            setup.pScreen->Fill(0, nullptr);
            g_pMapMgr->Draw(setup.pScreen);
            g_pWndMgr->OnMessage(WM_PAINT, 0, 0);
            g_pMapMgr->DrawTopLayer(setup.pScreen);
            if (CCursorItem* pItem = g_pWndMgr->GetCursorItem())
                pItem->Draw(setup.pScreen);
            setup.pScreen->SaveToFile(shot.string().c_str());
        }
    }
    HudScreen& hud = *s_pHud;
    if (!hud.bReady) {
        state.SkipWithError(hud.strError.c_str());
        return;
    }
    for (auto _ : state) {
        hud.Paint();
        benchmark::ClobberMemory();
    }
    const std::string strMissing = HudScreen::Missing();
    if (!strMissing.empty())
        state.SkipWithError(strMissing.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HudPaint_Battle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
