/*
 * Checks for and opens the ten sample packs in the run folder's Data folder, both functions
 * walking the one name table, whose order also decides which g_pFileSystem slot each pack lands
 * in.
 */
#include "tests/support/SamplePacks.h"

#include <filesystem>
#include <string>

#include "engine/KxEngine.h"
#include "tests/support/TestEnv.h"

namespace test {

const char* const SAMPLE_PACKS[FS_COUNT] = {"UI",         "Script", "Area",   "VSound",    "VStatic",
                                            "VAnimation", "VMagic", "VThing", "VStaticUI", "VAniUI"};

namespace {

std::filesystem::path DataFolder()
{
    return std::filesystem::path(RunFolder()) / "Data";
}

}  // namespace

bool SamplePacksMade()
{
    for (const char* szPack : SAMPLE_PACKS)
        if (!std::filesystem::exists(DataFolder() / (std::string(szPack) + ".pak")))
            return false;
    return true;
}

bool OpenSamplePacks(IKxEngine* pEngine)
{
    bool bAll = true;
    // A pack that fails to open does not end the loop, so every slot is overwritten and none keeps
    // an older pointer; the result only remembers the failure.
    for (int i = 0; i < FS_COUNT; ++i) {
        const std::string strPack = (DataFolder() / (std::string(SAMPLE_PACKS[i]) + ".pak")).string();
        g_pFileSystem[i] = pEngine->CreateFileSystem(strPack.c_str(), 1);
        bAll = bAll && g_pFileSystem[i];
    }
    g_pResMgr = pEngine->CreateResMgr((DataFolder() / "Script.pak").string().c_str(), 1);
    return bAll && g_pResMgr;
}

}  // namespace test
