// A tooltip page of rich text: 40 lines of markup as the tooltip makers write them (a centred
// coloured title, stat lines, long descriptions that wrap, Chinese lines), parsed into a
// container that wraps at 300 pixels. Items are lines parsed. The page is then drawn, beside
// the same laid-out texts drawn straight from a list: what the items and lines cost over the
// bare text drawing. And the game's own case: a ring of the bag shown beside the two rings the
// hero wears, three goods tooltips made, laid out and painted, as hovering a bag box does; it
// should stay within 0.5 ms, 2 % of the 25 ms frame.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchGoods.h"
#include "bench/BenchLooks.h"
#include "bench/BenchUI.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/NullScriptUpdate.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ResScript.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"
#include "ui/FontCreate.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"
#include "ui/TagParser.h"
#include "ui/UIHelpers.h"
#include "ui/WndSysHelper.h"
#include "scene/UserMgr.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"
#include "world/ThingMgr.h"
#include "wnd/ToolTipWnd.h"
#include "wnd/WndMgr.h"

namespace {

// Eight kinds of line repeated five times make the 40. The 8 in the index must match the number of
// entries in kLines, where the two adjacent literals about the winter are joined into one entry.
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

// The least that rich text needs: an engine, a canvas manager and one font served from memory.
// Unlike a shared setup, it is built anew in each benchmark call and taken down at its end, so its
// cost stays outside the timed loops. bReady stays false if the font cannot be read or made.
struct SRichSetup {
    SRichSetup()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_rich.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Leaves bReady false; the destructor still runs and its calls do not depend on the font
        // having been added.
        if (bytes.empty())
            return;
        fs.Add("Fonts\\DejaVuSans.ttf", std::move(bytes));
        // The UI keeps working through this in-memory file system, so fs has to live until the
        // destructor has set the services back to null.
        SetUIServices(nullptr, nullptr, g_pCanvasMgr, &fs);
        XFontCreate::Get()->SetFaceName("DejaVuSans.ttf");
        // Making one font here is the real test: the bytes may be present and still not give a
        // usable font.
        bReady = XFontCreate::Get()->GetFont(12) != nullptr;
    }
    ~SRichSetup()
    {
        // Fonts go first, while the services and the engine they were made with are still in
        // place; the engine follows, and the globals are cleared last.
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
    // A margin of 2 on both sides of the 304-pixel rectangle leaves the 300 pixels at which lines
    // wrap. BM_Ref_DrawTextLines clips to the same span, 2 to 302.
    pContainer->SetMargin(2);
    pContainer->SetAutoWrap(1);
    pContainer->SetRect(RECT{0, 0, 304, 400});
    XLineParser parser;
    // The line parser is given the addresses of these two, so they must exist for as long as it
    // parses.
    CTagParserParagraph para;
    CTagParserText text;
    parser.AddParser(&para);
    parser.AddParser(&text);
    parser.SetContainer(pContainer);
    int nLines = 0;
    for (auto _ : state) {
        // Without this the lines of earlier passes would pile up and each pass would lay out a
        // longer page. Emptying the container is part of the measured time.
        pContainer->Clear();
        for (const std::string& strLine : page)
            parser.ParseLine(strLine.c_str());
        nLines = pContainer->GetLineCount();
        benchmark::DoNotOptimize(nLines);
    }
    // Counts the 40 markup lines, not the lines after wrapping; those are reported separately as
    // laid_out_lines.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(page.size()));
    state.counters["laid_out_lines"] = nLines;
    pContainer->Release();
}
BENCHMARK(BM_RichText_ParsePage);

// The game's windows from the sample sources over the painted UI art, the sample tables read
// from the tree, a blank profile, and the rings to compare.
struct SToolTipScene {
    static constexpr int kScreenW = 1024;
    static constexpr int kScreenH = 600;
    static constexpr int32_t kHero = 2;

    SToolTipScene()
    {
        // Each early return leaves bReady false and the later pointers null, which the destructor
        // allows for when it releases the canvas and screen.
        if (!rich.bReady || !looks.bReady)
            return;
        // The art goes into the file system that already holds the font, so a single one serves
        // both fonts and window pictures.
        bench::AddUIArt(rich.fs);
        g_pFileSystem[FS_UI] = &rich.fs;
        for (const char* szTable : {"MonsterLv.cse", "Monster.cse", "GoodsType.cse", "GoodsLv.cse", "Goods.cse",
                                    "Actor.cse", "ActorLv.cse", "TrapInfo.cse", "TipInfo.cse", "TechInfo.cse"}) {
            const std::string strText = bench::ReadSource((std::string("data/Script/") + szTable).c_str());
            tables.Add(szTable, std::vector<uint8_t>(strText.begin(), strText.end()));
        }
        // The loader needs its source and has to be published before the managers are initialised
        // below, since their tables come through it.
        loader.SetSource(&tables);
        g_pScriptUpdate = &loader;
        g_pConfigMgr = &config;
        if (!config.Init() || !g_pThingMgr->Init() || !g_pUserMgr->Init())
            return;
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(kScreenW, kScreenH);
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pCanvas->SetTarget(pScreen);
        const std::string strScript = bench::ReadSource("data/Script/Window_EN.res");
        // pScript owns the parsed script; g_pScript_Wnd is only a second pointer to it, which the
        // destructor resets before the script is destroyed.
        pScript.reset(kx::CResScript::Parse(strScript.data(), strScript.size(), "Window_EN.res", nullptr));
        if (!pScript)
            return;
        g_pScript_Wnd = pScript.get();
        XDesktop* pDesktop = CWndSysHelper::Init(nullptr, pCanvas, nullptr, &rich.fs, pScript->GetRoot(), nullptr,
                                                 g_pCanvasMgr, nullptr);
        if (!pDesktop)
            return;
        pDesktop->SetDefaultFont(XFontCreate::Get()->GetFont(12));
        if (!g_pWndMgr->Init())
            return;
        // The comparison looks at what the current hero wears, so this index has to name the same
        // container that receives the two worn rings.
        g_GlobalSetting.m_lHeroIndex = kHero;
        CContainer* pWorn = g_pUserMgr->GetContainer(kHero);
        CContainer* pBag = g_pUserMgr->GetContainer(4);
        pRing = bench::MakeGoods(5601, 4, 20);
        // The worn rings go to places 5 and 6 of the hero and the ring to compare to place 0 of
        // the bag. If one cannot be added, the rest of the chain is skipped and the benchmark
        // reports an error.
        bReady = pWorn && pBag && pWorn->AddGoods(bench::MakeGoods(5602, 5, 25), 5) &&
            pWorn->AddGoods(bench::MakeGoods(5603, 6, 30), 6) && pBag->AddGoods(pRing, 0);
    }
    ~SToolTipScene()
    {
        // Containers 0 to 4 take in both the hero's and the bag's. They are emptied while the
        // managers and the tables in the members below still exist.
        for (int32_t i = 0; i <= 4; ++i)
            if (CContainer* p = g_pUserMgr->GetContainer(i))
                p->Clear();
        g_pWndMgr->Release();
        CWndSysHelper::Shutdown();
        g_pScript_Wnd = nullptr;
        // The loader is a member and is about to be destroyed, so the global goes back to the null
        // object rather than keep a dangling pointer.
        g_pScriptUpdate = GetNullScriptUpdate();
        if (pCanvas)
            pCanvas->Release();
        if (pScreen)
            pScreen->Release();
    }

    // Order matters here: looks is built from rich.pEngine, so rich must come first. Members are
    // destroyed in reverse, which also keeps the engine alive until the others are gone.
    SRichSetup rich;
    bench::SSampleLooks looks{rich.pEngine};
    tools::MemFileSystem tables;
    kx::CScriptUpdateMgr loader{nullptr};
    CConfigMgr config;
    IBitmap* pScreen = nullptr;
    ICanvas* pCanvas = nullptr;
    std::unique_ptr<kx::CResScript> pScript;
    CGoods* pRing = nullptr;
    bool bReady = false;
};

void BM_ToolTip_GoodsCompare(benchmark::State& state)
{
    SToolTipScene scene;
    if (!scene.bReady) {
        state.SkipWithError("the tooltips and goods could not be made from the sample sources");
        return;
    }
    // A 38 x 38 box standing for the bag box under the mouse.
    const RECT rcBox{700, 250, 738, 288};
    CToolTipWnd* pTip = g_pWndMgr->GetToolTipWnd(20);
    for (auto _ : state) {
        g_pWndMgr->ShowToolTip(scene.pRing, 0, rcBox, 2);
        pTip->Paint(scene.pCanvas);
        benchmark::ClobberMemory();
    }
    // Checked once after the loop: if the third tooltip is not up, the comparison did not happen
    // and the time would stand for less work than claimed, so the run is marked as failed.
    if (!g_pWndMgr->GetToolTip3()->IsVisible())
        state.SkipWithError("the two worn rings were not shown beside the bag's");
    // Three tooltips a pass, so the item rate is per tooltip while the time shown is for the whole
    // group.
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_ToolTip_GoodsCompare)->Unit(benchmark::kMicrosecond);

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
        // The parsers are needed only while the page is built; they end with the constructor, and
        // the container keeps the laid-out lines for drawing.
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
        // The pointers are null if the font was missing. Releasing them here, before the member
        // rich is destroyed, keeps the engine alive until they are gone.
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
    // Covers the whole bitmap, so no laid-out line is left out by clipping.
    const RECT rcAll{0, 0, SDrawSetup::kWidth, SDrawSetup::kHeight};
    for (auto _ : state)
        setup.pContainer->Draw(setup.pCanvas, rcAll);
    state.SetItemsProcessed(state.iterations() * setup.pContainer->GetLineCount());
    state.counters["laid_out_lines"] = setup.pContainer->GetLineCount();
}
BENCHMARK(BM_RichText_DrawPage);

// A text with its final position and colour. The font is borrowed from the container's item, so a
// list of these must not outlive the container.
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
        // Line alignment 1 centres, 2 sets right, others start at the left. With a layout width of
        // 300 and 100 used, x starts at 102, 202 or 2.
        int x = nMargin + (pLine->GetAlign() == 1 ? (nLayout - nUsed) / 2 : pLine->GetAlign() == 2 ? nLayout - nUsed : 0);
        const int y = nMargin + pLine->GetTop();
        for (XItem* pItem : pLine->GetItems()) {
            auto* pText = dynamic_cast<XItemText*>(pItem);
            const int nWidth = pItem->GetWidth();
            int xItem = x;
            // An item with its own alignment is placed against the full layout width and does not
            // move x, so it takes no room from its neighbours. One 60 wide lands at 122 if centred
            // and at 242 if set right; the others follow one another from x.
            if (pItem->GetAlign() == 1)
                xItem = nMargin + (nLayout - nWidth) / 2;
            else if (pItem->GetAlign() == 2)
                xItem = nMargin + nLayout - nWidth;
            else
                x += nWidth;
            // Items that are not text are not recorded, though they have already moved x on. Texts
            // stand on the bottom of the line: a 14-high text in a 20-high line is drawn 6 pixels
            // lower.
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
    // Counted in laid-out lines, as in BM_RichText_DrawPage, so the two rates can be compared
    // directly even though a line may hold several texts.
    state.SetItemsProcessed(state.iterations() * setup.pContainer->GetLineCount());
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_Ref_DrawTextLines);

}  // namespace

BENCHMARK_MAIN();
