/*
 * Exercises the disk file object and the function that replaces a file on disk, using real files
 * in temporary folders. Reading tests share a ten-byte file and check byte counts, seek limits and
 * the refusals that Open reports through errno. Writing tests check that the target is replaced
 * whole, that failures keep the old contents, and that no extra file remains. The last test
 * installs a global hook to record the order of the system calls and to force short writes.
 */
#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "platform/kxengine/EngineParts.h"
#include "tests/support/RefusedFile.h"
#include "tests/support/TempDir.h"

namespace {

// File objects are given back through Release, not delete. unique_ptr skips the deleter for null,
// so a failed call can be wrapped directly.
struct SFileDeleter {
    void operator()(IFileObject* pFile) const { pFile->Release(); }
};
using FilePtr = std::unique_ptr<IFileObject, SFileDeleter>;

class DiskFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.Write("data.bin", "0123456789");
        m_pFile.reset(kx::OpenDiskFile(m_path.c_str()));
        ASSERT_TRUE(m_pFile);
        ASSERT_TRUE(m_pFile->Open("rb"));
    }

    // Members are destroyed in reverse order, so the file is released before its folder goes away.
    test::TempDir m_dir;
    std::string m_path;
    FilePtr m_pFile;
};

TEST_F(DiskFileTest, ReadsNeverPastTheEnd)
{
    EXPECT_EQ(m_pFile->GetLength(), 10);
    char buf[16] = {};
    EXPECT_EQ(m_pFile->Read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Four of the ten bytes are already consumed, so a request for 16 returns the remaining 6.
    EXPECT_EQ(m_pFile->Read(buf, 16), 6);
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(m_pFile->Read(buf, 16), 0);
    // A negative count or a null buffer reads nothing and returns 0.
    EXPECT_EQ(m_pFile->Read(buf, -1), 0);
    EXPECT_EQ(m_pFile->Read(nullptr, 4), 0);
}

struct SSeekCase {
    int nStart;  // position before the seek
    int nOffset;
    // 0 counts from the start, 1 from the current position and 2 from the end; the value 3 is used
    // as an invalid origin.
    int nOrigin;
    bool bOk;
    char cNext;  // the byte read next ('\0' at the end)
};

class DiskFileSeekTest : public DiskFileTest, public ::testing::WithParamInterface<SSeekCase> {};

TEST_P(DiskFileSeekTest, SeeksWithinTheFileOnly)
{
    const SSeekCase& c = GetParam();
    ASSERT_TRUE(m_pFile->Seek(c.nStart, 0));
    EXPECT_EQ(m_pFile->Seek(c.nOffset, c.nOrigin), c.bOk);
    // A read at the end leaves this zero untouched, which is what a cNext of '\0' checks.
    char ch = 0;
    m_pFile->Read(&ch, 1);
    // After a refused seek the position must be unchanged: from 2, seeking to 11 in a ten-byte
    // file fails and the next byte is still '2'. Seeking to exactly 10 is allowed.
    EXPECT_EQ(ch, c.cNext);
}

INSTANTIATE_TEST_SUITE_P(Origins, DiskFileSeekTest,
                         ::testing::Values(SSeekCase{0, 3, 0, true, '3'}, SSeekCase{4, 2, 1, true, '6'},
                                           SSeekCase{4, -4, 1, true, '0'}, SSeekCase{0, -1, 2, true, '9'},
                                           SSeekCase{0, 0, 2, true, '\0'}, SSeekCase{0, 10, 0, true, '\0'},
                                           SSeekCase{2, 11, 0, false, '2'}, SSeekCase{2, -1, 0, false, '2'},
                                           SSeekCase{2, 1, 2, false, '2'}, SSeekCase{2, -3, 1, false, '2'},
                                           SSeekCase{2, 0, 3, false, '2'}),
                         [](const auto& info) {
                             const SSeekCase& c = info.param;
                             // A minus sign is not valid in a test name, so -4 is spelled Minus4,
                             // as in From4_ByMinus4_Origin1_Ok.
                             std::string offset = c.nOffset < 0 ? "Minus" + std::to_string(-c.nOffset)
                                                                : std::to_string(c.nOffset);
                             return "From" + std::to_string(c.nStart) + "_By" + offset + "_Origin" +
                                    std::to_string(c.nOrigin) + (c.bOk ? "_Ok" : "_Refused");
                         });

TEST(DiskFileOpenTest, RefusesMissingFilesFoldersAndWriteModes)
{
    test::TempDir dir;
    std::string path = dir.Write("a.txt", "abc");
    FilePtr pFile(kx::OpenDiskFile(path.c_str()));
    EXPECT_FALSE(pFile->Open("wb"));
    EXPECT_FALSE(pFile->Open(nullptr));
    char ch;
    EXPECT_EQ(pFile->Read(&ch, 1), 0);  // not open
    EXPECT_FALSE(pFile->Seek(0, 0));
    EXPECT_EQ(pFile->GetLength(), 3);  // known from the disk before opening

    // errno tells a file that is not there from one that may not be read.
    FilePtr pMissing(kx::OpenDiskFile((dir.Str() + "/none.txt").c_str()));
    // A missing path still yields an object; the failure appears at Open.
    ASSERT_TRUE(pMissing);
    // Cleared first so that a value left by an earlier call cannot satisfy the check.
    errno = 0;
    EXPECT_FALSE(pMissing->Open("rb"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(pMissing->GetLength(), 0);

    FilePtr pFolder(kx::OpenDiskFile(dir.Str().c_str()));
    errno = 0;
    EXPECT_FALSE(pFolder->Open("rb"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(FilePtr(kx::OpenDiskFile(nullptr)));

    // Another user's file, as the tests' hook has the system refuse it.
    {
        // The refusal applies within this block; the same file object must open normally once it
        // ends.
        test::RefusedFile refused(test::RefusedFile::Call::Read, "/a.txt", EACCES);
        errno = 0;
        EXPECT_FALSE(pFile->Open("rb"));
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_TRUE(pFile->Open("rb"));
}

TEST(DiskFileWriteTest, ReplacesTheOldFileWholeAndLeavesNoTemporary)
{
    test::TempDir dir;
    dir.Write("UserData/Users.dat", "old contents");
    // Backslashes here and forward slashes in the reads below must lead to the same file.
    std::string path = dir.Str() + "\\UserData\\Users.dat";
    FilePtr pFile(kx::WriteDiskFile(path.c_str(), "new", 3));
    ASSERT_TRUE(pFile);
    ASSERT_TRUE(pFile->Open("rb"));
    char buf[8] = {};
    // The object returned by the writer can be opened to read the new contents back.
    EXPECT_EQ(pFile->Read(buf, 8), 3);
    EXPECT_EQ(std::string(buf, 3), "new");
    EXPECT_EQ(dir.Read("UserData/Users.dat"), "new");

    // Failed writes keep the old file.
    EXPECT_FALSE(FilePtr(kx::WriteDiskFile(path.c_str(), nullptr, 5)));
    EXPECT_FALSE(FilePtr(kx::WriteDiskFile(path.c_str(), "x", -1)));
    // A missing folder makes the write fail; it is not created.
    EXPECT_FALSE(FilePtr(kx::WriteDiskFile((dir.Str() + "/NoFolder/Users.dat").c_str(), "x", 1)));
    EXPECT_EQ(dir.Read("UserData/Users.dat"), "new");
    // An empty file is a valid write.
    EXPECT_TRUE(FilePtr(kx::WriteDiskFile(path.c_str(), "", 0)));
    EXPECT_EQ(dir.Read("UserData/Users.dat"), "");

    int nEntries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "UserData")) {
        EXPECT_EQ(entry.path().filename(), "Users.dat");
        ++nEntries;
    }
    // A leftover temporary file would be a second entry.
    EXPECT_EQ(nEntries, 1);
}

}  // namespace

namespace {

// Each system call the writer makes, as the test hook hears it; writes go one byte at a time.
std::vector<kx::DiskCall> g_Calls;
// The result caps how many bytes the next write may take, so returning 1 turns "abc" into three
// Write calls.
size_t NoteCall(kx::DiskCall eCall, size_t)
{
    g_Calls.push_back(eCall);
    return 1;
}

TEST(DiskFileWriteTest, TheTestHookHearsEverySystemCallAndMaySplitWrites)
{
    using C = kx::DiskCall;
    test::TempDir dir;
    const std::string path = dir.Str() + "\\Save1.dat";
    g_Calls.clear();
    kx::g_pfnDiskCallHook = NoteCall;
    FilePtr pFile(kx::WriteDiskFile(path.c_str(), "abc", 3));
    // Copied before the list is cleared for the failing write.
    const std::vector<C> calls = g_Calls;
    g_Calls.clear();
    // A directory at the target path makes the rename fail, since a file cannot replace a
    // directory.
    std::filesystem::create_directories(dir.Path() / "Save2.dat" / "in-the-way");
    FilePtr pFailed(kx::WriteDiskFile((dir.Str() + "\\Save2.dat").c_str(), "x", 1));
    const std::vector<C> failed = g_Calls;
    // The hook is global, so it is removed before the first assertion that could leave the test
    // early.
    kx::g_pfnDiskCallHook = nullptr;

    ASSERT_TRUE(pFile);
    EXPECT_EQ(dir.Read("Save1.dat"), "abc");
    // The data is synced before the rename, so the final name does not point at unwritten contents
    // after a crash; the folder is synced afterwards to make the rename itself durable.
    EXPECT_EQ(calls, (std::vector<C>{C::OpenTemp, C::Chmod, C::Write, C::Write, C::Write, C::SyncFile, C::CloseFile,
                                     C::Rename, C::OpenFolder, C::SyncFolder, C::CloseFolder}));
    // A rename that fails removes the new file.
    EXPECT_FALSE(pFailed);
    EXPECT_EQ(failed, (std::vector<C>{C::OpenTemp, C::Chmod, C::Write, C::SyncFile, C::CloseFile, C::Rename, C::Unlink}));
    // Save1.dat and the Save2.dat directory make two; the listing does not descend, so the inner
    // directory is not counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
}

}  // namespace
