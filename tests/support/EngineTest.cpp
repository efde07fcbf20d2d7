/*
 * Brings an engine up and down around one test; the globals it fills are cleared only after the
 * engine's release.
 */
#include "tests/support/EngineTest.h"

#include "common/EngineGlobals.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"

namespace test {

void EngineTest::StartEngine()
{
    Platform::SetHeadless(true);
    ASSERT_TRUE(kx::CreateEngine(&m_pEngine, 0, (m_dir.Path() / "Log.txt").string().c_str(), 0));
    g_pLog = &m_log;
    g_pCanvasMgr = m_pEngine->CreateCanvasMgr();
    ASSERT_NE(g_pCanvasMgr, nullptr);
}

void EngineTest::StopEngine()
{
    // A null pointer means there is no engine to release, while the globals are cleared anyway.
    if (m_pEngine)
        m_pEngine->Release();
    m_pEngine = nullptr;
    ClearEngineGlobals();
    Platform::Reset();
}

}  // namespace test
