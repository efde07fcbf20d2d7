// Static pictures (.sfp) from arbitrary bytes: load, decode and draw with every flag.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "display/Pic.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"

namespace {

// The engine's canvas manager and a small target, made at the first input and given back at exit.
struct SFuzzCanvas {
    SFuzzCanvas()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_fuzz_pic.log").string();
        if (!kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0))
            __builtin_trap();
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pTarget = g_pCanvasMgr->CreateIBitmap();
        if (!pTarget->Create(48, 32))
            __builtin_trap();
        pCanvas->SetTarget(pTarget);
    }
    ~SFuzzCanvas()
    {
        pCanvas->Release();
        pTarget->Release();
        pEngine->Release();
        ClearEngineGlobals();
    }
    IKxEngine* pEngine = nullptr;
    ICanvas* pCanvas = nullptr;
    IBitmap* pTarget = nullptr;
};

ICanvas* Canvas()
{
    static SFuzzCanvas s_canvas;
    return s_canvas.pCanvas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    ICanvas* pCanvas = Canvas();
    tools::MemFileSystem fs;
    fs.Add("f.sfp", std::vector<uint8_t>(data, data + size));
    {
        CPic pic;
        if (pic.Load(&fs, "f.sfp", 0)) {
            if (pic.GetWidth() == 0 || pic.GetHeight() == 0)
                __builtin_trap();
            if (IBitmap* pBitmap = pic.GetBitmap()) {
                if (!pic.GetPalette())
                    __builtin_trap();
                pBitmap->GetWidth();
            }
            for (int nFlags : {0, 3, 4, 7}) {
                pic.Draw(pCanvas, 0, 0, nFlags, nullptr);
                pic.Draw(pCanvas, -pic.GetWidth() / 2, 20, nFlags, pic.GetPalette());
            }
        }
    }
    if (fs.GetOpenCount() != 0)
        __builtin_trap();
    return 0;
}
