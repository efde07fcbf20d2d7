/*
 * Checks the conversion between GBK and UTF-8, then the clipboard that carries GBK text. The
 * clipboard has to be opened before text is set or read, while the format query also works when it
 * is closed. Its state is global, so the fixture resets it before and after a test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace {

const char GBK_ZHONGWEN[] = "\xd6\xd0\xce\xc4";
const char UTF8_ZHONGWEN[] = "\xe4\xb8\xad\xe6\x96\x87";

TEST(Gbk, ChineseRoundTripsBetweenGbkAndUtf8)
{
    EXPECT_EQ(Platform::GbkToUtf8(GBK_ZHONGWEN), UTF8_ZHONGWEN);
    EXPECT_EQ(Platform::Utf8ToGbk(UTF8_ZHONGWEN), GBK_ZHONGWEN);
    EXPECT_EQ(Platform::GbkToUtf8("abc"), "abc");
    EXPECT_EQ(Platform::Utf8ToGbk(""), "");
}

TEST(Gbk, BadOrUnmappableBytesBecomeQuestionMarks)
{
    // A lone lead byte at the end, a bad trail byte, and an emoji GBK has no code for.
    EXPECT_EQ(Platform::GbkToUtf8("a\xd6"), "a?");
    // The literal is split because "\xffb" would take b as a further hex digit. Only the bad byte
    // is replaced; b survives.
    EXPECT_EQ(Platform::GbkToUtf8("\xff" "b"), "?b");
    EXPECT_EQ(Platform::Utf8ToGbk("x\xf0\x9f\x98\x80y"), "x?y");
    EXPECT_EQ(Platform::Utf8ToGbk("\xe4\xb8"), "?");
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetHeadless(true);
        Platform::Reset();
    }
    void TearDown() override { Platform::Reset(); }
};

TEST_F(ClipboardTest, TextGoesInAndOutOnlyWhileOpen)
{
    char buf[16];
    EXPECT_FALSE(SetClipboardText("closed"));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardText(GBK_ZHONGWEN));
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT + 1));
    EXPECT_EQ(GetClipboardText(buf, sizeof(buf)), 0);  // closed
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardText(buf, sizeof(buf)), 4);
    EXPECT_STREQ(buf, GBK_ZHONGWEN);
    // Three bytes hold one two-byte character and the terminator, so 2 is returned.
    EXPECT_EQ(GetClipboardText(buf, 3), 2);
    EXPECT_EQ(std::strlen(buf), 2u);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
}

}  // namespace
