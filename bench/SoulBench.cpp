// The sky after a big kill: 100 souls with their trails (thrown up, then flying to the
// counter) and 50 energy orbs flying across the screen, through one 25 ms frame of both axes
// (five 5 ms ticks) and one draw of everything onto a 1024 x 600 screen.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMap.h"
#include "bench/BenchScratch.h"

#include "common/EngineGlobals.h"
#include "display/Magic.h"
#include "display/MagicSoul.h"
#include "display/MapItem.h"
#include "display/MapItemHost.h"
#include "display/MapItemMoveMake.h"
#include "display/ResLoader.h"
#include "display/SoulMake.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ResTable.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"

namespace {

using bench::WriteFile;

// Builds a headless engine with generated magic sprites, then repeatedly launches a fixed crowd,
// moves it on and paints it. SSoulSetup holds the engine, the in-memory file systems, the map and
// the launched objects, and its constructor points the engine globals at them. Launch and Land
// work as a pair around each frame: the first creates the crowd, the second frees it, and in the
// measuring loop both run with the timer paused. Time moves on only through Tick, which drives a
// manual clock, so each launch flies the same number of milliseconds.
constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr int SOULS = 100;
constexpr int ORBS = 50;
// The two ids serve both as entries in the magic script and as sprite file names, so the sprite
// for 700 has to be stored as "700.mfp".
constexpr int32_t SOUL_MAGIC = 93002;
constexpr int32_t ORB_MAGIC = 700;
constexpr int SOUL_FRAMES = 32;
constexpr int ORB_FRAMES = 8;
// Ticks each soul has flown before the measured frame, so its trail is as long as in a fight.
constexpr int WARM_TICKS = 60;
constexpr int32_t DRAW_FLAGS = DRAW_COLORKEY;

// Counts the sprite frames one draw puts on the screen, passing every call on: the number is
// read once, outside the timing, to set the frame against a single sprite frame's cost.
class CCountingCanvas final : public ICanvas {
public:
    explicit CCountingCanvas(ICanvas* p) : m_p(p) {}
    int GetWidth() override { return m_p->GetWidth(); }
    int GetHeight() override { return m_p->GetHeight(); }
    void Fill(uint16_t w, const RECT* r) override { m_p->Fill(w, r); }
    void DrawImageRect(int x, int y, int w, int h, IBitmap* i, int sx, int sy, int f) override
    {
        ++nFrames;
        m_p->DrawImageRect(x, y, w, h, i, sx, sy, f);
    }
    void DrawBitmapRect(int x, int y, int w, int h, IBitmap* i, int sx, int sy, int f) override
    {
        ++nFrames;
        m_p->DrawBitmapRect(x, y, w, h, i, sx, sy, f);
    }
    void DrawPalBitmap(int x, int y, IBitmap* i, const uint16_t* pal, int f) override
    {
        ++nFrames;
        m_p->DrawPalBitmap(x, y, i, pal, f);
    }
    void DrawPixel(int x, int y, uint16_t w, int m, int a) override { m_p->DrawPixel(x, y, w, m, a); }
    void FillRect(const RECT* r, uint16_t w, int m, int a) override { m_p->FillRect(r, w, m, a); }
    void DrawLine(POINT a, POINT b, uint16_t w, int m, int al) override { m_p->DrawLine(a, b, w, m, al); }
    void DrawHLine(int x1, int x2, int y, uint16_t w) override { m_p->DrawHLine(x1, x2, y, w); }
    void DrawText(int x, int y, const char* s, uint16_t w) override { m_p->DrawText(x, y, s, w); }
    void DrawTextFont(ITTFont* f, int x, int y, const char* s, uint16_t w, int n) override
    {
        m_p->DrawTextFont(f, x, y, s, w, n);
    }
    void DrawTextFontOutline(ITTFont* f, int x, int y, const char* s, uint16_t w, uint16_t o, int n) override
    {
        m_p->DrawTextFontOutline(f, x, y, s, w, o, n);
    }
    bool SaveToFile(const char* s) override { return m_p->SaveToFile(s); }
    // The wrapper only borrows the canvas it forwards to, so a release here must not reach it.
    void Release() override {}
    void ScrollContent(int dx, int dy) override { m_p->ScrollContent(dx, dy); }
    uint16_t GetPixel(int x, int y) override { return m_p->GetPixel(x, y); }
    void SetTarget(IBitmap* t) override { m_p->SetTarget(t); }
    IBitmap* GetTarget() override { return m_p->GetTarget(); }
    void DrawCanvas(int x, int y, ICanvas* c, int f) override { m_p->DrawCanvas(x, y, c, f); }
    void Present(HDC h, int a, int b, int x, int y, int w, int hh) override { m_p->Present(h, a, b, x, y, w, hh); }
    void AddDirtyRect(const RECT* r) override { m_p->AddDirtyRect(r); }
    void ResetDirty() override { m_p->ResetDirty(); }
    void SetAllDirty() override { m_p->SetAllDirty(); }
    bool SetClipRect(const RECT* r) override { return m_p->SetClipRect(r); }
    void DrawTextFontClip(ITTFont* f, int x, int y, const char* s, uint16_t w, RECT rc, int n) override
    {
        m_p->DrawTextFontClip(f, x, y, s, w, rc, n);
    }
    void DrawTextFontOutlineClip(ITTFont* f, int x, int y, const char* s, uint16_t w, uint16_t o, RECT rc,
                                 int n) override
    {
        m_p->DrawTextFontOutlineClip(f, x, y, s, w, o, rc, n);
    }
    bool IsRedrawAll() override { return m_p->IsRedrawAll(); }
    void AddRedrawRect(const RECT* r) override { m_p->AddRedrawRect(r); }
    // Spans pass through without being counted, so whatever is drawn this way is absent from
    // nFrames.
    void DrawSpans(const SCanvasSpan* p, int n, int dx, int dy, uint16_t w) override
    {
        m_p->DrawSpans(p, n, dx, dy, w);
    }

    // Runs up for as long as the wrapper lives. It equals the cost of one draw only because a new
    // wrapper is made for a single Draw.
    int nFrames = 0;

private:
    ICanvas* m_p;
};

// Round lights of shrinking size: frame i of n is a disc of diameter nLarge down to nSmall.
std::vector<uint8_t> Lights(int nFrames, int nLarge, int nSmall)
{
    std::vector<tools::SpriteFrame> frames;
    for (int i = 0; i < nFrames; ++i) {
        // The first frame is exactly nLarge wide and the last exactly nSmall: for 32 frames from
        // 40 to 4, i = 1 gives 40 - 36 / 31 = 39 and i = 31 gives 40 - 36 = 4. The inner choice
        // keeps a single frame from dividing by zero.
        const int d = nLarge - (nLarge - nSmall) * i / (nFrames > 1 ? nFrames - 1 : 1);
        tools::SpriteFrame f;
        f.nWidth = d;
        f.nHeight = d;
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                // Doubled coordinates let the centre fall between pixels when d is even. With d =
                // 4, dx runs -3, -1, 1, 3: the corner has 9 + 9 = 18, over 16, and stays out,
                // while x = 1, y = 0 has 1 + 9 = 10 and is in. Inside pixels take indices 1 to 14,
                // outside ones 255.
                const int dx = 2 * x - d + 1, dy = 2 * y - d + 1;
                f.indices.push_back(dx * dx + dy * dy <= d * d ? static_cast<uint8_t>(1 + (x + y) % 14) : 255);
            }
        frames.push_back(f);
    }
    std::vector<uint16_t> colors(16);
    for (int i = 0; i < 16; ++i)
        colors[static_cast<size_t>(i)] = static_cast<uint16_t>(0x8000 | i << 6 | 31);
    return tools::WriteAniFile(frames, colors.data(), 16);
}

// The file system and map globals keep plain pointers to members of this object, so it has to stay
// at one address for as long as the engine uses them; the benchmark keeps it as a static.
struct SSoulSetup {
    SSoulSetup()
    {
        Platform::SetHeadless(true);
        // The clock is made manual before the axes exist, and each axis is checked once at time 0
        // before the first Tick.
        Platform::UseManualClock(0);
        dir = bench::ScratchDir("soul");
        std::filesystem::create_directories(dir / "Script");
        kx::CreateEngine(&pEngine, 0, (dir / "Log.txt").string().c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        g_pTimeAxis = pEngine->CreateTimeAxis();
        g_pTimeAxisNormal = pEngine->CreateTimeAxis();
        g_pTimeAxis->OnCheck();
        g_pTimeAxisNormal->OnCheck();
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(SCREEN_W, SCREEN_H);
        pCanvas->SetTarget(pScreen);

        // The tables and scripts are all written before CreateResMgr is given the directory and
        // LoadAllData runs. Apart from one entry each for creatures and status views, the
        // non-magic ones are empty.
        WriteFile(dir / "Script/bmp.rcf", kx::WriteResTable({}));
        WriteFile(dir / "Script/ani.rcf", kx::WriteResTable({}));
        WriteFile(dir / "Script/Creature.rcf", kx::WriteResTable({{0, {}, {{0, {}, {}}}}}));
        WriteFile(dir / "Script/BodyPart.rcf", kx::WriteResTable({}));
        std::string strMagic;
        for (int32_t lId : {CMagicSoul::OUTER_MAGIC, SOUL_MAGIC, ORB_MAGIC})
        {
            const std::string strId = std::to_string(lId);
            // For id 700 this adds "M700 #700 {", "Delay = 60" and "}" on lines of their own.
            strMagic.append("M").append(strId).append(" #").append(strId).append(" {\nDelay = 60\n}\n");
        }
        WriteFile(dir / "Script/magic.res", strMagic);
        WriteFile(dir / "Script/StatusView.res", std::string("S #1 {\n}\n"));
        scriptFs.Add("FrameSort.Dat", {1, 0, 1, 1, 1, 1, 1, 0, 0});
        magicFs.Add(std::to_string(CMagicSoul::OUTER_MAGIC) + ".mfp", Lights(SOUL_FRAMES, 40, 4));
        magicFs.Add(std::to_string(SOUL_MAGIC) + ".mfp", Lights(SOUL_FRAMES, 24, 4));
        magicFs.Add(std::to_string(ORB_MAGIC) + ".mfp", Lights(ORB_FRAMES, 28, 20));
        g_pFileSystem[FS_SCRIPT] = &scriptFs;
        g_pFileSystem[FS_VMAGIC] = &magicFs;
        g_pResMgr = pEngine->CreateResMgr((dir / "Script").string().c_str(), 0);
        g_pMapItemHost = &map;
        // Loading is tried only when the resource manager was created; the benchmark looks at
        // bLoaded before its first launch.
        bLoaded = g_pResMgr && g_ResLoader.LoadAllData();
    }

    // Souls over the screen, thrown up and half of them already flying home, trails grown;
    // orbs from the right edge towards the energy counter at the top left.
    void Launch()
    {
        for (int i = 0; i < SOULS; ++i) {
            SSoulMakeParam p;
            // A grid of 20 columns and 5 rows: soul 0 starts at 200, 150 and soul 99 at 200 + 19 *
            // 35 = 865, 150 + 4 * 70 = 430.
            p.ptStartWorld = POINT{200 + (i % 20) * 35, 150 + (i / 20) * 70};
            p.lHeight = -50;
            p.lMagicID = SOUL_MAGIC;
            // Trail lengths run from 10 to 22, so the souls do not all carry the same one.
            p.lTrail = 10 + i % 13;
            CSoulMake* pSoul = new CSoulMake;
            if (!pSoul->Create(p)) {
                // A soul that fails is dropped and left out of the list, so the caller can detect
                // it by comparing the list's size with SOULS.
                delete pSoul;
                continue;
            }
            SSoulMoveParam q;
            // The remainders spread the throw evenly to both sides: fSpeedX runs from -1.5 to 1.5
            // and fSpeedY from -1 to 1, in steps of 0.5.
            q.fSpeedX = static_cast<float>(i % 7 - 3) * 0.5f;
            q.fSpeedY = static_cast<float>(i % 5 - 2) * 0.5f;
            q.fSpeedHeight = -3.0f;
            q.fGravity = 0.1f;
            pSoul->StartMove(q);
            souls.push_back(pSoul);
        }
        for (int i = 0; i < ORBS; ++i) {
            const int32_t lId = ORB_MAGIC;
            CMagic* pOrb = new CMagic;
            if (!pOrb->OnCreateItem(&lId, sizeof(lId))) {
                // An orb is given up with Release, where souls and moves are deleted; Land keeps
                // to the same split.
                pOrb->Release();
                continue;
            }
            // All orbs start in column 15, spread over rows 1 to 18, with speeds of 1 to 4 and
            // targets 40 to 89 across.
            const POINT ptTile{15, 1 + i % 18};
            pOrb->AddToMap(ptTile);
            pOrb->AddToTimerAxis();
            CMapItemMoveMake* pMove = new CMapItemMoveMake;
            pMove->SetItem(pOrb);
            SMapItemMoveParam m;
            m.fSpeed = 1.0f + static_cast<float>(i % 4);
            m.fAccel = 0.0f;
            m.ptTargetWorld = POINT{40 + i, 30};
            m.bOnMap = TRUE;
            pMove->StartMove(m);
            orbs.push_back(pOrb);
            moves.push_back(pMove);
        }
        for (int t = 0; t < WARM_TICKS; ++t) {
            // After 30 ticks of 5 ms, that is 150 ms, every second soul is given its homing move.
            // With 100 souls, 50 head for the counter for the remaining 150 ms while the other 50
            // stay on their first throw.
            if (t == WARM_TICKS / 2)
                for (size_t i = 0; i < souls.size(); i += 2) {
                    SSoulMoveParam2 r;
                    r.fSpeed = 1.0f;
                    r.fAccel = 0.0f;
                    r.fSpeedHeight = -2.0f;
                    r.lTargetHeight = -200;
                    r.ptTargetScreen = POINT{15, 583};
                    souls[i]->StartMove(r);
                }
            Tick(5);
        }
    }

    void Tick(uint32_t uMs)
    {
        // The clock has to move before the checks, since the axes would otherwise see no time gone
        // by. Both are checked at the same instant.
        Platform::AdvanceClock(uMs);
        g_pTimeAxis->OnCheck();
        g_pTimeAxisNormal->OnCheck();
    }

    void Draw(ICanvas* pTo)
    {
        // Clears what the last draw left. The target is a parameter so that the same drawing can
        // go to the real canvas or through the counting one.
        pTo->Fill(0x0841, nullptr);
        for (CMapItem* pItem : map.items)
            pItem->Draw(pTo, map.WorldToScreen(pItem->GetWorld()), DRAW_FLAGS);
    }

    // No sink is set, so none of the souls or moves ends itself within a frame or two.
    void Land()
    {
        // Moves go first because each was handed a pointer to its orb by SetItem, and the orbs are
        // released right after.
        for (CMapItemMoveMake* pMove : moves)
            delete pMove;
        for (CMagic* pOrb : orbs)
            pOrb->Release();
        for (CSoulMake* pSoul : souls)
            delete pSoul;
        moves.clear();
        orbs.clear();
        souls.clear();
        // Whatever is still on the map is released from a copy of the list, so the loop stays
        // valid if a release changes map.items.
        const std::vector<CMapItem*> left(map.items.begin(), map.items.end());
        for (CMapItem* pItem : left)
            pItem->Release();
    }

    IKxEngine* pEngine = nullptr;
    ICanvas* pCanvas = nullptr;
    IBitmap* pScreen = nullptr;
    std::filesystem::path dir;
    tools::MemFileSystem scriptFs, magicFs;
    bench::CBenchMap map{RECT{0, 0, SCREEN_W, SCREEN_H}};
    // Launch fills these three lists and Land frees and empties them. Only objects that were
    // created successfully get in, and each orb has its move at the same index.
    std::vector<CSoulMake*> souls;
    std::vector<CMagic*> orbs;
    std::vector<CMapItemMoveMake*> moves;
    bool bLoaded = false;
};

void BM_SoulsInFlight(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static keeps the engine and sprites from being built again each time.
    static SSoulSetup setup;
    if (!setup.bLoaded) {
        state.SkipWithError("the magic data did not load");
        return;
    }
    setup.Launch();
    // Checked once before measuring, so that the counters below can report the full SOULS and
    // ORBS. Land still runs on failure, to free those that were made.
    if (setup.souls.size() != SOULS || setup.orbs.size() != ORBS) {
        state.SkipWithError("the souls or orbs could not be made");
        setup.Land();
        return;
    }
    // The same 25 ms step as in the timed loop, so the counted draw shows a crowd of the same age
    // as the timed ones.
    setup.Tick(25);
    CCountingCanvas counting(setup.pCanvas);
    setup.Draw(&counting);
    setup.Land();
    int64_t llFrames = 0;
    for (auto _ : state) {
        // Every iteration gets a newly launched crowd, warmed up while the timer stands still.
        // Only the 25 ms tick and the draw are timed.
        state.PauseTiming();
        setup.Launch();
        state.ResumeTiming();
        setup.Tick(25);
        setup.Draw(setup.pCanvas);
        benchmark::ClobberMemory();
        state.PauseTiming();
        setup.Land();
        state.ResumeTiming();
        ++llFrames;
    }
    state.counters["souls"] = SOULS;
    state.counters["orbs"] = ORBS;
    // A count from the single draw above, not a sum over the iterations.
    state.counters["frames_drawn"] = counting.nFrames;
    state.SetItemsProcessed(llFrames);
}
BENCHMARK(BM_SoulsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
