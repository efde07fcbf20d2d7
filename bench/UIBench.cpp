// Painting the interface on a 1024 x 600 screen: the sample gallery and note with eight
// overlapping 300 x 200 skinned windows over them, beside one opaque full-screen blit as the
// reference. Both build from the sample set's own sources: the window script and the UI art
// description. Items are screen pixels.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ResScript.h"
#include "platform/win/WinPlatform.h"
#include "bench/BenchUI.h"
#include "tools/MemFileSystem.h"
#include "ui/Desktop.h"
#include "ui/WndSysHelper.h"

namespace {

constexpr int kScreenW = 1024;
constexpr int kScreenH = 600;
constexpr int64_t kScreenPixels = int64_t(kScreenW) * kScreenH;

// Eight skinned windows, each 300 x 200, stepping down and right so that each covers part of
// the one before.
std::string OverlappingWindows()
{
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += "W" + std::to_string(i) + " : generalwindow #" + std::to_string(950 + i) + " {\n";
        text += " src = \"Common\\Skin\\Window.bmp\"\n";
        text += " rect = " + std::to_string(60 + 80 * i) + ", " + std::to_string(40 + 40 * i) + ", 300, 200\n";
        text += " paramlist = 0,0,24,24, 24,0,48,24, 72,0,24,24, 0,24,24,48, 72,24,24,48, 0,72,24,24, "
                "24,72,48,24, 72,72,24,24, 24,24,48,48, 24,24,48,48, 0,0,300,24\n}\n";
    }
    return text;
}

struct SUiScene {
    SUiScene()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_ui.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(kScreenW, kScreenH);
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pCanvas->SetTarget(pScreen);

        bench::AddUIArt(fs);
        g_pFileSystem[FS_UI] = &fs;

        const std::string strScript = bench::ReadSource("data/Script/Window_EN.res");
        pScript.reset(kx::CResScript::Parse(strScript.data(), strScript.size(), "Window_EN.res", nullptr));
        const std::string strExtra = OverlappingWindows();
        pExtra.reset(kx::CResScript::Parse(strExtra.data(), strExtra.size(), "Extra.res", nullptr));
        pDesktop = pScript ? CWndSysHelper::Init(nullptr, pCanvas, nullptr, &fs, pScript->GetRoot(), nullptr,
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
        pFull->Create(kScreenW, kScreenH);
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x)
                pFull->GetRow(y)[x] = static_cast<uint16_t>(x * 31 + y * 7);
    }
    ~SUiScene()
    {
        CWndSysHelper::Shutdown();
        if (pFull)
            pFull->Release();
        pCanvas->Release();
        pScreen->Release();
        pEngine->Release();
        ClearEngineGlobals();
    }
    bool Ready() const { return pDesktop && pDesktop->GetChildren().size() == 10; }

    IKxEngine* pEngine = nullptr;
    IBitmap* pScreen = nullptr;
    ICanvas* pCanvas = nullptr;
    IBitmap* pFull = nullptr;
    tools::MemFileSystem fs;
    std::unique_ptr<kx::CResScript> pScript;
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
        CWndSysHelper::Paint(s.pCanvas);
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
        s.pFull->Draw(s.pCanvas, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_Ref_BlitScreen);

}  // namespace

BENCHMARK_MAIN();
