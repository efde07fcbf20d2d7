// The looks, sprites and record tables the game's windows draw their figures from (the level
// progress's runner, the heroes' previews), read from the packs the build makes, as the game's
// start-up reads them before its windows. The interface pack stays the caller's.
#pragma once
#include <filesystem>
#include <string>

#include "common/EngineGlobals.h"
#include "display/ResLoader.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"

namespace bench {

struct SSampleLooks {
    explicit SSampleLooks(IKxEngine* pEngine)
    {
        static const char* const PACKS[FS_COUNT] = {"UI",         "Script", "Area",   "VSound",    "VStatic",
                                                    "VAnimation", "VMagic", "VThing", "VStaticUI", "VAniUI"};
        const std::filesystem::path data = std::filesystem::path(CORVANE_RUN_DIR) / "Data";
        for (int i = 0; i < FS_COUNT; ++i)
            if (i != FS_UI &&
                !(g_pFileSystem[i] =
                      pEngine->CreateFileSystem((data / (std::string(PACKS[i]) + ".pak")).string().c_str(), 1)))
                return;
        g_pResMgr = pEngine->CreateResMgr((data / "Script.pak").string().c_str(), 1);
        bReady = g_pResMgr && g_ResLoader.LoadAllData();
    }
    // After the windows, whose figures are the data's.
    ~SSampleLooks()
    {
        g_ResLoader.ReleaseAllData();
        for (int i = 0; i < FS_COUNT; ++i)
            if (i != FS_UI)
                g_pFileSystem[i] = nullptr;
        g_pResMgr = nullptr;
    }
    SSampleLooks(const SSampleLooks&) = delete;
    SSampleLooks& operator=(const SSampleLooks&) = delete;

    bool bReady = false;
};

}  // namespace bench
