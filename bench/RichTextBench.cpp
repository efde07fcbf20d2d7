// A tooltip page of rich text: 40 lines of markup as the tooltip makers write them (a centred
// coloured title, stat lines, long descriptions that wrap, Chinese lines), parsed into a
// container that wraps at 300 pixels. Items are lines parsed. The page is then drawn, beside
// the same laid-out texts drawn straight from a list: what the items and lines cost over the
// bare text drawing.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"
#include "ui/FontCreate.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"
#include "ui/TagParser.h"
#include "ui/UIHelpers.h"

namespace {

std::vector<std::string> TooltipPage()
{
    static const char* const kLines[] = {
        "<p a=\"c\"><text c=\"255,255,0\" s=\"14\" b=\"1\">Sword of the Northern Gate</text>",
        "<text c=\"0,255,0\">Attack +12</text>  <text c=\"160,160,160\">(level 4)</text>",
        "<text c=\"255,128,0\">Fire damage 30 to 45 over three seconds</text>",
        "Forged in the last winter before the siege, it still smells of ash and iron when drawn in "
        "the cold morning air at the wall.",
        "<text c=\"255,0,0\">Requires strength 40</text>",
        "<p a=\"r\"><text c=\"200,200,255\" s=\"10\">Sells for 120 gold</text>",
        // "武器：北门之剑，攻击力提升" in GBK.
        "\xCE\xE4\xC6\xF7\xA3\xBA\xB1\xB1\xC3\xC5\xD6\xAE\xBD\xA3\xA3\xAC\xB9\xA5\xBB\xF7\xC1\xA6\xCC\xE1\xC9\xFD",
        "<text c=\"128,255,255\" u=\"1\">Set: Gatekeeper (2 of 4)</text> <text>shield, helm</text>",
    };
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.emplace_back(kLines[i % 8]);
    return lines;
}

struct SRichSetup {
    SRichSetup()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_rich.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (bytes.empty())
            return;
        fs.Add("Fonts\\DejaVuSans.ttf", std::move(bytes));
        SetUIServices(nullptr, nullptr, g_pCanvasMgr, &fs);
        XFontCreate::Get()->SetFaceName("DejaVuSans.ttf");
        bReady = XFontCreate::Get()->GetFont(12) != nullptr;
    }
    ~SRichSetup()
    {
        XFontCreate::Destroy();
        SetUIServices(nullptr, nullptr, nullptr, nullptr);
        pEngine->Release();
        ClearEngineGlobals();
    }

    IKxEngine* pEngine = nullptr;
    tools::MemFileSystem fs;
    bool bReady = false;
};

void BM_RichText_ParsePage(benchmark::State& state)
{
    SRichSetup setup;
    if (!setup.bReady) {
        state.SkipWithError("DejaVuSans.ttf not found");
        return;
    }
    const std::vector<std::string> page = TooltipPage();
    auto* pContainer = new XItemContainer;
    pContainer->SetMargin(2);
    pContainer->SetAutoWrap(1);
    pContainer->SetRect(RECT{0, 0, 304, 400});
    XLineParser parser;
    CTagParserParagraph para;
    CTagParserText text;
    parser.AddParser(&para);
    parser.AddParser(&text);
    parser.SetContainer(pContainer);
    int nLines = 0;
    for (auto _ : state) {
        pContainer->Clear();
        for (const std::string& strLine : page)
            parser.ParseLine(strLine.c_str());
        nLines = pContainer->GetLineCount();
        benchmark::DoNotOptimize(nLines);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(page.size()));
    state.counters["laid_out_lines"] = nLines;
    pContainer->Release();
}
BENCHMARK(BM_RichText_ParsePage);

// The page parsed once into a container tall enough to show all of it, and a screen to draw on.
struct SDrawSetup {
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 1600;

    SDrawSetup()
    {
        if (!rich.bReady)
            return;
        pContainer = new XItemContainer;
        pContainer->SetMargin(2);
        pContainer->SetAutoWrap(1);
        pContainer->SetRect(RECT{0, 0, 304, kHeight});
        XLineParser parser;
        CTagParserParagraph para;
        CTagParserText text;
        parser.AddParser(&para);
        parser.AddParser(&text);
        parser.SetContainer(pContainer);
        for (const std::string& strLine : TooltipPage())
            parser.ParseLine(strLine.c_str());
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(kWidth, kHeight);
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pCanvas->SetTarget(pScreen);
    }
    ~SDrawSetup()
    {
        if (pContainer)
            pContainer->Release();
        if (pCanvas)
            pCanvas->Release();
        if (pScreen)
            pScreen->Release();
    }

    SRichSetup rich;
    XItemContainer* pContainer = nullptr;
    IBitmap* pScreen = nullptr;
    ICanvas* pCanvas = nullptr;
};

void BM_RichText_DrawPage(benchmark::State& state)
{
    SDrawSetup setup;
    if (!setup.rich.bReady) {
        state.SkipWithError("DejaVuSans.ttf not found");
        return;
    }
    const RECT rcAll{0, 0, SDrawSetup::kWidth, SDrawSetup::kHeight};
    for (auto _ : state)
        setup.pContainer->Draw(setup.pCanvas, rcAll);
    state.SetItemsProcessed(state.iterations() * setup.pContainer->GetLineCount());
    state.counters["laid_out_lines"] = setup.pContainer->GetLineCount();
}
BENCHMARK(BM_RichText_DrawPage);

struct SPlacedText {
    ITTFont* pFont;
    int x;
    int y;
    std::string strText;
    uint16_t wColour;
};

// Where the container draws each text, taken once: the same pieces, ready to draw.
std::vector<SPlacedText> PlacedTexts(XItemContainer* pContainer)
{
    std::vector<SPlacedText> texts;
    const int nMargin = pContainer->GetMargin();
    for (int l = 0; l < pContainer->GetLineCount(); ++l) {
        XLine* pLine = pContainer->GetLine(l);
        const int nLayout = pLine->GetLayoutWidth();
        const int nUsed = pLine->GetUsedWidth();
        int x = nMargin + (pLine->GetAlign() == 1 ? (nLayout - nUsed) / 2 : pLine->GetAlign() == 2 ? nLayout - nUsed : 0);
        const int y = nMargin + pLine->GetTop();
        for (XItem* pItem : pLine->GetItems()) {
            auto* pText = dynamic_cast<XItemText*>(pItem);
            const int nWidth = pItem->GetWidth();
            int xItem = x;
            if (pItem->GetAlign() == 1)
                xItem = nMargin + (nLayout - nWidth) / 2;
            else if (pItem->GetAlign() == 2)
                xItem = nMargin + nLayout - nWidth;
            else
                x += nWidth;
            if (pText)
                texts.push_back({pText->GetFont(), xItem, y + pLine->GetHeight() - pItem->GetHeight(), pText->GetText(),
                                 pText->GetColour().GetWord()});
        }
    }
    return texts;
}

void BM_Ref_DrawTextLines(benchmark::State& state)
{
    SDrawSetup setup;
    if (!setup.rich.bReady) {
        state.SkipWithError("DejaVuSans.ttf not found");
        return;
    }
    const std::vector<SPlacedText> texts = PlacedTexts(setup.pContainer);
    const RECT rcText{2, 2, 302, SDrawSetup::kHeight - 2};
    for (auto _ : state)
        for (const SPlacedText& t : texts)
            setup.pCanvas->DrawTextFontClip(t.pFont, t.x, t.y, t.strText.c_str(), t.wColour, rcText, 0);
    state.SetItemsProcessed(state.iterations() * setup.pContainer->GetLineCount());
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_Ref_DrawTextLines);

}  // namespace

BENCHMARK_MAIN();
