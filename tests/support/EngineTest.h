// The start of a test that draws through the engine: a headless engine, the game's log captured
// in memory and the canvas manager in g_pCanvasMgr. StopEngine releases the engine and clears
// every engine global (the file systems too), so the next test starts from nothing.
#pragma once
#include <gtest/gtest.h>

#include "engine/KxEngine.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/TempDir.h"

namespace test {

class EngineTest : public ::testing::Test {
protected:
    // Call under ASSERT_NO_FATAL_FAILURE; release what was made from the engine before StopEngine.
    void StartEngine();
    void StopEngine();

    TempDir m_dir;
    CaptureLog m_log;
    IKxEngine* m_pEngine = nullptr;
};

}  // namespace test
