// For tests of the files in the user folder: a temporary UserData folder, the game's log
// captured, and an engine that only reads and writes disk files, through the engine's own disk
// code; the rest of the engine is absent, so a test (or a forked child) starts in no time.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "common/UserSlot.h"
#include "engine/KxEngine.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/TempDir.h"

namespace test {

class CDiskOnlyEngine final : public IKxEngine {
public:
    void Release() override {}
    ILog* GetLog() override { return nullptr; }
    IFileSystem* CreateFileSystem(const char*, int) override { return nullptr; }
    ITimeAxis* CreateTimeAxis() override { return nullptr; }
    IEventServer* CreateEventServer() override { return nullptr; }
    IResMgr* CreateResMgr(const char*, int) override { return nullptr; }
    ICanvasMgr* CreateCanvasMgr() override { return nullptr; }
    ICrashReporter* GetCrashReporter() override { return nullptr; }
    IScriptUpdateMgr* CreateScriptUpdateMgr() override { return nullptr; }
    ISound* CreateSound(IResScript*, IFileSystem*, int) override { return nullptr; }
    IFileObject* CreateFileObject(const char* szPath, const void* pData, int nSize) override;

    // As a full disk: every write gives no file and leaves the old one.
    bool m_bRefuseWrites = false;
};

class UserFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The full path of a file in the user folder, as the game writes it.
    std::string UserFile(const std::string& name) const;
    // The bytes of a file in the user folder ("" when absent).
    std::string ReadUserFile(const std::string& name) const;
    void WriteUserFile(const std::string& name, const std::string& bytes) const;
    bool HasUserFile(const std::string& name) const;

    TempDir m_dir;
    CaptureLog m_log;
    CDiskOnlyEngine m_engine;

private:
    IKxEngine* m_pOldEngine = nullptr;
    ILog* m_pOldLog = nullptr;
    std::string m_strOldUserFolder;
    ST_UserSlot m_OldUser;
};

}  // namespace test
