// The engine set-up of the fuzz targets that draw: the engine's canvas manager and a small
// target, made at the first input and given back at exit.
#pragma once
#include <filesystem>
#include <string>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"

namespace fuzz {

class CFuzzCanvas {
public:
    explicit CFuzzCanvas(const char* szLogName)
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / szLogName).string();
        if (!kx::CreateEngine(&m_pEngine, 0, strLog.c_str(), 0))
            __builtin_trap();
        g_pCanvasMgr = m_pEngine->CreateCanvasMgr();
        m_pCanvas = g_pCanvasMgr->CreateICanvas();
        m_pTarget = g_pCanvasMgr->CreateIBitmap();
        if (!m_pTarget->Create(48, 32))
            __builtin_trap();
        m_pCanvas->SetTarget(m_pTarget);
    }
    ~CFuzzCanvas()
    {
        m_pCanvas->Release();
        m_pTarget->Release();
        m_pEngine->Release();
        ClearEngineGlobals();
    }
    CFuzzCanvas(const CFuzzCanvas&) = delete;
    CFuzzCanvas& operator=(const CFuzzCanvas&) = delete;

    ICanvas* GetCanvas() const { return m_pCanvas; }

private:
    IKxEngine* m_pEngine = nullptr;
    ICanvas* m_pCanvas = nullptr;
    IBitmap* m_pTarget = nullptr;
};

// One engine for the whole run of a target; the log goes to the temp folder under that name.
inline ICanvas* Canvas(const char* szLogName)
{
    static CFuzzCanvas s_canvas(szLogName);
    return s_canvas.GetCanvas();
}

}  // namespace fuzz
