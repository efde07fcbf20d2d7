/*
 * Runs the Win32 file calls against real files in a temporary folder and checks both what they
 * return and what they leave on disk. The fixture owns the folder, and Path builds backslash names
 * below it, so the calls also have to cope with Windows separators. Steps within a test build on
 * each other: a later move or delete works on what the earlier ones left. One test also watches
 * the order of the underlying file operations through a global hook, which has to be cleared again
 * before the test ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/TempDir.h"

namespace {

class FileApiTest : public ::testing::Test {
protected:
    test::TempDir m_dir;
    // Only joins the name to the folder and creates nothing, so it also serves for paths that must
    // not exist.
    std::string Path(const char* szRel) const { return m_dir.Str() + "\\" + szRel; }
};

TEST_F(FileApiTest, Attributes_ReportFoldersReadOnlyAndMissing)
{
    std::string file = m_dir.Write("a.txt", "x");
    EXPECT_EQ(GetFileAttributes(Path("a.txt").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(m_dir.Str().c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributes(Path("missing").c_str()), INVALID_FILE_ATTRIBUTES);

    // The mode is set explicitly so that the result does not depend on the umask: 0640 without the
    // owner's write bit 0200 is 0440, and clearing the read-only attribute gives 0640 back.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    EXPECT_TRUE(SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(file.c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0440u);  // only the owner's write bit moved
    EXPECT_TRUE(SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(SetFileAttributes(Path("missing").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileApiTest, Folders_CreateOneLevelAndRefuseExisting)
{
    EXPECT_TRUE(CreateDirectory(Path("UserData").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(Path("UserData").c_str(), nullptr));
    // Fails because the parent "a" does not exist: missing parents are not created along the way.
    EXPECT_FALSE(CreateDirectory(Path("a\\b").c_str(), nullptr));
    EXPECT_TRUE(RemoveDirectory(Path("UserData").c_str()));
    EXPECT_EQ(GetFileAttributes(Path("UserData").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileApiTest, MoveAndDelete_RefuseExistingDestinationAndFolders)
{
    m_dir.Write("from.txt", "from");
    m_dir.Write("to.txt", "to");
    // A refused move must leave both files as they were: "to.txt" keeps its text, and "from.txt"
    // is still there for the next move.
    EXPECT_FALSE(MoveFile(Path("from.txt").c_str(), Path("to.txt").c_str()));
    EXPECT_EQ(m_dir.Read("to.txt"), "to");
    EXPECT_TRUE(MoveFile(Path("from.txt").c_str(), Path("new.txt").c_str()));
    EXPECT_EQ(m_dir.Read("new.txt"), "from");
    EXPECT_FALSE(MoveFile(Path("from.txt").c_str(), Path("again.txt").c_str()));

    EXPECT_TRUE(DeleteFile(Path("new.txt").c_str()));
    EXPECT_FALSE(DeleteFile(Path("new.txt").c_str()));
    EXPECT_FALSE(DeleteFile(m_dir.Str().c_str()));
}

// A delete or a move lasts through a power cut only once its folder is synced: each is followed by
// a sync of the folder it changed, a move between folders by both.
std::vector<Platform::FileCall> g_Calls;

TEST_F(FileApiTest, MoveAndDelete_EachSyncsTheFolderItChanged)
{
    using C = Platform::FileCall;
    m_dir.Write("a.txt", "x");
    ASSERT_TRUE(CreateDirectory(Path("sub").c_str(), nullptr));
    // The hook lambda captures nothing, so it records into g_Calls at namespace scope instead of a
    // local list.
    Platform::g_pfnFileCallHook = [](C eCall) { g_Calls.push_back(eCall); };
    const struct {
        const char* szWhat;
        std::function<bool()> pfnDo;
        std::vector<C> calls;
    } cases[] = {
        {"a move", [this] { return MoveFile(Path("a.txt").c_str(), Path("b.txt").c_str()) != FALSE; },
         {C::Rename, C::SyncFolder}},
        {"a replacing move",
         [this] {
             m_dir.Write("c.txt", "y");
             return MoveFileEx(Path("b.txt").c_str(), Path("c.txt").c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
         },
         {C::Rename, C::SyncFolder}},
        {"a move into another folder",
         [this] { return MoveFile(Path("c.txt").c_str(), Path("sub\\c.txt").c_str()) != FALSE; },
         {C::Rename, C::SyncFolder, C::SyncFolder}},
        {"a delete", [this] { return DeleteFile(Path("sub\\c.txt").c_str()) != FALSE; },
         {C::Unlink, C::SyncFolder}},
        {"a delete that finds nothing", [this] { return DeleteFile(Path("c.txt").c_str()) == FALSE; },
         {}},
    };
    // The cases run in order and hand one file on: a.txt becomes b.txt, then c.txt, then
    // sub\c.txt, which is deleted. The last case relies on c.txt having been moved away. Clearing
    // g_Calls first gives each case only its own operations.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Calls.clear();
        EXPECT_TRUE(c.pfnDo());
        EXPECT_EQ(g_Calls, c.calls);
    }
    // Without this, file calls in later tests would go on filling g_Calls. The loop uses EXPECT,
    // which does not return on failure, so this line is still reached.
    Platform::g_pfnFileCallHook = nullptr;
}

TEST_F(FileApiTest, Find_ListsEveryEntryWithDotsFirst)
{
    m_dir.Write("b.dat", "");
    m_dir.Write("Makefile", "");
    m_dir.Write("sub/inner.txt", "");
    // The first mask has to match "Makefile" although that name has no dot; the second uses a
    // forward slash as the separator.
    for (const char* szMask : {"\\*.*", "/*"}) {
        SCOPED_TRACE(szMask);
        WIN32_FIND_DATA data;
        HANDLE_FIND h = FindFirstFile((m_dir.Str() + szMask).c_str(), &data);
        ASSERT_NE(h, INVALID_FIND_HANDLE);
        std::vector<std::pair<std::string, DWORD>> seen;
        // FindFirstFile has already filled data with the first entry, so it is stored before
        // FindNextFile overwrites it.
        do
            seen.emplace_back(data.cFileName, data.dwFileAttributes);
        while (FindNextFile(h, &data));
        EXPECT_TRUE(FindClose(h));
        // After the dots the names are sorted without regard to case: in byte order "Makefile"
        // would come before "b.dat". The file inside "sub" is absent because a search covers one
        // level.
        std::vector<std::pair<std::string, DWORD>> expected = {
            {".", FILE_ATTRIBUTE_DIRECTORY},   {"..", FILE_ATTRIBUTE_DIRECTORY}, {"b.dat", FILE_ATTRIBUTE_NORMAL},
            {"Makefile", FILE_ATTRIBUTE_NORMAL}, {"sub", FILE_ATTRIBUTE_DIRECTORY},
        };
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(FileApiTest, Find_RefusesUnreadableFolderAndStaleHandle)
{
    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile(Path("missing\\*.*").c_str(), &data), INVALID_FIND_HANDLE);
    EXPECT_EQ(FindFirstFile(nullptr, &data), INVALID_FIND_HANDLE);
    HANDLE_FIND h = FindFirstFile((m_dir.Str() + "\\*").c_str(), &data);
    ASSERT_NE(h, INVALID_FIND_HANDLE);
    EXPECT_TRUE(FindClose(h));
    // Once closed, a handle is refused by both calls, not treated as an empty search.
    EXPECT_FALSE(FindClose(h));
    EXPECT_FALSE(FindNextFile(h, &data));
}

TEST_F(FileApiTest, CurrentDirectory_ReportsNeededSizeWhenBufferIsShort)
{
    test::ScopedCurrentDir cd(m_dir.Path());
    // The expected text is read back from the system because the reported path can differ from the
    // one that was set, for instance when a symbolic link is resolved.
    std::string cwd = std::filesystem::current_path().string();
    char buf[4096];
    EXPECT_EQ(GetCurrentDirectory(sizeof(buf), buf), cwd.size());
    EXPECT_EQ(std::string(buf), cwd);
    // Success returns the length without the terminator, a short buffer the size needed with it. A
    // path of 10 characters gives 10 with ample room, but 11 with a buffer of 10.
    EXPECT_EQ(GetCurrentDirectory(static_cast<DWORD>(cwd.size()), buf), cwd.size() + 1);
    EXPECT_EQ(GetCurrentDirectory(0, nullptr), cwd.size() + 1);
}

}  // namespace
