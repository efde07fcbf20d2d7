// Painting the interface on a 1024 x 600 screen: the sample gallery and note with eight
// overlapping 300 x 200 skinned windows over them, beside one opaque full-screen blit as the
// reference. Both build from the sample set's own sources: the window script and the UI art
// description. Items are screen pixels.
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchUI.h"
#include "ui/Desktop.h"
#include "ui/WndSysHelper.h"

namespace {

using bench::SCREEN_H;
using bench::SCREEN_W;
constexpr int64_t kScreenPixels = int64_t(SCREEN_W) * SCREEN_H;

// Eight skinned windows, each 300 x 200, stepping down and right so that each covers part of
// the one before.
std::string OverlappingWindows()
{
    std::ostringstream text;
    for (int i = 0; i < 8; ++i) {
        text << "W" << i << " : generalwindow #" << 950 + i << " {\n";
        text << " src = \"Common\\Skin\\Window.bmp\"\n";
        text << " rect = " << 60 + 80 * i << ", " << 40 + 40 * i << ", 300, 200\n";
        text << " paramlist = 0,0,24,24, 24,0,48,24, 72,0,24,24, 0,24,24,48, 72,24,24,48, 0,72,24,24, "
                "24,72,48,24, 72,72,24,24, 24,24,48,48, 24,24,48,48, 0,0,300,24\n}\n";
    }
    return text.str();
}

struct SUiScene {
    SUiScene()
    {
        const std::string strExtra = OverlappingWindows();
        pExtra.reset(kx::CResScript::Parse(strExtra.data(), strExtra.size(), "Extra.res", nullptr));
        kx::CResScript* pScript = ui.pScript.get();
        pDesktop = pScript ? CWndSysHelper::Init(nullptr, ui.pCanvas, nullptr, &ui.fs, pScript->GetRoot(), nullptr,
                                                 g_pCanvasMgr, nullptr)
                           : nullptr;
        if (!pDesktop || !pExtra)
            return;
        for (int nId : {900, 901})
            CWndSysHelper::CreateDialogByResObject(pDesktop, pScript->GetNode(nId), nId);
        // The gallery's panel holds a button that the panel's owner builds, as the game's windows do.
        IResNode* pBoxNode = pScript->GetNode(900)->FindChild("Box");
        XControlBase* pGallery = pDesktop->GetChild(900);
        XControlBase* pBox = pGallery ? pGallery->GetChild(15) : nullptr;
        if (pBox && pBoxNode && pBoxNode->GetChildCount() > 0)
            CWndSysHelper::CreateXWindow(pBox, pBoxNode->GetChild(0), 1, nullptr);
        for (int i = 0; i < pExtra->GetRoot()->GetChildCount(); ++i)
            CWndSysHelper::CreateDialogByResObject(pDesktop, pExtra->GetRoot()->GetChild(i), 950 + i);

        pFull = g_pCanvasMgr->CreateIBitmap();
        pFull->Create(SCREEN_W, SCREEN_H);
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                pFull->GetRow(y)[x] = static_cast<uint16_t>(x * 31 + y * 7);
    }
    ~SUiScene()
    {
        CWndSysHelper::Shutdown();
        if (pFull)
            pFull->Release();
    }
    bool Ready() const { return pDesktop && pDesktop->GetChildren().size() == 10; }

    bench::SUiScreen ui{"corvane_bench_ui.log"};
    IBitmap* pFull = nullptr;
    std::unique_ptr<kx::CResScript> pExtra;
    XDesktop* pDesktop = nullptr;
};

SUiScene& Scene()
{
    static SUiScene s;
    return s;
}

void BM_UIPaint_Gallery(benchmark::State& state)
{
    SUiScene& s = Scene();
    if (!s.Ready()) {
        state.SkipWithError("the gallery could not be built from the sample sources");
        return;
    }
    for (auto _ : state) {
        CWndSysHelper::Paint(s.ui.pCanvas);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_UIPaint_Gallery);

void BM_Ref_BlitScreen(benchmark::State& state)
{
    SUiScene& s = Scene();
    if (!s.pFull) {
        state.SkipWithError("no screen picture");
        return;
    }
    for (auto _ : state) {
        s.pFull->Draw(s.ui.pCanvas, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_Ref_BlitScreen);

}  // namespace

BENCHMARK_MAIN();
