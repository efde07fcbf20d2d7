// The message box's text pane: a read-only, wrapping edit holding 1 KB of English and GBK,
// given its text again (so it lays itself out) and drawn, against the same lines split once
// beforehand and drawn straight with the canvas's clipped outline text.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "ui/Desktop.h"
#include "ui/Edit.h"
#include "ui/MainWnd.h"

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr RECT PANE{300, 100, 660, 500};

// English words and GBK pairs ("ni hao", "shi jie", "cheng men") in turn, about 1 KB.
std::string MixedText()
{
    const char* const pieces[] = {"Hold the north gate ", "\xC4\xE3\xBA\xC3", " until the third wave, ",
                                  "\xCA\xC0\xBD\xE7", " then fall back. ", "\xB3\xC7\xC3\xC5"};
    std::string str;
    for (int i = 0; str.size() < 1024; ++i)
        str += pieces[i % 6];
    // The loop stops once 1024 bytes are reached, so the tail is cut here. One round of the six
    // pieces is 72 bytes: 14 rounds make 1008, and the last 16 are "Hold the north g". The cut
    // falls in English; if the pieces change, it must still not halve a two-byte GBK character.
    return str.substr(0, 1024);
}

// Each benchmark builds its own before its timed loop, so making the engine and the windows is not
// measured. The constructor runs to its end even without the font, leaving bReady false, and
// callers must look at that before drawing.
struct SEditSetup {
    SEditSetup()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_edit.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(SCREEN_W, SCREEN_H);
        pCanvas->SetTarget(pScreen);
        std::ifstream file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", std::ios::binary);
        face.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        pFont = g_pCanvasMgr->CreateITTFont();
        // A missing file leaves face empty, and then Create is not called. The bytes are a member,
        // so they are still there when the destructor releases the font.
        bReady = !face.empty() && pFont->Create(face.data(), static_cast<int>(face.size()), 12, 0, 128);

        pDesktop = XDesktop::Get();
        pDesktop->SetCanvas(pCanvas);
        pDesktop->SetScreenSize(SCREEN_W, SCREEN_H);
        pWnd = new XMainWnd;
        pWnd->SetRect(RECT{0, 0, SCREEN_W, SCREEN_H});
        pWnd->AttachToDesktop();
        pEdit = new XEdit;
        pWnd->AddChild(pEdit);
        pEdit->SetRect(PANE);
        pEdit->SetFont(pFont);
        pEdit->SetMaxLen(1024);
        pEdit->SetMultiLine(1);
        pEdit->SetReadOnly(1);
        pEdit->SetAutoWrap(1);
        text = MixedText();
        pEdit->SetCaption(text.c_str());
    }
    ~SEditSetup()
    {
        // The desktop goes first because it was handed the canvas, and its edit the font. The
        // engine, which made the canvas manager, follows them, and the globals are cleared last.
        pDesktop->Destroy();
        pFont->Release();
        pCanvas->Release();
        pScreen->Release();
        pEngine->Release();
        ClearEngineGlobals();
    }

    IKxEngine* pEngine = nullptr;
    ICanvas* pCanvas = nullptr;
    IBitmap* pScreen = nullptr;
    std::vector<char> face;
    ITTFont* pFont = nullptr;
    bool bReady = false;
    XDesktop* pDesktop = nullptr;
    XMainWnd* pWnd = nullptr;
    XEdit* pEdit = nullptr;
    std::string text;
};

void BM_EditDraw_Wrap_1KB(benchmark::State& state)
{
    SEditSetup setup;
    if (!setup.bReady) {
        state.SkipWithError("wqy-microhei.ttc not found");
        return;
    }
    setup.pEdit->Paint(setup.pCanvas);  // warms the glyph cache
    for (auto _ : state) {
        setup.pEdit->SetCaption(setup.text.c_str());
        setup.pEdit->Paint(setup.pCanvas);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(setup.text.size()));
    // Full text height over the height of one line. The reference reports its own count under the
    // same name, so the two can be compared.
    state.counters["lines"] = static_cast<double>(setup.pEdit->GetTextHeight() / setup.pEdit->GetLineHeight());
}
BENCHMARK(BM_EditDraw_Wrap_1KB);

void BM_Ref_DrawTextLines_1KB(benchmark::State& state)
{
    SEditSetup setup;
    if (!setup.bReady) {
        state.SkipWithError("wqy-microhei.ttc not found");
        return;
    }
    // The lines the edit draws, split once by its own word wrap.
    const int nLeft = PANE.left + 2 + 2;
    // With this pane the text starts at 304 and must end by 658, which leaves 354 pixels a line.
    const int nRoom = PANE.right - 2 - nLeft;
    std::vector<std::string> lines;
    for (std::string_view rest = setup.text; !rest.empty();) {
        // n counts bytes, and the loop relies on it lying between 1 and rest.size(): at 0 the rest
        // would never shrink.
        const int n = setup.pEdit->FitBytes(rest, nRoom, true);
        // Copied into a string of its own, since c_str() below needs a terminator at the line's
        // end, which a view into the text lacks.
        lines.emplace_back(rest.substr(0, static_cast<size_t>(n)));
        rest.remove_prefix(static_cast<size_t>(n));
    }
    const RECT rcClip{PANE.left + 2, PANE.top + 2, PANE.right - 2, PANE.bottom - 2};
    const int nLine = setup.pEdit->GetLineHeight();
    for (auto _ : state) {
        // Clears the last pass, so each one draws onto the same black pane.
        setup.pCanvas->Fill(0, &PANE);
        int y = PANE.top + 2;
        for (const std::string& str : lines) {
            setup.pCanvas->DrawTextFontOutlineClip(setup.pFont, nLeft, y, str.c_str(), 0xFFFF, 0x0000, rcClip, 1);
            y += nLine;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(setup.text.size()));
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_Ref_DrawTextLines_1KB);

}  // namespace

BENCHMARK_MAIN();
