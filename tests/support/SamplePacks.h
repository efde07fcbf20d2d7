// The sample packs the build made, opened as the game opens them at start-up.
#pragma once
#include "common/EngineGlobals.h"

class IKxEngine;

namespace test {

// The pack names in file-system index order.
extern const char* const SAMPLE_PACKS[FS_COUNT];

// True when the build left the sample packs in the run folder.
bool SamplePacksMade();
// Opens the ten packs into g_pFileSystem and the resource manager over Script.pak into
// g_pResMgr. False when a pack or the resource manager does not open.
bool OpenSamplePacks(IKxEngine* pEngine);

}  // namespace test
