// What the interface benchmarks share: the sample sources read from the tree, and the UI pack's
// pictures painted as the build paints them.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ResScript.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"
#include "tools/UIArtWriter.h"

namespace bench {

inline std::string ReadSource(const char* szPath)
{
    std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/" + szPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void AddUIArt(tools::MemFileSystem& fs)
{
    std::vector<tools::UIArtLine> lines;
    std::string strError;
    tools::ReadUIArt(ReadSource("data/synth/ui_art.txt"), "ui_art.txt", lines, strError);
    for (const tools::UIArtLine& line : lines) {
        fs.Add(line.strFile, tools::MakeUIArt(line, strError));
        // The three system cursors come from elsewhere in the build; any picture will do here.
        if (line.eKind == tools::UIArtKind::Panel)
            for (const char* szCursor : {"Cursor\\Arrow.tga", "Cursor\\Hand.tga", "Cursor\\Text.tga"})
                fs.Add(szCursor, tools::MakeUIArt(line, strError));
    }
}

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;

// A headless engine drawing into a 1024 x 600 screen, the UI pack painted and the English window
// script read. Whoever builds a desktop on it shuts that down first, in its own destructor.
struct SUiScreen {
    explicit SUiScreen(const char* szLogName)
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / szLogName).string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(SCREEN_W, SCREEN_H);
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pCanvas->SetTarget(pScreen);

        AddUIArt(fs);
        g_pFileSystem[FS_UI] = &fs;

        const std::string strScript = ReadSource("data/Script/Window_EN.res");
        pScript.reset(kx::CResScript::Parse(strScript.data(), strScript.size(), "Window_EN.res", nullptr));
    }
    ~SUiScreen()
    {
        pCanvas->Release();
        pScreen->Release();
        pEngine->Release();
        ClearEngineGlobals();
    }
    SUiScreen(const SUiScreen&) = delete;
    SUiScreen& operator=(const SUiScreen&) = delete;

    IKxEngine* pEngine = nullptr;
    IBitmap* pScreen = nullptr;
    ICanvas* pCanvas = nullptr;
    tools::MemFileSystem fs;
    std::unique_ptr<kx::CResScript> pScript;
};

}  // namespace bench
