// A tooltip page of rich text: 40 lines of markup as the tooltip makers write them (a centred
// coloured title, stat lines, long descriptions that wrap, Chinese lines), parsed into a
// container that wraps at 300 pixels. Items are lines parsed.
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

}  // namespace

BENCHMARK_MAIN();
