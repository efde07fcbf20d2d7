#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "common/FunText.h"

namespace {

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
    Fun_StrCopy(szDst, "abc", 0);
    Fun_StrCopy(szDst, "abc", -5);
    EXPECT_EQ(std::string(szDst, 4), "xxxx");
    EXPECT_EQ(Fun_StrCopy(nullptr, "abc", 4), nullptr);
}

}  // namespace
