// Showing and hiding the hero panel (62) through the window manager during a battle: the show
// listener's phase check, the carried item dropped and the world's time axes set again, as a
// click on a hero head does. The game's windows are made from the sample window script over the
// UI art the build paints. Against the 25 ms frame, a show and hide should stay well under 50 us.
#include <benchmark/benchmark.h>

#include "bench/BenchLooks.h"
#include "bench/BenchUI.h"
#include "common/GlobalSetting.h"
#include "engine/TimeAxis.h"
#include "ui/Desktop.h"
#include "ui/WndSysHelper.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

struct SWndScene {
    SWndScene()
    {
        g_pTimeAxis = ui.pEngine->CreateTimeAxis();
        g_pTimeAxisMapSkill = ui.pEngine->CreateTimeAxis();
        g_pEventServer = ui.pEngine->CreateEventServer();
        if (!ui.pScript)
            return;
        g_pScript_Wnd = ui.pScript.get();
        XDesktop* pDesktop = CWndSysHelper::Init(nullptr, ui.pCanvas, nullptr, &ui.fs, ui.pScript->GetRoot(), nullptr,
                                                 g_pCanvasMgr, nullptr);
        bReady = looks.bReady && pDesktop && g_pWndMgr->Init();
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        g_GlobalSetting.m_lTimeScale = 1000;
    }
    ~SWndScene()
    {
        g_pWndMgr->Release();
        CWndSysHelper::Shutdown();
        g_pScript_Wnd = nullptr;
    }

    bench::SUiScreen ui{"corvane_bench_wndmgr.log"};
    bench::SSampleLooks looks{ui.pEngine};
    bool bReady = false;
};

SWndScene& Scene()
{
    static SWndScene s;
    return s;
}

void BM_WndMgr_ShowHide(benchmark::State& state)
{
    SWndScene& s = Scene();
    if (!s.bReady) {
        state.SkipWithError("the game windows could not be made from the sample sources");
        return;
    }
    const int nHero = ToInt(WndId::Hero);
    for (auto _ : state) {
        g_pWndMgr->ShowWnd(nHero, true);
        g_pWndMgr->ShowWnd(nHero, false);
        benchmark::ClobberMemory();
    }
    if (g_pTimeAxis->GetSpeed() != 1000)
        state.SkipWithError("the world did not run again once the panel hid");
}
BENCHMARK(BM_WndMgr_ShowHide);

}  // namespace

BENCHMARK_MAIN();
