/*
 * Checks how FileHelper turns text and files into lines: wrapping to a pixel width, splitting at
 * line feeds, reading a file into entries, and resolving a page name under a base folder. Most
 * tests walk a table and compare the whole result vector, so an extra, lost or differently cut
 * piece fails. File tests write real files into a TempDir; those that use relative paths also make
 * it the current directory, and the page target test collects error lines through a UiLogScope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CaptureLog.h"
#include "tests/support/TempDir.h"
#include "tests/support/RichKit.h"
#include "ui/FileHelper.h"
#include "ui/UIHelpers.h"

namespace test {
namespace {

using Lines = std::vector<std::string>;

// Three GBK characters: 啊 阿 埃.
const std::string kA = "\xB0\xA1";
const std::string kB = "\xB0\xA2";
const std::string kC = "\xB0\xA3";

// Log lines of the interface library for one test.
class UiLogScope {
public:
    // Members are constructed before this body runs, so the library gets the address of a live log
    // although it is declared last.
    UiLogScope() { SetUIServices(&log, nullptr, nullptr, nullptr); }
    // Runs before log is destroyed; without it the library would keep a pointer to a dead object.
    ~UiLogScope() { SetUIServices(nullptr, nullptr, nullptr, nullptr); }
    CaptureLog log;
};

TEST(FileHelperTest, WrapLineBreaksAfterWordsKeepsBracketsWholeAndCutsWhatCannotBreak)
{
    // Letters 10 px, a GBK pair 16 px.
    struct Case {
        const char* szWhat;
        std::string strLine;
        int nWidth;
        Lines pieces;
    };
    // The widths add up only when brackets count as 0 px: "[abc" just fills 30, and "[Fire Ball] "
    // just fills 100 while "go " before it would make 120. "ab cd ef" at 50 breaks after "ab "
    // because "ab cd " needs 60. In the case with kA between letters, "c" would still fit beside
    // the pair (26 of 30), but the break after the pair keeps the word "cd" whole.
    const Case cases[] = {
        {"a line that fits stays whole", "ab cd", 50, {"ab cd"}},
        {"an empty line stays", "", 10, {""}},
        {"a negative width never wraps", "ab cd ef", -1, {"ab cd ef"}},
        {"breaks after the last blank that fits, the last word last", "ab cd ef", 50, {"ab ", "cd ef"}},
        {"a bracketed name is never broken inside", "go [Fire Ball] now", 100, {"go ", "[Fire Ball] ", "now"}},
        {"a word wider than the width is cut where it stops fitting", "abcdefgh", 30, {"abc", "def", "gh"}},
        {"so is one after a break", "ab cdefgh", 30, {"ab ", "cde", "fgh"}},
        {"and a bracketed one, keeping its brackets", "[abcdef]", 30, {"[abc", "def]"}},
        {"a width below one letter gives a letter a line", "abc", 5, {"a", "b", "c"}},
        {"GBK characters break after every pair", kA + kB + kC, 40, {kA + kB, kC}},
        {"and are never cut in two", "ab" + kA + "cd", 30, {"ab", kA, "cd"}},
        {"a lone lead byte at the end is one character", "abc\xB0", 25, {"ab", "c\xB0"}},
    };
    RichFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        Lines pieces;
        FileHelper::WrapLine(c.strLine, pieces, c.nWidth, &font);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(FileHelperTest, SplitLinesCutsAtLineFeedsDroppingTheirBreaks)
{
    const std::string strLong(5000, 'x');
    struct Case {
        const char* szWhat;
        std::string strText;
        Lines lines;
    };
    // A line that ends in a line feed keeps at most 4095 bytes and loses the rest: of 5000, 905
    // are dropped. With 4094 letters and a pair, the pair would end at byte 4096, so it goes as a
    // whole and 4094 remain. The tail after the last line feed has no such limit.
    const Case cases[] = {
        {"CR LF and LF, an empty piece kept, the tail kept", "a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"nothing after the last line feed adds nothing", "a\n", {"a"}},
        {"no text, no lines", "", {}},
        {"a lone CR stays", "a\rb", {"a\rb"}},
        {"a line before a line feed is cut", strLong + "\nb", {std::string(4095, 'x'), "b"}},
        {"on a character boundary", std::string(4094, 'x') + kA + "\n", {std::string(4094, 'x')}},
        {"the tail is not", strLong, {strLong}},
        {"a lead byte before a line feed does not take it", "a\xB0\nb", {"a\xB0", "b"}},
        {"a lone lead byte at the end", "ab\xB0", {"ab\xB0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        Lines lines;
        FileHelper::SplitLines(c.strText.c_str(), lines);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(FileHelperTest, ReadGivesEachLineWithItsLineFeedAndCutsLongLinesIntoEntries)
{
    const std::string x2047(2047, 'x');
    struct Case {
        const char* szWhat;
        std::string strBytes;
        Lines entries;
    };
    // An entry holds up to 2047 bytes of text, and the line feed comes on top: 3000 bytes give
    // 2047 and 953. When byte 2047 would be the first half of a pair, the entry ends at 2046.
    // After "a", 1023 pairs fill the entry exactly and the last pair moves on.
    const Case cases[] = {
        {"CR before LF is dropped, the last line may lack its LF", "a\r\nb\n\nc", {"a\n", "b\n", "\n", "c"}},
        {"a lone CR stays", "a\rb\n", {"a\rb\n"}},
        {"an empty file has no lines", "", {}},
        {"a 3000-byte line is two entries", std::string(3000, 'y') + "\r\n",
         {std::string(2047, 'y'), std::string(953, 'y') + "\n"}},
        {"a line of 2047 bytes is one", x2047 + "\n", {x2047 + "\n"}},
        {"a GBK pair is not cut between entries", std::string(2046, 'x') + kA + "z\n",
         {std::string(2046, 'x'), kA + "z\n"}},
        {"nor a line of pairs", "a" + std::string(2048, '\xB0') + "\n",
         {"a" + std::string(2046, '\xB0'), "\xB0\xB0\n"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const std::string strPath = dir.Write("Page.txt", c.strBytes);
        // Stale content shows that Read replaces what the vector held instead of appending to it.
        Lines entries{"left over"};
        ASSERT_TRUE(FileHelper::Read(strPath.c_str(), entries));
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(FileHelperTest, ReadFindsGamePathsUnderTheGameFolderAndFailsOnMissingFiles)
{
    TempDir dir;
    dir.Write("Help/CH/Page.txt", "one\ntwo");
    ScopedCurrentDir cwd(dir.Path());
    Lines entries;
    ASSERT_TRUE(FileHelper::Read("Help\\CH\\Page.txt", entries));
    EXPECT_EQ(entries, (Lines{"one\n", "two"}));
    EXPECT_FALSE(FileHelper::Read("Help\\Missing.txt", entries));
    // The two lines of the successful read are gone: a failed read empties the vector too.
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(FileHelper::Read("Help", entries)) << "a folder is no page";
}

TEST(FileHelperTest, PageTargetsResolveUnderTheBaseFolderOnly)
{
    TempDir dir;
    // Each refused name would have found a page.
    dir.Write("x.txt", "outside\n");
    dir.Write("Help/x.txt", "inside\n");
    dir.Write("Help/CH/x.txt", "inside ch\n");
    ScopedCurrentDir cwd(dir.Path());
    // Names the page written outside Help, so following it would succeed in reading a file.
    const std::string strAbsolute = (dir.Path() / "x.txt").string();
    struct Case {
        const char* szWhat;
        std::string strName;
        const char* szPath;  // null when refused or unread
        const char* szLogged;
    };
    // A non-null szPath also means that the call must return true. The base and the name are
    // joined as they stand, so a slash in the name survives in the path. No page called "..x.txt"
    // is written, so that row ends in null like the refused ones.
    const Case cases[] = {
        {"a page under the base", "x.txt", "Help\\x.txt", nullptr},
        {"in a sub-folder", "CH\\x.txt", "Help\\CH\\x.txt", nullptr},
        {"with a slash", "CH/x.txt", "Help\\CH/x.txt", nullptr},
        {"a name starting with dots is a name", "..x.txt", nullptr, "Help\\..x.txt"},
        {"climbing out", "..\\x.txt", nullptr, "Help\\..\\x.txt"},
        {"climbing out and back", "CH/../x.txt", nullptr, "Help\\CH/../x.txt"},
        {"a GBK trail byte that is a backslash still separates", "\x95\\..\\x.txt", nullptr, "Help\\\x95\\..\\x.txt"},
        {"an absolute name", strAbsolute, nullptr, nullptr},
        {"a rooted name", "\\x.txt", nullptr, "Help\\\\x.txt"},
        {"a drive letter", "C:\\x.txt", nullptr, "C:\\x.txt"},
        {"no name", "", nullptr, "Help\\"},
        {"a missing page", "Missing.txt", nullptr, "Help\\Missing.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // A new log for each case, so the exact comparison below sees the lines of this case
        // alone.
        UiLogScope scope;
        Lines entries{"left over"};
        std::string strPath = "before";
        const bool bRead = FileHelper::ReadTarget("Help\\", c.strName.c_str(), entries, strPath);
        EXPECT_EQ(bRead, c.szPath != nullptr);
        if (c.szPath) {
            EXPECT_EQ(strPath, c.szPath);
            EXPECT_EQ(entries.size(), 1u);
            EXPECT_TRUE(scope.log.errors.empty());
            continue;
        }
        // The caller's path changes only on success, while the entries are emptied on failure.
        EXPECT_EQ(strPath, "before");
        EXPECT_TRUE(entries.empty());
        // The absolute name depends on the temporary folder, so its log line is put together here
        // instead of in the table.
        const std::string strLogged = c.szLogged ? c.szLogged : ("Help\\" + strAbsolute);
        EXPECT_EQ(scope.log.errors, (Lines{"FileHelper::Read( " + strLogged + " ) failed!"}));
    }
}

}  // namespace
}  // namespace test
