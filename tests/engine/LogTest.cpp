/*
 * Checks the log made by `kx::NewLog` by reading its file back while the log is still open. Lines
 * are appended to what the file already holds, errors get a leading "! ", and null texts add
 * nothing. `LogPtr` owns the log; writing goes through the `ILog` pointer borrowed from it.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/kxengine/EngineParts.h"
#include "tests/support/TempDir.h"

namespace {

// Destroys the log through its engine object. `unique_ptr` does not call the deleter for null, so
// a failed `NewLog` never reaches the conversion.
struct SLogDeleter {
    void operator()(kx::CLog* pLog) const { delete kx::AsEngineObject(pLog); }
};
using LogPtr = std::unique_ptr<kx::CLog, SLogDeleter>;

TEST(LogTest, AppendsEachLineFlushedAndMarksErrors)
{
    test::TempDir dir;
    dir.Write("Log/Log.txt", "earlier run\n");
    // The game writes Windows paths.
    LogPtr pOwner(kx::NewLog((dir.Str() + "\\Log\\Log.txt").c_str()));
    ASSERT_TRUE(pOwner);
    ILog* pLog = kx::AsLog(pOwner.get());

    pLog->Write("[Game] Begin...");
    EXPECT_EQ(dir.Read("Log/Log.txt"), "earlier run\n[Game] Begin...\n");
    pLog->WriteError("g_pTimeAxis %s", "false");
    EXPECT_EQ(dir.Read("Log/Log.txt"), "earlier run\n[Game] Begin...\n! g_pTimeAxis false\n");
    const char* szNone = nullptr;
    pLog->Write(szNone);
    pLog->WriteError(szNone);
    pLog->Write("%d/%d", 3, 4);
    EXPECT_EQ(dir.Read("Log/Log.txt"), "earlier run\n[Game] Begin...\n! g_pTimeAxis false\n3/4\n");
}

TEST(LogTest, GbkBytesPassThroughUntouched)
{
    test::TempDir dir;
    LogPtr pOwner(kx::NewLog((dir.Str() + "/Log.txt").c_str()));
    ASSERT_TRUE(pOwner);
    kx::AsLog(pOwner.get())->Write("\xd6\xd0\xce\xc4 %s \xff\x80", "\xb4\xed\xce\xf3");
    EXPECT_EQ(dir.Read("Log.txt"), "\xd6\xd0\xce\xc4 \xb4\xed\xce\xf3 \xff\x80\n");
}

TEST(LogTest, MissingFolderGivesNoLog)
{
    test::TempDir dir;
    // The folder must exist beforehand: the log does not create it.
    EXPECT_FALSE(LogPtr(kx::NewLog((dir.Str() + "/NoSuchFolder/Log.txt").c_str())));
    EXPECT_FALSE(LogPtr(kx::NewLog(nullptr)));
    EXPECT_FALSE(LogPtr(kx::NewLog("")));
}

}  // namespace
