// What the map-object, magic and factory tests share: a real engine (canvas manager, time
// axes on a manual clock, a resource manager over a folder of record tables and scripts), the
// resource loader loaded from them, sprite and picture files made by our writers in memory,
// and a map that files items the way the map manager does.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "display/ActorView.h"
#include "display/MapItem.h"
#include "display/MapItemHost.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ResTable.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/ManualClock.h"
#include "tests/support/SpriteTestKit.h"
#include "tests/support/TempDir.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"

namespace test {

// Tiles are plain 64 x 32 cells. Every call is written down.
class RecordingMap : public IMapItemHost {
public:
    bool AddItem(const POINT& ptTile, CMapItem* pItem) override
    {
        ++m_nAdds;
        pItem->SetLoc(ptTile);
        pItem->OnEnterViewport(true);
        return true;
    }
    bool RemoveItem(const POINT&, CMapItem*) override
    {
        ++m_nRemoves;
        return true;
    }
    POINT WorldToTile(const POINT& ptWorld) override { return POINT{ptWorld.x >> 6, ptWorld.y >> 5}; }
    POINT TileToWorld(const POINT& ptTile) override { return POINT{ptTile.x * 64, ptTile.y * 32}; }
    void StartShake(const SShakeRecord*) override { ++m_nShakes; }

    int m_nAdds = 0;
    int m_nRemoves = 0;
    int m_nShakes = 0;
};

inline std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return bytes;
}

class DisplayObjTest : public test::CanvasTest {
protected:
    static constexpr int CANVAS_W = 64;
    static constexpr int CANVAS_H = 64;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartCanvas(CANVAS_W, CANVAS_H));
        g_pTimeAxis = m_pEngine->CreateTimeAxis();
        g_pTimeAxisNormal = m_pEngine->CreateTimeAxis();
        ASSERT_NE(g_pTimeAxis, nullptr);
        ASSERT_NE(g_pTimeAxisNormal, nullptr);
        // The first check only starts an axis's clock.
        g_pTimeAxis->OnCheck();
        g_pTimeAxisNormal->OnCheck();
        g_pFileSystem[FS_SCRIPT] = &m_ScriptFs;
        g_pFileSystem[FS_VANIMATION] = &m_AniFs;
        g_pFileSystem[FS_VANIUI] = &m_AniUIFs;
        g_pFileSystem[FS_VMAGIC] = &m_MagicFs;
        g_pFileSystem[FS_VSTATIC] = &m_PicFs;
        g_pFileSystem[FS_VSTATICUI] = &m_PicUIFs;
        g_pFileSystem[FS_UI] = &m_UIFs;
        m_pOldHost = g_pMapItemHost;
        g_pMapItemHost = &m_Map;
    }

    void TearDown() override
    {
        // Any actor view may have taken the shared item base from this test's UI pack; the next
        // test's engine must not find it cached.
        CActorView::ReleaseItemBase();
        g_ResLoader.ReleaseAllData();
        g_pMapItemHost = m_pOldHost;
        StopCanvas();
    }

    // A sprite of n frames of w x h, frame i filled with colour index i + 1 (index 1 is white).
    static std::vector<uint8_t> Sprite(int nFrames, int w = 4, int h = 4, int x = 0, int y = 0)
    {
        std::vector<tools::SpriteFrame> frames;
        for (int i = 0; i < nFrames; ++i)
            frames.push_back(MakeFrame(w, h, static_cast<uint8_t>(i + 1), x, y));
        const std::vector<uint16_t> pal = MakePalette(64);
        return tools::WriteAniFile(frames, pal.data(), 64);
    }

    void AddAni(int32_t lId, int nFrames, int32_t lDelay, int32_t lLoopPause, POINT ptAnchor = {0, 0},
                int32_t lLayer = 0)
    {
        m_AniFs.Add(std::to_string(lId) + ".mfp", Sprite(nFrames));
        m_AniRecs.push_back({static_cast<uint32_t>(lId),
                             Ints({lDelay, lLoopPause, ptAnchor.x, ptAnchor.y, 0, 0, 1, 1, lLayer}),
                             {}});
    }

    void AddPic(int32_t lId, const tools::SpriteFrame& image, POINT ptAnchor, int32_t lLayer)
    {
        const std::vector<uint16_t> pal = MakePalette(16);
        m_PicFs.Add(std::to_string(lId) + ".sfp", tools::WritePicFile(image, pal.data(), 16));
        m_BmpRecs.push_back({static_cast<uint32_t>(lId), Ints({ptAnchor.x, ptAnchor.y, 0, 0, 1, 1, lLayer}), {}});
    }

    // A magic.res node; szProps holds "key = value" lines.
    void AddMagic(int32_t lId, int nFrames, const std::string& strProps)
    {
        if (nFrames > 0)
            m_MagicFs.Add(std::to_string(lId) + ".mfp", Sprite(nFrames));
        const std::string strId = std::to_string(lId);
        m_strMagicRes += "M" + strId + " #" + strId + " {\n" + strProps + "\n}\n";
    }

    // Writes the tables and scripts and loads them into the loader.
    bool LoadData() { return WriteData() && g_ResLoader.LoadAllData(); }

    // Writes the tables and scripts and opens a resource manager over them.
    bool WriteData()
    {
        m_dir.Write("Script/bmp.rcf", Str(kx::WriteResTable(m_BmpRecs)));
        m_dir.Write("Script/ani.rcf", Str(kx::WriteResTable(m_AniRecs)));
        // Record 0 with an empty list of look types.
        m_dir.Write("Script/Creature.rcf", Str(kx::WriteResTable({{0, {}, {{0, {}, {}}}}})));
        m_dir.Write("Script/BodyPart.rcf", Str(kx::WriteResTable({})));
        m_dir.Write("Script/magic.res", m_strMagicRes);
        m_dir.Write("Script/StatusView.res", m_strStatusViewRes);
        // One look type entry: one action, direction, frame, part and order row.
        m_ScriptFs.Add("FrameSort.Dat", {1, 0, 1, 1, 1, 1, 1, 0, 0});
        g_pResMgr = m_pEngine->CreateResMgr((m_dir.Path() / "Script").string().c_str(), 0);
        return g_pResMgr != nullptr;
    }

    // Advances the clock and both axes.
    void Tick(uint32_t uMs)
    {
        m_clock.Advance(uMs);
        g_pTimeAxis->OnCheck();
        g_pTimeAxisNormal->OnCheck();
    }

    bool Logged(const std::string& strPart) const { return CountErrors(strPart) > 0; }
    int CountErrors(const std::string& strPart) const
    {
        int n = 0;
        for (const std::string& line : m_log.errors)
            n += line.find(strPart) != std::string::npos ? 1 : 0;
        return n;
    }

    static std::string Str(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    ManualClock m_clock;
    RecordingMap m_Map;
    IMapItemHost* m_pOldHost = nullptr;
    tools::MemFileSystem m_ScriptFs, m_AniFs, m_AniUIFs, m_MagicFs, m_PicFs, m_PicUIFs, m_UIFs;
    std::vector<kx::SResTableItem> m_AniRecs, m_BmpRecs;
    // Each script holds a node of its own, as an empty one is a damaged file.
    std::string m_strMagicRes = "M0 #0 {\n}\n";
    std::string m_strStatusViewRes = "S #1 {\n}\n";
};

}  // namespace test
