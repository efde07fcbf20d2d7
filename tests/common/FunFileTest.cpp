/*
 * Runs the Fun_ file helpers against real files in temporary folders: creating folder chains,
 * cutting a path to its parent, moving, moving aside, deleting, listing, scrambling and sweeping
 * leftovers of a write. Each test that touches the disk builds its own TempDir, so files of one
 * test cannot satisfy another. Paths mix backslashes and forward slashes, since the helpers have
 * to take both. Failure cases check the return value and also what is left on disk. The sweep test
 * is the only one with shared state: a disk hook fills two globals, and it must be set before the
 * write and cleared straight after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/FunFile.h"
#include "engine/FileSystem.h"
#include "platform/kxengine/EngineParts.h"
#include "tests/support/RefusedFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Takes the write bit from owner, group and others alike and leaves the other permission bits as
// they were, because perm_options::remove subtracts instead of replacing.
void MakeReadOnly(const std::string& sPath)
{
    fs::permissions(sPath, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

TEST(FunFile, CreateDirectoryMakesEveryMissingLevel)
{
    test::TempDir dir;
    // The trailing separator matters: UserData must be created too, not taken for a file name
    // whose parent is enough.
    std::string sPath = dir.Str() + "\\Game\\UserData\\";
    EXPECT_TRUE(Fun_CreateDirectory(sPath.c_str()));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Game"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Game" / "UserData"));
    // A folder counts as existing here, so Fun_IsFileExist is no test for a plain file.
    EXPECT_TRUE(Fun_IsFileExist((dir.Str() + "\\Game\\UserData").c_str()));

    // Mixed separators and a deeper chain work the same way.
    std::string sDeep = dir.Str() + "/Log/a\\b/c";
    EXPECT_TRUE(Fun_CreateDirectory(sDeep.c_str()));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Log" / "a" / "b" / "c"));
}

TEST(FunFile, CreateDirectoryOfExistingFolderSucceedsAtOnce)
{
    test::TempDir dir;
    EXPECT_TRUE(Fun_CreateDirectory(dir.Str().c_str()));
    EXPECT_TRUE(Fun_CreateDirectory((dir.Str() + "\\").c_str()));
}

TEST(FunFile, CreateDirectoryRefusesWhatItCannotPlace)
{
    test::TempDir dir;
    // The working directory moves into the temporary folder, so that a "Loose" created by mistake
    // would land where the check below looks for it.
    test::ScopedCurrentDir cur(dir.Path());
    // No separator above the first character: no parent to build on.
    EXPECT_FALSE(Fun_CreateDirectory("Loose"));
    EXPECT_FALSE(Fun_CreateDirectory(""));
    EXPECT_FALSE(Fun_CreateDirectory(nullptr));
    EXPECT_FALSE(fs::exists(dir.Path() / "Loose"));

    // A path the system could not hold is refused, not cut short into another folder.
    std::string sLong = dir.Str() + "/" + std::string(400, 'n');
    EXPECT_FALSE(Fun_CreateDirectory(sLong.c_str()));
    // Empty after all the calls above: neither "Loose" nor a folder with a shortened name was left
    // behind.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

struct ParentCase {
    const char* szName;
    const char* szPath;
    const char* szParent;
};

// Named in test output by the case, not by its bytes.
void PrintTo(const ParentCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}


// Only the last separator counts, and one at index 0 does not count at all: "\\x" gives an empty
// parent. A trailing separator is simply the last one, so "a\\b\\" loses just that character and
// keeps "a\\b".
const ParentCase kParentCases[] = {
    {"NestedFile", "a\\b\\c.txt", "a\\b"},
    {"BareName", "c.txt", ""},
    {"SeparatorOnlyFirst", "\\x", ""},
    {"ForwardSlash", "a/b", "a"},
    {"TrailingSeparator", "a\\b\\", "a\\b"},
    {"LastOfMixedSeparators", "a/b\\c/d", "a/b\\c"},
    {"Empty", "", ""},
    {"Null", nullptr, ""},
};

class FunGetParentFolder : public ::testing::TestWithParam<ParentCase> {};

TEST_P(FunGetParentFolder, GivesTextBeforeLastSeparator)
{
    // EXPECT_STREQ tells a null pointer from an empty string, so a null path must still yield a
    // readable empty string.
    EXPECT_STREQ(Fun_GetParentFolder(GetParam().szPath), GetParam().szParent);
}

// The generator turns szName into part of the test's name, so each name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(FunFile, FunGetParentFolder, ::testing::ValuesIn(kParentCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(FunFile, GetParentFolderOfOverlongPathStaysInItsBuffer)
{
    // The path is 2 + 600 + 6 = 608 characters and its true parent 602. The expected "a" is what
    // remains when the path is cut to a short buffer first and the last separator is looked for
    // afterwards: the one at index 1 is then the only one left.
    std::string sPath = "a\\" + std::string(600, 'z') + "\\f.txt";
    const char* szParent = Fun_GetParentFolder(sPath.c_str());
    EXPECT_STREQ(szParent, "a");

    sPath = std::string(300, 'q') + "\\tail";
    szParent = Fun_GetParentFolder(sPath.c_str());
    // Here the sole separator sits at index 300, past the limit. The test leaves the text open and
    // demands only a length below 260, which leaves room for the terminator.
    EXPECT_LT(std::string(szParent).size(), size_t(260));
}

TEST(FunFile, MoveFileReplacesReadOnlyDestination)
{
    test::TempDir dir;
    std::string sSrc = dir.Write("new.bin", "new bytes");
    std::string sDst = dir.Write("old.bin", "old");
    MakeReadOnly(sDst);

    EXPECT_TRUE(Fun_MoveFile(sSrc.c_str(), sDst.c_str()));
    EXPECT_FALSE(fs::exists(sSrc));
    EXPECT_EQ(dir.Read("old.bin"), "new bytes");
}

TEST(FunFile, MoveFileCreatesDestinationFolders)
{
    test::TempDir dir;
    std::string sSrc = dir.Write("font.ttf", "glyphs");
    // Neither Fonts nor Used exists yet, so the move has to build both levels before it can place
    // the file.
    std::string sDst = dir.Str() + "\\Fonts\\Used\\font.ttf";

    EXPECT_TRUE(Fun_MoveFile(sSrc.c_str(), sDst.c_str()));
    EXPECT_EQ(dir.Read("Fonts/Used/font.ttf"), "glyphs");
    EXPECT_FALSE(fs::exists(sSrc));
}

TEST(FunFile, MoveFileOfMissingSourceFailsAndKeepsDestination)
{
    test::TempDir dir;
    std::string sDst = dir.Write("keep.bin", "keep");
    // A missing source must be noticed before the destination is touched; clearing the way first
    // would lose keep.bin for nothing.
    EXPECT_FALSE(Fun_MoveFile((dir.Str() + "/missing.bin").c_str(), sDst.c_str()));
    EXPECT_EQ(dir.Read("keep.bin"), "keep");
    EXPECT_FALSE(Fun_MoveFile(nullptr, sDst.c_str()));
}

TEST(FunFile, MoveFileThatCannotTakeThePlaceKeepsTheDestination)
{
    test::TempDir dir;
    // A folder cannot replace a file: the rename fails after the destination was found.
    fs::create_directory(dir.Path() / "Fonts");
    dir.Write("Fonts/inner.ttf", "x");
    std::string sDst = dir.Write("Del/font.ttf", "old glyphs");
    // Read-only on purpose: a move that lifts the protection before the rename has to put it back
    // when the rename fails, which the permission check below proves.
    MakeReadOnly(sDst);

    EXPECT_FALSE(Fun_MoveFile((dir.Str() + "/Fonts").c_str(), sDst.c_str()));
    EXPECT_EQ(dir.Read("Del/font.ttf"), "old glyphs");
    EXPECT_EQ(fs::status(sDst).permissions() & fs::perms::owner_write, fs::perms::none) << "still read-only";
    EXPECT_TRUE(fs::exists(dir.Path() / "Fonts" / "inner.ttf"));
}

// Each incident keeps its own copy: the first free name, past files and folders that took the
// earlier ones, and nothing taken over when the move is refused.
TEST(FunFile, MoveAsideTakesTheFirstFreeNameAndNeverReplacesOne)
{
    // The bare suffix is the first name and numbering starts at 2, so with ".damaged" and
    // ".damaged.2" taken the copy goes to ".damaged.3". A folder blocks a name just as a file
    // does.
    const struct Case {
        const char* szWhat;
        std::vector<std::string> taken;  // files, or folders when ending in '/'
        const char* szTo;                // "": refused
        int nRefused = 0;                // the errno the system refuses the move with
    } cases[] = {
        {"nothing in the way", {}, "save.dat.damaged"},
        {"an earlier one kept", {"save.dat.damaged"}, "save.dat.damaged.2"},
        {"a folder and a file in the way", {"save.dat.damaged/", "save.dat.damaged.2"}, "save.dat.damaged.3"},
        {"the move refused", {"save.dat.damaged"}, "", EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // A fresh folder for each case, or the names taken in one would push the numbering of the
        // next.
        test::TempDir dir;
        const std::string sPath = dir.Write("save.dat", "damaged bytes");
        for (const std::string& sName : c.taken) {
            if (sName.back() == '/')
                fs::create_directory(dir.Path() / sName);
            else
                dir.Write(sName, "older");
        }
        std::string sTo;
        {
            // The refusal lasts only for this block, so the checks after it read the disk
            // undisturbed. Cases without an errno pass "/none" and 0 in place of the save file's
            // name.
            test::RefusedFile refused(test::RefusedFile::Call::Move, c.nRefused ? "/save.dat" : "/none", c.nRefused);
            // Cleared so that an errno left by earlier calls cannot pass for the refusal. The
            // value is compared inside the block, before other calls have a chance to change it.
            errno = 0;
            sTo = Fun_MoveAside(sPath.c_str(), ".damaged");
            if (!*c.szTo) {
                EXPECT_EQ(errno, c.nRefused);
            }
        }
        if (!*c.szTo) {
            EXPECT_EQ(sTo, "");
            EXPECT_EQ(dir.Read("save.dat"), "damaged bytes");
        } else {
            // The result is the full path of the new place, not just the file name.
            EXPECT_EQ(sTo, (dir.Path() / c.szTo).string());
            EXPECT_EQ(dir.Read(c.szTo), "damaged bytes");
            EXPECT_FALSE(fs::exists(sPath));
        }
        for (const std::string& sName : c.taken) {
            if (sName.back() != '/') {
                EXPECT_EQ(dir.Read(sName), "older");
            }
        }
    }
}

TEST(FunFile, DeleteFileRemovesReadOnlyFile)
{
    test::TempDir dir;
    std::string sPath = dir.Write("save.dat", "profile");
    MakeReadOnly(sPath);
    EXPECT_TRUE(Fun_DeleteFile(sPath.c_str()));
    EXPECT_FALSE(fs::exists(sPath));
    EXPECT_FALSE(Fun_IsFileExist(sPath.c_str()));
    // Gone now, so a second delete has nothing to act on.
    EXPECT_FALSE(Fun_DeleteFile(sPath.c_str()));
}

TEST(FunFile, GetFileListNamesOnlyPlainFiles)
{
    test::TempDir dir;
    dir.Write("a.ttf", "1");
    dir.Write("b.txt", "22");
    dir.Write("Sub/inner.ttf", "3");
    fs::create_directory(dir.Path() / "Empty");

    // The stale entry shows that the list is replaced, not appended to.
    std::vector<std::string> vList = {"stale"};
    Fun_GetFileList(dir.Str().c_str(), vList);
    // Directory order is unspecified, so sort before comparing.
    std::sort(vList.begin(), vList.end());
    EXPECT_EQ(vList, (std::vector<std::string>{"a.ttf", "b.txt"}));
}

TEST(FunFile, GetFileListOfMissingFolderIsEmpty)
{
    test::TempDir dir;
    std::vector<std::string> vList = {"stale"};
    Fun_GetFileList((dir.Str() + "\\Nowhere").c_str(), vList);
    EXPECT_TRUE(vList.empty());
}

TEST(FunFile, ScrambleBufferTwiceRestoresEveryLength)
{
    std::vector<int32_t> vLengths;
    // Lengths 0 to 17 cover none, one and two whole 8-byte steps with tails of every size; 1003 is
    // 125 steps and a tail of 3.
    for (int32_t l = 0; l <= 17; ++l)
        vLengths.push_back(l);
    vLengths.push_back(1003);

    for (int32_t lLen : vLengths) {
        SCOPED_TRACE(lLen);
        // One byte in, so the 8-byte steps run on an unaligned start.
        std::vector<uint8_t> vData(static_cast<size_t>(lLen) + 2);
        for (size_t i = 0; i < vData.size(); ++i)
            vData[i] = static_cast<uint8_t>(i * 7 + 3);
        const std::vector<uint8_t> vOriginal = vData;

        // The buffer is two bytes longer than lLen, leaving one guard byte on each side. Both must
        // keep their value, which catches a step that runs past either end.
        Fun_ScrambleBuffer(vData.data() + 1, lLen);
        if (lLen > 0) {
            EXPECT_NE(vData, vOriginal) << "scrambling changed nothing";
        }
        EXPECT_EQ(vData.front(), vOriginal.front());
        EXPECT_EQ(vData.back(), vOriginal.back());

        // The same call undoes itself, so there is no separate function for restoring.
        Fun_ScrambleBuffer(vData.data() + 1, lLen);
        EXPECT_EQ(vData, vOriginal);
    }
}

TEST(FunFile, ScrambleFileTwiceRestoresTheFile)
{
    test::TempDir dir;
    std::string sBytes;
    // Because 13 is odd, the first 256 steps give every byte value once, zero and line-end bytes
    // included. A text-mode or zero-terminated copy would not come back equal.
    for (int i = 0; i < 300; ++i)
        sBytes.push_back(static_cast<char>(i * 13));
    std::string sSrc = dir.Write("plain.bin", sBytes);
    std::string sMid = dir.Str() + "\\mixed.bin";
    std::string sBack = dir.Str() + "\\back.bin";

    ASSERT_TRUE(Fun_ScrambleFile(sSrc.c_str(), sMid.c_str()));
    std::string sMixed = dir.Read("mixed.bin");
    EXPECT_EQ(sMixed.size(), sBytes.size());
    EXPECT_NE(sMixed, sBytes);

    ASSERT_TRUE(Fun_ScrambleFile(sMid.c_str(), sBack.c_str()));
    EXPECT_EQ(dir.Read("back.bin"), sBytes);
}

TEST(FunFile, ScrambleFileRefusesMissingOrEmptySourceAndUnopenableDestination)
{
    test::TempDir dir;
    std::string sEmpty = dir.Write("empty.bin", "");
    std::string sSrc = dir.Write("plain.bin", "data");
    std::string sOut = dir.Str() + "/out.bin";

    EXPECT_FALSE(Fun_ScrambleFile((dir.Str() + "/missing.bin").c_str(), sOut.c_str()));
    EXPECT_FALSE(Fun_ScrambleFile(sEmpty.c_str(), sOut.c_str()));
    // Both refused sources must fail before the output is opened, or an empty out.bin would
    // remain.
    EXPECT_FALSE(fs::exists(sOut));
    // Unlike Fun_MoveFile, this does not create the missing destination folder.
    EXPECT_FALSE(Fun_ScrambleFile(sSrc.c_str(), (dir.Str() + "/NoFolder/out.bin").c_str()));
}

// The engine's writer names its new file; whatever name it gives, the sweep knows it, and
// leaves every other name alone.
std::vector<std::string> g_TempsSeen;
std::string g_TempFolder;
// Looks at the folder at the moment of the rename, when the new content still lies under its
// temporary name, and notes every name but the final one. It returns nBytes unchanged so the write
// goes on as usual. The hook is a plain function pointer and cannot capture, hence the globals.
size_t NoteTemps(kx::DiskCall eCall, size_t nBytes)
{
    if (eCall == kx::DiskCall::Rename) {
        for (const auto& entry : fs::directory_iterator(g_TempFolder)) {
            if (entry.path().filename() != "Save1.dat")
                g_TempsSeen.push_back(entry.path().filename().string());
        }
    }
    return nBytes;
}

TEST(FunFile, RemoveWriteTempsDeletesWhatAnInterruptedWriteLeaves)
{
    test::TempDir dir;
    g_TempFolder = dir.Str();
    g_TempsSeen.clear();
    kx::g_pfnDiskCallHook = NoteTemps;
    IFileObject* pFile = kx::WriteDiskFile((dir.Str() + "\\Save1.dat").c_str(), "save", 4);
    // Cleared before the first ASSERT, which leaves the test on failure and would otherwise keep
    // the hook set for later tests.
    kx::g_pfnDiskCallHook = nullptr;
    ASSERT_NE(pFile, nullptr);
    pFile->Release();
    ASSERT_EQ(g_TempsSeen.size(), 1u);

    // Near misses of the swept pattern, which is a name, ".tmp" and six letters or digits: no
    // tail, five characters, seven characters, a dash among the six, and nothing before ".tmp".
    const std::vector<std::string> kept = {"Save1.dat", "Save1.dat.tmp", "Save1.dat.tmp12345", "Save1.dat.tmp1234567",
                                           "Save1.dat.tmpAB-DEF", ".tmpABCDEF", "Users.bak"};
    for (const std::string& name : kept)
        dir.Write(name, "x");
    dir.Write(g_TempsSeen[0], "half a save");
    dir.Write("Users.dat.tmpa1B2c3", "half a list");
    fs::create_directory(dir.Path() / "Folder.tmpABCDEF");

    // Two files match: the name the writer really used and one of the same shape for Users.dat.
    // The folder matches by name but is neither counted nor removed.
    EXPECT_EQ(Fun_RemoveWriteTemps(dir.Str().c_str()), 2);
    std::vector<std::string> left;
    Fun_GetFileList(dir.Str().c_str(), left);
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Folder.tmpABCDEF"));
    EXPECT_EQ(Fun_RemoveWriteTemps((dir.Str() + "\\Missing").c_str()), 0);
}

}  // namespace
