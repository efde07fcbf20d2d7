/*
 * Pins down how profile files are read and written. The reading tests share one sample that the
 * fixture writes into a fresh temporary folder, while the writing tests make their own folders, as
 * they compare the resulting bytes and what else lies there. A change that takes effect rewrites
 * the whole file with CR LF line ends; one that fails or finds nothing to delete leaves the bytes
 * alone. The last tests plant links and leftovers beside the profile, to show which names a write
 * or a first read may touch.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/win/WinApi.h"
#include "tests/support/TempDir.h"

namespace {

// Mixed line ends on purpose: reading takes LF and CR LF alike.
const char CONFIG[] =
    "stray=1\r\n"
    "; options of the game\r\n"
    "[Option]\r\n"
    "renderconfig = 1\r\n"
    "MusicValue= 42abc\n"
    "neg=-7\n"
    "bad=x\r\n"
    "hex=0x1F\r\n"
    "empty=\r\n"
    "quoted=\" spaced \"\r\n"
    "; MusicValue=77\r\n"
    "[other]\n"
    "MusicValue=99\n";

class ProfileTest : public ::testing::Test {
protected:
    test::TempDir m_dir;
    // Members are built in declaration order, so m_dir must stay above m_file, whose initialiser
    // writes into that folder.
    std::string m_file = m_dir.Write("Config.ini", CONFIG);
};

struct IntCase {
    const char* szSection;
    const char* szKey;
    int nDefault;
    int nExpected;
};

TEST_F(ProfileTest, Int_ParsesAsWindowsDoesAndFallsBackToDefault)
{
    // The default stands in only where there is no value text: bad=x gives 0, not 5, while an
    // empty value gives 5. The prefix 0x switches to base 16, so 0x1F is 16 + 15 = 31.
    const IntCase cases[] = {
        {"option", "musicvalue", 5, 42},  // case-blind names, digits up to the first non-digit
        {"OPTION", "RenderConfig", 5, 1},
        {"Option", "neg", 5, -7},
        {"Option", "bad", 5, 0},  // no digits
        {"Option", "hex", 5, 31},
        {"Option", "empty", 5, 5},    // an empty value is no value
        {"Option", "missing", 5, 5},  // missing key
        {"nosuch", "neg", 6, 6},      // missing section
        {"other", "neg", 7, 7},       // a key of another section is not seen
        {"other", "MusicValue", 0, 99},
        {"Option", "stray", 8, 8},  // lines before any section belong to none
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string(c.szSection) + "/" + c.szKey);
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(c.szSection, c.szKey, c.nDefault, m_file.c_str())),
                  c.nExpected);
    }
    // A file that does not exist acts like a missing key, so the default comes back.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Option", "neg", 3, (m_dir.Str() + "/none.ini").c_str())), 3);
}

TEST_F(ProfileTest, String_TrimsUnquotesAndDefaults)
{
    struct Case {
        const char* szKey;
        const char* szDefault;
        const char* szExpected;
    } cases[] = {
        {"renderconfig", "d", "1"},
        {"MusicValue", "d", "42abc"},
        {"quoted", "d", " spaced "},
        {"empty", "d", ""},
        {"missing", "abc  ", "abc"},  // the default loses its trailing blanks
        {"missing", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szKey);
        char buf[64];
        DWORD n = GetPrivateProfileString("option", c.szKey, c.szDefault, buf, sizeof(buf), m_file.c_str());
        EXPECT_STREQ(buf, c.szExpected);
        // The count leaves out the terminating zero. The blanks inside the quotes are part of the
        // value, so " spaced " counts 8.
        EXPECT_EQ(n, std::string(c.szExpected).size());
    }
}

TEST_F(ProfileTest, String_TruncatesToBufferLessTerminator)
{
    char buf[4] = {'x', 'x', 'x', 'x'};
    // Four bytes hold three characters and the zero: 42abc is cut to 42a, and the answer is the 3
    // characters copied, not the full length of 5. A default is cut in the same way.
    EXPECT_EQ(GetPrivateProfileString("Option", "MusicValue", "", buf, sizeof(buf), m_file.c_str()), 3u);
    EXPECT_STREQ(buf, "42a");
    EXPECT_EQ(GetPrivateProfileString("Option", "missing", "default", buf, sizeof(buf), m_file.c_str()), 3u);
    EXPECT_STREQ(buf, "def");
    // A size of 0 leaves no room even for the terminator, and the count is 0.
    EXPECT_EQ(GetPrivateProfileString("Option", "MusicValue", "", buf, 0, m_file.c_str()), 0u);
}

TEST_F(ProfileTest, String_NullKeyListsKeysOfTheSection)
{
    char buf[64];
    DWORD n = GetPrivateProfileString("other", nullptr, "", buf, sizeof(buf), m_file.c_str());
    // Each key name ends in its own zero, and one more zero ends the list; the count leaves out
    // only that last one. MusicValue has 10 characters, so n is 11 and n + 1 covers all 12 bytes.
    EXPECT_EQ(std::string(buf, n + 1), std::string("MusicValue\0\0", 12));
    // Cut short, the list still ends in two zeros.
    n = GetPrivateProfileString("other", nullptr, "", buf, 6, m_file.c_str());
    // A list that is cut answers the size less two, here 6 - 2 = 4, where a single value answers
    // the size less one.
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(std::string(buf, 6), std::string("Musi\0\0", 6));
}

// szExpected is the whole file after the call. A null szValue asks for the key to be deleted, and
// a null szKey for the whole section.
struct WriteCase {
    const char* szName;
    const char* szSection;
    const char* szKey;
    const char* szValue;
    const char* szExpected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of WriteCase;
// failures then show the case's name.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.szName;
}

// The [other] part ends its lines in a bare LF, so a rewrite shows there as CR LF and an untouched
// file keeps the LF.
const char BEFORE[] = "; top\r\n[option]\r\nMusicValue=50\r\n\r\n[other]\nKey=1\n";

class ProfileWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteTest, ChangesOnlyItsOwnLines)
{
    const WriteCase& c = GetParam();
    test::TempDir dir;
    std::string file = dir.Write("Config.ini", BEFORE);
    // TRUE is also the answer when the key to delete is not there.
    EXPECT_TRUE(WritePrivateProfileString(c.szSection, c.szKey, c.szValue, file.c_str()));
    EXPECT_EQ(dir.Read("Config.ini"), c.szExpected);
    // Nothing of the temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Names match whatever their case, but the file's own spelling stays: writing musicvalue gives
// MusicValue=35. A new key goes after the section's last key and before the blank line that
// follows, and deleting a section takes that blank line with it. szName becomes part of the test's
// name, so it must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"ReplaceInPlace", "OPTION", "musicvalue", "35",
                  "; top\r\n[option]\r\nMusicValue=35\r\n\r\n[other]\r\nKey=1\r\n"},
        WriteCase{"AddToItsSection", "option", "SoundValue", "40",
                  "; top\r\n[option]\r\nMusicValue=50\r\nSoundValue=40\r\n\r\n[other]\r\nKey=1\r\n"},
        WriteCase{"NewSectionAtEnd", "new", "A", "1",
                  "; top\r\n[option]\r\nMusicValue=50\r\n\r\n[other]\r\nKey=1\r\n[new]\r\nA=1\r\n"},
        WriteCase{"NullValueDeletesKey", "other", "key", nullptr,
                  "; top\r\n[option]\r\nMusicValue=50\r\n\r\n[other]\r\n"},
        WriteCase{"NullKeyDeletesSection", "Option", nullptr, nullptr, "; top\r\n[other]\r\nKey=1\r\n"},
        WriteCase{"DeletingMissingKeyLeavesFile", "option", "nope", nullptr, BEFORE}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.szName); });

TEST(ProfileWrite, CreatesMissingFileThroughBackslashPath)
{
    test::TempDir dir;
    // The backslash has to act as a folder separator, or Config.ini would not be found under its
    // plain name in dir.
    std::string file = dir.Str() + "\\Config.ini";
    EXPECT_TRUE(WritePrivateProfileString("option", "MusicValue", "35", file.c_str()));
    EXPECT_EQ(dir.Read("Config.ini"), "[option]\r\nMusicValue=35\r\n");
    EXPECT_EQ(GetPrivateProfileInt("option", "musicvalue", 0, file.c_str()), 35u);
}

// Paths are relative and sorted by the set, so two listings compare equal whatever order the
// folder was walked in. They hold names only, which is why the caller compares the bytes of
// Config.ini separately.
std::set<std::string> Listing(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// Each way a write cannot land answers FALSE with the system's reason, and leaves the file's
// bytes and its folder as they were.
TEST(ProfileWrite, FailedWriteSaysWhyAndLeavesTheFolderAsItWas)
{
    struct Case {
        const char* szName;
        void (*pfnPlant)(const test::TempDir& dir);
        const char* szFile;  // under the folder
        int nErrno;
    };
    const Case cases[] = {
        {"a folder at the file's name",
         [](const test::TempDir& d) { std::filesystem::create_directories(d.Path() / "Config.ini" / "inside"); },
         "Config.ini", EISDIR},
        {"a read-only file",
         [](const test::TempDir& d) {
             SetFileAttributes(d.Write("Config.ini", BEFORE).c_str(), FILE_ATTRIBUTE_READONLY);
         },
         "Config.ini", EACCES},
        {"a file where its folder should be", [](const test::TempDir& d) { d.Write("Game", "not a folder"); },
         "Game\\Config.ini", ENOTDIR},
        {"no folder", [](const test::TempDir&) {}, "Game\\Config.ini", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        test::TempDir dir;
        c.pfnPlant(dir);
        const std::set<std::string> before = Listing(dir.Path());
        // Only the read-only case has a regular file at this name; in the others it is a folder or
        // absent, and there are no bytes to compare.
        const bool bFile = std::filesystem::is_regular_file(dir.Path() / "Config.ini");
        const std::string file = dir.Str() + "\\" + c.szFile;
        // Planting may have left a code in errno, so it is cleared to make the value below belong
        // to the write.
        errno = 0;
        EXPECT_FALSE(WritePrivateProfileString("option", "MusicValue", "35", file.c_str()));
        EXPECT_EQ(errno, c.nErrno) << std::strerror(errno);
        if (bFile) {
            EXPECT_EQ(dir.Read("Config.ini"), BEFORE);
        }
        EXPECT_EQ(Listing(dir.Path()), before);
    }
    EXPECT_FALSE(WritePrivateProfileString("option", "A", "1", nullptr));
}

// A link planted at a name a write might use is never followed: the file it points at keeps
// its bytes and the link stays a link beside the new Config.ini.
TEST(ProfileWrite, LinkAtTheTemporaryNameIsNotFollowed)
{
    test::TempDir dir;
    test::TempDir elsewhere;
    const std::string victim = elsewhere.Write("Victim.txt", "not the options");
    const std::string file = dir.Write("Config.ini", BEFORE);
    std::filesystem::create_symlink(victim, dir.Path() / "Config.ini.tmp");

    EXPECT_TRUE(WritePrivateProfileString("option", "MusicValue", "35", file.c_str()));
    EXPECT_EQ(elsewhere.Read("Victim.txt"), "not the options");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "Config.ini.tmp"));
    // A write that renamed the planted link into place would leave Config.ini itself a link.
    EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "Config.ini"));
    EXPECT_EQ(dir.Read("Config.ini"), "; top\r\n[option]\r\nMusicValue=35\r\n\r\n[other]\r\nKey=1\r\n");
}

// What a write cut short by a kill left goes the first time the run reads the profile; nothing
// else beside it does, and a link or a folder under such a name is not ours to remove.
TEST(ProfileWrite, LeftoverOfAnInterruptedWriteIsSweptOnFirstRead)
{
    test::TempDir dir;
    test::TempDir elsewhere;
    const std::string file = dir.Write("Config.ini", BEFORE);
    dir.Write("Config.ini.tmpAb12Cd", "half an options file");
    dir.Write("Config.ini.tmp000000", "");
    // Near misses of a leftover's name, which is the profile's name, .tmp and exactly six letters
    // or digits: here the suffix is absent, five or seven long, or holds a hyphen, or the name
    // belongs to another file.
    const std::vector<std::string> kept = {"Config.ini.tmp",       "Config.ini.tmp12345", "Config.ini.tmp1234567",
                                           "Config.ini.tmpAB-DEF", "Other.ini.tmpAb12Cd", "Config.ini.bak"};
    for (const std::string& name : kept)
        dir.Write(name, "kept");
    // Link00 and Folder are six letters or digits, so these two names do match a leftover's, and
    // only their not being regular files keeps them.
    std::filesystem::create_symlink(elsewhere.Write("Victim.txt", "v"), dir.Path() / "Config.ini.tmpLink00");
    std::filesystem::create_directory(dir.Path() / "Config.ini.tmpFolder");

    // This read sets off the sweep, so everything must be planted before it and checked after it.
    EXPECT_EQ(GetPrivateProfileInt("option", "MusicValue", 0, file.c_str()), 50u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Config.ini.tmpAb12Cd"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Config.ini.tmp000000"));
    for (const std::string& name : kept)
        EXPECT_EQ(dir.Read(name), "kept") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "Config.ini.tmpLink00"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Config.ini.tmpFolder"));
    EXPECT_EQ(elsewhere.Read("Victim.txt"), "v");
    EXPECT_EQ(dir.Read("Config.ini"), BEFORE);
}

}  // namespace
