/*
 * Builds whole engines over temporary folders and checks what they hand out: log, timers, file
 * systems, script tables and saved files. MakeEngine wraps the raw pointer so that Release runs at
 * the end of the scope. Parts obtained from the engine are not released by the tests, whereas file
 * objects from CreateFileObject are held in FilePtr and released one by one.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/CallbackObj.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "tests/support/TempDir.h"

namespace {

struct SEngineDeleter {
    void operator()(IKxEngine* pEngine) const { pEngine->Release(); }
};
using EnginePtr = std::unique_ptr<IKxEngine, SEngineDeleter>;

struct SFileDeleter {
    void operator()(IFileObject* pFile) const { pFile->Release(); }
};
using FilePtr = std::unique_ptr<IFileObject, SFileDeleter>;

// Uses EXPECT because a fatal assertion cannot appear in a function that returns a value. On
// failure the result may be null, which some callers check.
EnginePtr MakeEngine(const std::string& logPath)
{
    IKxEngine* pEngine = nullptr;
    EXPECT_EQ(kx::CreateEngine(&pEngine, 0, logPath.c_str(), 0), 1);
    return EnginePtr(pEngine);
}

TEST(EngineTest, NoOutPointerFailsAndAMissingLogFolderGivesNoLog)
{
    test::TempDir dir;
    EXPECT_EQ(kx::CreateEngine(nullptr, 0, (dir.Str() + "/Log.txt").c_str(), 0), 0);
    // The log cannot be opened in a folder that does not exist, yet the engine itself must still
    // be created.
    EnginePtr pEngine = MakeEngine(dir.Str() + "\\Missing\\Log.txt");
    ASSERT_TRUE(pEngine);
    EXPECT_EQ(pEngine->GetLog(), nullptr);
}

class CNoTicks : public ITimerHandler {
public:
    void OnTimer(int) override {}
};

TEST(EngineTest, ReleaseFreesEverythingTheEngineMade)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "Log");
    std::filesystem::create_directory(dir.Path() / "Data");
    EnginePtr pEngine = MakeEngine(dir.Str() + "\\Log\\Log.txt");
    ASSERT_NE(pEngine->GetLog(), nullptr);
    pEngine->GetLog()->Write("[Game] Begin...");
    // Read while the engine is alive, so the line must reach the disk during Write, with a newline
    // added.
    EXPECT_EQ(dir.Read("Log/Log.txt"), "[Game] Begin...\n");

    // Left with live timers: the engine frees the axes regardless (leaks show under ASan).
    CNoTicks handler;
    for (int i = 0; i < 3; ++i) {
        ITimeAxis* pAxis = pEngine->CreateTimeAxis();
        ASSERT_NE(pAxis, nullptr);
        EXPECT_TRUE(pAxis->AddTimer(0, &handler, 10, "test"));
    }
    EXPECT_NE(pEngine->CreateEventServer(), nullptr);
    EXPECT_NE(pEngine->CreateFileSystem((dir.Str() + "/Data").c_str(), 0), nullptr);
    // A package file that does not exist gives null, unlike the existing folder above.
    EXPECT_EQ(pEngine->CreateFileSystem((dir.Str() + "/None.pak").c_str(), 1), nullptr);
    EXPECT_NE(pEngine->GetCrashReporter(), nullptr);
    EXPECT_NE(pEngine->CreateCanvasMgr(), nullptr);
    EXPECT_EQ(pEngine->CreateSound(nullptr, nullptr, 32), nullptr);
}

class CCountCells : public IScriptLoadCallback {
public:
    bool OnLoadScript(IScriptTable* pTable, IResScript*, const char*) override
    {
        // A null table gives -1 and a callback that never ran leaves 0, so the caller's check for
        // more than zero rejects both.
        m_nCells = pTable ? pTable->GetCount() : -1;
        return true;
    }
    bool OnUpdateScript(IScriptTable*, IResScript*, const char*) override { return true; }
    int m_nCells = 0;
};

// Script tables come from the resource manager's folder, whichever of the two is made first.
TEST(EngineTest, ScriptUpdateMgrReadsFromTheResourceManagersFiles)
{
    // When the script manager is made first, no resource manager exists yet, so it has to pick up
    // the files later, by the time LoadScript runs.
    for (bool bResMgrFirst : {true, false}) {
        SCOPED_TRACE(bResMgrFirst ? "resource manager first" : "script manager first");
        test::TempDir dir;
        dir.Write("Script/Table.cse", "# a\tb\n1\t2\n");
        EnginePtr pEngine = MakeEngine(dir.Str() + "/Log.txt");
        std::string scripts = dir.Str() + "\\Script";
        IScriptUpdateMgr* pScripts = nullptr;
        if (!bResMgrFirst)
            pScripts = pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(pEngine->CreateResMgr(scripts.c_str(), 0), nullptr);
        if (bResMgrFirst)
            pScripts = pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(pScripts, nullptr);
        CCountCells callback;
        // The name is relative to the Script folder given to CreateResMgr.
        EXPECT_TRUE(pScripts->LoadScript("Table.cse", &callback, 0));
        EXPECT_GT(callback.m_nCells, 0);
    }
}

TEST(EngineTest, CreateFileObjectWritesThenReadsBack)
{
    test::TempDir dir;
    EnginePtr pEngine = MakeEngine(dir.Str() + "/Log.txt");
    std::string path = dir.Str() + "\\Users.dat";
    // The second save is shorter, 6 bytes against 10, so a tail left over from the first would
    // show up in the length and the contents.
    for (const std::string& contents : {std::string("first save"), std::string("second")}) {
        FilePtr pWritten(pEngine->CreateFileObject(path.c_str(), contents.data(), static_cast<int>(contents.size())));
        ASSERT_TRUE(pWritten);
        // Null data with size 0 opens the existing file for reading instead of writing it.
        FilePtr pRead(pEngine->CreateFileObject(path.c_str(), nullptr, 0));
        ASSERT_TRUE(pRead);
        ASSERT_TRUE(pRead->Open("rb"));
        // The buffer takes its size from GetLength, so a wrong length also fails the comparison
        // below.
        std::string back(static_cast<size_t>(pRead->GetLength()), '\0');
        EXPECT_EQ(pRead->Read(back.data(), static_cast<int>(back.size())), static_cast<int>(contents.size()));
        EXPECT_EQ(back, contents);
    }
    int nEntries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_TRUE(entry.path().filename() == "Users.dat" || entry.path().filename() == "Log.txt")
            << entry.path();
        ++nEntries;
    }
    // The save file and the log make two; a temporary file left by either save would be a third.
    EXPECT_EQ(nEntries, 2);
    // Null data with a non-zero size is neither a read nor a valid write, and gives null.
    EXPECT_EQ(pEngine->CreateFileObject(path.c_str(), nullptr, 4), nullptr);
}

}  // namespace
