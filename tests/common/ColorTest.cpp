#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "common/Color16.h"

namespace {

struct ConversionCase {
    uint32_t dwRGB;
    uint16_t wColor;     // from the 24-bit value
    uint32_t dwBackRGB;  // ToRGB of that word
};

std::ostream& operator<<(std::ostream& os, const ConversionCase& c)
{
    return os << std::hex << "0x" << c.dwRGB;
}

class Color16Conversion : public testing::TestWithParam<ConversionCase> {};

const ConversionCase kConversions[] = {
    {0xFF0000, 0xF800, 0xFF0000},
    {0x00FF00, 0x07E0, 0x00FF00},
    {0x0000FF, 0x001F, 0x0000FF},
    {0xFFFFFF, 0xFFFF, 0xFFFFFF},
    {0x000000, 0x0000, 0x000000},
    {0x808080, 0x8410, 0x808080},
    // The low bits of each byte come back as copies of the field's low bits.
    {0x7F7F7F, 0x7BEF, 0x7F7F7F},
    {0x123456, 0x11AA, 0x123552},
    // Bits below each field are dropped; bits above 23 are ignored.
    {0x070307, 0x0000, 0x000000},
    {0xAB00FF00, 0x07E0, 0x00FF00},
};

}  // namespace

TEST_P(Color16Conversion, FromRgb24KeepsTopBitsAndToRgbRepeatsLowBits)
{
    const ConversionCase& c = GetParam();
    const CColor16 clr(c.dwRGB);
    EXPECT_EQ(clr.GetWord(), c.wColor);
    EXPECT_EQ(clr.ToRGB(), c.dwBackRGB);

    CColor16 clrSet;
    clrSet.SetRGB((c.dwRGB >> 16) & 0xFF, (c.dwRGB >> 8) & 0xFF, c.dwRGB & 0xFF);
    EXPECT_EQ(clrSet.GetWord(), c.wColor);
}

INSTANTIATE_TEST_SUITE_P(Table, Color16Conversion, testing::ValuesIn(kConversions));

TEST(Color16, SetRgbClampsChannelsOutsideAByte)
{
    CColor16 clr;
    EXPECT_EQ(clr.SetRGB(-1, 256, 1000).GetWord(), 0x07FF);
    EXPECT_EQ(clr.SetRGB(INT32_MIN, INT32_MAX, 0).GetWord(), 0x07E0);
}

TEST(Color16, DefaultIsBlack)
{
    EXPECT_EQ(CColor16().GetWord(), 0);
    CColor16 aTable[4];
    for (const CColor16& clr : aTable)
        EXPECT_EQ(clr.GetWord(), 0);
}

namespace {

struct HslCase {
    uint16_t wColor;
    int32_t lHue, lSat, lLight;
};

std::ostream& operator<<(std::ostream& os, const HslCase& c)
{
    return os << std::hex << "0x" << c.wColor;
}

class Color16ToHsl : public testing::TestWithParam<HslCase> {};

const HslCase kHsl[] = {
    {0xF800, 0, 255, 128},
    {0x07E0, 120, 255, 128},
    {0x001F, 240, 255, 128},
    {0xFFE0, 60, 255, 128},
    {0x07FF, 180, 255, 128},
    {0xFC00, 30, 255, 128},
    // -60 degrees rounds toward zero to -59 before it wraps.
    {0xF81F, 301, 255, 128},
    {0x4A69, 120, 10, 76},
    // Greys have neither hue nor saturation.
    {0xFFFF, 0, 0, 255},
    {0x8410, 0, 0, 128},
    {0x0000, 0, 0, 0},
};

}  // namespace

TEST_P(Color16ToHsl, MatchesHandComputedValues)
{
    const HslCase& c = GetParam();
    int32_t lHue = -1, lSat = -1, lLight = -1;
    CColor16::FromWord(c.wColor).ToHSL(lHue, lSat, lLight);
    EXPECT_EQ(lHue, c.lHue);
    EXPECT_EQ(lSat, c.lSat);
    EXPECT_EQ(lLight, c.lLight);
}

INSTANTIATE_TEST_SUITE_P(Table, Color16ToHsl, testing::ValuesIn(kHsl));

namespace {

struct SetHslCase {
    const char* szName;
    int32_t lHue, lSat, lLight;
    uint16_t wColor;
};

std::ostream& operator<<(std::ostream& os, const SetHslCase& c)
{
    return os << c.szName;
}

class Color16SetHsl : public testing::TestWithParam<SetHslCase> {};

const SetHslCase kSetHsl[] = {
    {"Red", 0, 255, 128, 0xF800},
    {"Green", 120, 255, 128, 0x07E0},
    {"Blue", 240, 255, 128, 0x001F},
    {"MagentaFromRoundedHue", 301, 255, 128, 0xF81F},
    {"GreyWithoutSaturation", 77, 0, 128, 0x8410},
    {"White", 0, 0, 255, 0xFFFF},
    // Hue 130 at full saturation: red at p = 1/255, blue on the rising edge at 43.
    {"GreenishHue", 130, 255, 128, 0x07E5},
    // Dark blue: q = 60/255, p = 0; green on the falling edge at 20.
    {"DarkBlue", 220, 255, 30, 0x00A7},
    // Hues far outside the circle stay safe.
    {"HueFarOutside", -100000000, 255, 128, 0x0000},
    {"HueTwoTurns", 720, 255, 128, 0x0000},
};

}  // namespace

TEST_P(Color16SetHsl, GivesHandComputedWord)
{
    const SetHslCase& c = GetParam();
    CColor16 clr;
    EXPECT_EQ(clr.SetHSL(c.lHue, c.lSat, c.lLight).GetWord(), c.wColor);
}

INSTANTIATE_TEST_SUITE_P(Table, Color16SetHsl, testing::ValuesIn(kSetHsl),
                         [](const testing::TestParamInfo<SetHslCase>& info) { return info.param.szName; });
