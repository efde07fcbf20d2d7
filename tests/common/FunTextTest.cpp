/*
 * Checks the text helpers, mostly from tables of cases: bounded copy, replacement in a std::string
 * and in a char array, decimal text, splitting, two-byte characters and lists of numbers joined by
 * plus signs. Expected texts in GBK are spelled as byte escapes, so they don't depend on the
 * encoding of the source. The number tests swap a capturing log into g_pLog, because a bad token
 * shows up there and not in the returned count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FunText.h"
#include "tests/support/CaptureLog.h"

namespace {

// szName becomes part of the gtest name, so it must be unique within its table and hold only
// letters, digits and underscores.
struct StrCopyCase {
    const char* szName;
    const char* szSrc;
    int32_t lSize;
    const char* szExpected;
};

// Named in test output by the case, not by its bytes.
void PrintTo(const StrCopyCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}


// The table below keeps c_str() pointers into these two strings, so they must be defined above it
// and stay unchanged.
const std::string kForty(40, 'k');
const std::string kThirtyOne(31, 'k');

const StrCopyCase kStrCopyCases[] = {
    {"LongTextKeepsSizeMinusOne", kForty.c_str(), 32, kThirtyOne.c_str()},
    {"ShortTextCopiedWhole", "UserData", 32, "UserData"},
    {"TextOfExactlySizeMinusOneFits", "abc", 4, "abc"},
    {"TextOfExactlySizeLosesLastByte", "abcd", 4, "abc"},
    {"SizeOneGivesEmptyText", "abc", 1, ""},
    {"NullSourceGivesEmptyText", nullptr, 8, ""},
};

class FunStrCopy : public ::testing::TestWithParam<StrCopyCase> {};

TEST_P(FunStrCopy, CopiesAtMostSizeMinusOneAndTerminates)
{
    const StrCopyCase& c = GetParam();
    // The array is larger than the biggest size in the table (32) and holds no terminator of its
    // own, so both a missing terminator and a write past the size show up.
    char szDst[64];
    std::memset(szDst, 'x', sizeof(szDst));
    EXPECT_EQ(Fun_StrCopy(szDst, c.szSrc, c.lSize), szDst);
    EXPECT_STREQ(szDst, c.szExpected);
    // Nothing past the given size is written.
    for (size_t i = static_cast<size_t>(c.lSize); i < sizeof(szDst); ++i)
        ASSERT_EQ(szDst[i], 'x') << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Fun, FunStrCopy, ::testing::ValuesIn(kStrCopyCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(Fun, StrCopyOfSizeZeroOrNullDestinationWritesNothing)
{
    char szDst[4] = {'x', 'x', 'x', 'x'};
    // A size of zero or less leaves no room even for a terminator. The array is therefore compared
    // by length, as it isn't a terminated text.
    Fun_StrCopy(szDst, "abc", 0);
    Fun_StrCopy(szDst, "abc", -5);
    EXPECT_EQ(std::string(szDst, 4), "xxxx");
    EXPECT_EQ(Fun_StrCopy(nullptr, "abc", 4), nullptr);
}

// GBK: the full-width comma, and the two characters of a sample word.
constexpr const char* kGbkComma = "\xa3\xac";
constexpr const char* kGbkWord = "\xd6\xd0\xce\xc4";

// bReplaced is a flag and not a count: the case with two commas also expects 1.
struct ReplaceCase {
    const char* szName;
    const char* szText;
    const char* szFind;
    const char* szReplace;
    const char* szResult;
    int32_t bReplaced;
};

void PrintTo(const ReplaceCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

// Literals are split after a byte escape where a letter such as b or c follows, since a hex escape
// swallows every hex digit after it and \xac followed by b would be read as one number. In the
// restart case "abb" becomes "ab", which matches again at position 0 and becomes "a". In the last
// case each a of "aXa" is replaced just once, giving "aaXaa".
const ReplaceCase kReplaceCases[] = {
    {"FullWidthCommas", "a\xa3\xac" "b\xa3\xac" "c", kGbkComma, ",", "a,b,c", 1},
    {"NothingFoundLeavesText", "a,b", kGbkComma, ",", "a,b", 0},
    {"BracketsToColourTags", "[red]x", "[", "<c>", "<c>red]x", 1},
    {"EmptyFindReplacesNothing", "abc", "", "x", "abc", 0},
    {"NullFindReplacesNothing", "abc", nullptr, "x", "abc", 0},
    {"NullReplacementReplacesNothing", "abc", "b", nullptr, "abc", 0},
    {"ReplacementToNothing", "a--b--", "--", "", "ab", 1},
    // The search goes on from the start of the inserted text, so a new match it forms counts.
    {"SearchRestartsAtTheInsertedText", "abb", "ab", "a", "a", 1},
    // A replacement that holds its own find text ends instead of growing for ever.
    {"ReplacementHoldingTheFindTextEnds", "aXa", "a", "aa", "aaXaa", 1},
};

class FunReplaceAll : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(FunReplaceAll, ReplacesEveryOccurrence)
{
    const ReplaceCase& c = GetParam();
    std::string str = c.szText;
    EXPECT_EQ(Fun_ReplaceAll(str, c.szFind, c.szReplace), c.bReplaced);
    EXPECT_EQ(str, c.szResult);

    // The same cases run through the array form. With 64 bytes no result is cut, so both forms
    // must agree; cutting has its own test below.
    char szBuf[64];
    Fun_StrCopy(szBuf, c.szText, sizeof(szBuf));
    EXPECT_EQ(Fun_ReplaceAllInBuf(szBuf, c.szFind, c.szReplace), c.bReplaced);
    EXPECT_STREQ(szBuf, c.szResult);
}

INSTANTIATE_TEST_SUITE_P(Fun, FunReplaceAll, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(Fun, ReplaceAllInBufCutsALongResultAtACharacterBorder)
{
    char szBuf[8] = "[[[";
    // No size is passed, yet the cut follows the array: the full result "<c><c><c>" has 9
    // characters, and 8 bytes hold 7 of them plus the terminator. The answer is still 1.
    EXPECT_EQ(Fun_ReplaceAllInBuf(szBuf, "[", "<c>"), 1);
    EXPECT_STREQ(szBuf, "<c><c><");

    // The cut would fall after the first byte of a two-byte character: the whole one goes.
    char szGbk[6] = "x";
    // Six bytes leave room for five characters: a, b, D6, D0 and CE. CE is only the first half of
    // its character, so it is dropped and four bytes stay.
    EXPECT_EQ(Fun_ReplaceAllInBuf(szGbk, "x", "ab\xd6\xd0\xce\xc4"), 1);
    EXPECT_STREQ(szGbk, "ab\xd6\xd0");
    char szOdd[6] = "x";
    // Here the fifth byte would be D6 without its D0, so the text ends after "abcd".
    EXPECT_EQ(Fun_ReplaceAllInBuf(szOdd, "x", "abcd\xd6\xd0"), 1);
    EXPECT_STREQ(szOdd, "abcd");
}

TEST(Fun, IntToStrWritesDecimalTextIntoOneSharedBuffer)
{
    // INT32_MIN has no positive counterpart in int32_t, so code that negates the number before
    // taking its digits would fail on it.
    const std::pair<int32_t, const char*> kCases[] = {
        {-45, "-45"}, {0, "0"}, {1000, "1000"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
    for (const auto& [n, sz] : kCases)
        EXPECT_STREQ(Fun_IntToStr(n), sz);
    // The returned pointer is good only until the next call: p was "1" and reads "2" after it. A
    // caller that needs both texts must copy the first.
    const char* p = Fun_IntToStr(1);
    EXPECT_EQ(Fun_IntToStr(2), p);
    EXPECT_STREQ(p, "2");
}

TEST(Fun, SplitStringGivesNoEmptyTokens)
{
    std::vector<std::string> v = {"old"};
    // The old content of the vector is dropped before the tokens go in, and the result is the
    // number of tokens.
    EXPECT_EQ(Fun_SplitString("1,,2", ",", v), 2);
    EXPECT_EQ(v, (std::vector<std::string>{"1", "2"}));
    // The second argument is a set of single characters, each of which separates on its own, not
    // one separator text.
    EXPECT_EQ(Fun_SplitString(",; a;b ,c;;", ",; ", v), 3);
    EXPECT_EQ(v, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Fun_SplitString(",,,", ",", v), 0);
    EXPECT_TRUE(v.empty());
    // Without separators the whole text is one token.
    EXPECT_EQ(Fun_SplitString("abc", nullptr, v), 1);
    EXPECT_EQ(v, (std::vector<std::string>{"abc"}));

    // A null text returns before the vector is cleared, unlike a text of separators only, which
    // empties it.
    v = {"kept"};
    EXPECT_EQ(Fun_SplitString(nullptr, ",", v), 0);
    EXPECT_EQ(v, (std::vector<std::string>{"kept"}));
}

TEST(Fun, IsDBCSCutFindsTheFirstByteOfATwoByteCharacter)
{
    // The answer needs a walk from the start of the text: the second bytes D0 and C4 lie in the
    // same range as first bytes, so looking at the byte alone would wrongly give true at indexes 3
    // and 5.
    const std::string kMixed = std::string("ab") + kGbkWord;  // a b [D6 D0] [CE C4]
    const struct {
        const char* szText;
        int32_t lIndex;
        bool bCut;
    } kCases[] = {
        {kMixed.c_str(), 2, true},   {kMixed.c_str(), 1, false}, {kMixed.c_str(), 3, false},
        {kMixed.c_str(), 4, true},   {kMixed.c_str(), 5, false}, {kMixed.c_str(), 6, false},
        {kMixed.c_str(), 100, false}, {kMixed.c_str(), -1, false}, {kGbkWord, 0, true},
        {kGbkWord, 1, false},        {"plain", 2, false},        {"", 0, false},
        {nullptr, 0, false},
        // A first byte with nothing after it still counts, and the walk stops at the end.
        {"a\xd6", 1, true},          {"a\xd6", 2, false},        {"\x80x", 0, false},
    };
    // True means that ending the text right after this index would split a character. Negative
    // indexes, the terminator at 6 and positions beyond it answer false.
    for (const auto& c : kCases)
        EXPECT_EQ(Fun_IsDBCSCut(c.szText, c.lIndex), c.bCut) << "index " << c.lIndex;
}

// The game's log is a capturing one for the test.
class FunGetArrayLong : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOld = g_pLog;
        g_pLog = &m_log;
    }
    // m_log dies with the fixture, so the global must stop pointing at it first.
    void TearDown() override { g_pLog = m_pOld; }

    test::CaptureLog m_log;
    ILog* m_pOld = nullptr;
};

TEST_F(FunGetArrayLong, ReadsPlusSeparatedNumbers)
{
    // An empty token counts as 0, but it logs an error only when a plus ends it: "1++3" logs one,
    // while the empty end of "7+" logs none. Text that is no number gives 0 silently, leading
    // blanks are skipped, and values out of range are held at the int32_t limits.
    const struct {
        const char* szText;
        std::vector<int32_t> vValues;
        size_t uErrors;
    } kCases[] = {
        {"10+20+30", {10, 20, 30}, 0},
        {"5", {5}, 0},
        {"1++3", {1, 0, 3}, 1},
        {"7+", {7, 0}, 0},
        {"+", {0, 0}, 1},
        {"-5+x+ 8", {-5, 0, 8}, 0},
        {"99999999999+-99999999999", {INT32_MAX, INT32_MIN}, 0},
    };
    for (const auto& c : kCases) {
        m_log.errors.clear();
        // Left unset on purpose of the comparison below, which covers only as many entries as the
        // function reports.
        int32_t lArray[8];
        EXPECT_EQ(Fun_GetArrayLong(c.szText, lArray, 8), static_cast<int32_t>(c.vValues.size())) << c.szText;
        EXPECT_EQ(std::vector<int32_t>(lArray, lArray + c.vValues.size()), c.vValues) << c.szText;
        // Checked before the vector form runs, so that only errors of the array form are counted.
        EXPECT_EQ(m_log.errors.size(), c.uErrors) << c.szText;

        // The vector form appends: 42 must stay in front of the new numbers, whereas the array
        // form fills from index 0.
        std::vector<int32_t> vList = {42};
        EXPECT_EQ(Fun_GetArrayLong(c.szText, vList), static_cast<int32_t>(c.vValues.size()));
        std::vector<int32_t> vExpected = {42};
        vExpected.insert(vExpected.end(), c.vValues.begin(), c.vValues.end());
        EXPECT_EQ(vList, vExpected) << c.szText;
    }
}

TEST_F(FunGetArrayLong, EmptyTokenLogsTheWholeTextInGbk)
{
    int32_t lArray[4];
    Fun_GetArrayLong("1++3", lArray, 4);
    ASSERT_EQ(m_log.errors.size(), 1u);
    EXPECT_EQ(m_log.errors[0], "Fun_GetArrayLong \xd4\xbd\xbd\xe7 1++3");
}

TEST_F(FunGetArrayLong, StopsAtTheLimitAndLeavesTheRestOfTheArray)
{
    int32_t lArray[4] = {-9, -9, -9, -9};
    // The result is the count of numbers stored, 2, and not the 3 that the text holds.
    EXPECT_EQ(Fun_GetArrayLong("1+2+3", lArray, 2), 2);
    EXPECT_EQ(std::vector<int32_t>(lArray, lArray + 4), (std::vector<int32_t>{1, 2, -9, -9}));
    // A limit of 0 means no limit, so both numbers are stored. The caller must then be sure that
    // the array is large enough.
    EXPECT_EQ(Fun_GetArrayLong("4+5", lArray, 0), 2);
    EXPECT_EQ(std::vector<int32_t>(lArray, lArray + 4), (std::vector<int32_t>{4, 5, -9, -9}));
}

TEST_F(FunGetArrayLong, NullOrEmptyTextReadsNothing)
{
    int32_t lArray[2] = {-9, -9};
    EXPECT_EQ(Fun_GetArrayLong(nullptr, lArray, 2), 0);
    EXPECT_EQ(Fun_GetArrayLong("", lArray, 2), 0);
    // A null array gives 0 even when the text holds a number.
    EXPECT_EQ(Fun_GetArrayLong("1", nullptr, 2), 0);
    EXPECT_EQ(lArray[0], -9);
    std::vector<int32_t> v;
    EXPECT_EQ(Fun_GetArrayLong("", v), 0);
    EXPECT_TRUE(v.empty());
}

// Tokens are read through a 2048-byte buffer: a longer one logs an error and must not run
// past it (the sanitizer watches), whether it sits inside the list or at its end.
TEST_F(FunGetArrayLong, TokensLongerThanTheBufferLogAnErrorWithoutOverrun)
{
    // The longest token without an error depends on its place: 2048 characters when a plus follows
    // it, but 2047 when it ends the text.
    const struct {
        const char* szName;
        size_t uMiddleLen;  // 0: no middle token
        size_t uLastLen;
        bool bError;
    } kCases[] = {
        {"MiddleOfBufferSize", 2048, 1, false}, {"MiddleOneLonger", 2049, 1, true},
        {"MiddleFarLonger", 5000, 1, true},      {"LastOneShorter", 0, 2047, false},
        {"LastOfBufferSize", 0, 2048, true},     {"LastFarLonger", 0, 6000, true},
    };
    for (const auto& c : kCases) {
        m_log.errors.clear();
        // Leading zeros keep the value small however long the token is.
        std::string strText = "1+";
        if (c.uMiddleLen)
            strText += std::string(c.uMiddleLen - 1, '0') + "7+";
        // The one digit at the end makes up the full length: 2047 means 2046 zeros and a 3, still
        // worth 3 if read whole.
        strText += std::string(c.uLastLen - 1, '0') + "3";
        int32_t lArray[4] = {};
        int32_t lCount = Fun_GetArrayLong(strText.c_str(), lArray, 4);
        // A token that is too long still counts as one entry, so the count is the same with or
        // without an error. Only its value is left unchecked below.
        ASSERT_EQ(lCount, c.uMiddleLen ? 3 : 2) << c.szName;
        EXPECT_EQ(lArray[0], 1) << c.szName;
        // Within the buffer the value is read whole.
        if (c.uMiddleLen && c.uMiddleLen <= 2048) {
            EXPECT_EQ(lArray[1], 7) << c.szName;
        }
        if (c.uLastLen <= 2047) {
            EXPECT_EQ(lArray[lCount - 1], 3) << c.szName;
        }
        EXPECT_EQ(m_log.errors.size(), c.bError ? 1u : 0u) << c.szName;
        if (c.bError) {
            // rfind with position 0 tests for a prefix. The message quotes the text from its
            // beginning, not just the long token, hence the "1+".
            EXPECT_EQ(m_log.errors[0].rfind("Fun_GetArrayLong \xd4\xbd\xbd\xe7 1+", 0), 0u) << c.szName;
        }
    }
}

}  // namespace
