/*
 * Converts RGB565 colours to and from byte channels and HSL. SetRGB does the clamping and packing,
 * and SetHSL ends in it too. ToHSL starts from the bytes of ToRGB and works in double, while
 * SetHSL works in float.
 */
#include "common/Color16.h"

#include <algorithm>

namespace {

int32_t ClampByte(int32_t lValue)
{
    return std::clamp(lValue, 0, 255);
}

// x + 0.5 truncated toward zero.
int32_t Round(double x)
{
    return static_cast<int32_t>(x + 0.5);
}

// A channel in 0-1 to a byte. Out-of-range and NaN values (from hues far outside 0-360)
// end at the nearer limit instead of an undefined conversion.
int32_t ChannelByte(float fValue)
{
    const float f = fValue * 255.0f + 0.5f;
    // Negated because f > 0 is false for NaN, which so ends here as 0.
    if (!(f > 0.0f))
        return 0;
    if (f >= 256.0f)
        return 255;
    return static_cast<int32_t>(f);
}

// Over one turn of t the channel climbs from p to q in the first sixth, stays at q until a half,
// falls back by two thirds and then rests at p. At t = 1/12 it is halfway between them.
float HueToChannel(float p, float q, float t)
{
    if (6.0f * t < 1.0f)
        return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f)
        return q;
    if (3.0f * t < 2.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

}  // namespace

CColor16& CColor16::SetRGB(int32_t lRed, int32_t lGreen, int32_t lBlue)
{
    // Clamping first keeps a channel from spilling into its neighbour's bits. 200, 100, 50 become
    // the fields 25, 25, 6, the word 0xCB26; ToRGB expands that to 201, 101, 54.
    m_wColor = static_cast<uint16_t>(((ClampByte(lRed) >> 3) << 11) | ((ClampByte(lGreen) >> 2) << 5) |
                                     (ClampByte(lBlue) >> 3));
    return *this;
}

uint32_t CColor16::ToRGB() const
{
    const uint32_t r = GetRed();
    const uint32_t g = GetGreen();
    const uint32_t b = GetBlue();
    return ((r * 8 + r % 8) << 16) | ((g * 4 + g % 4) << 8) | (b * 8 + b % 8);
}

void CColor16::ToHSL(int32_t& lHue, int32_t& lSat, int32_t& lLight) const
{
    const uint32_t dwRGB = ToRGB();
    const double r = ((dwRGB >> 16) & 0xFF) / 255.0;
    const double g = ((dwRGB >> 8) & 0xFF) / 255.0;
    const double b = (dwRGB & 0xFF) / 255.0;
    const double dMax = std::max({r, g, b});
    const double dMin = std::min({r, g, b});
    const double l = (dMax + dMin) / 2.0;
    double h = 0.0;
    double s = 0.0;
    // Greys keep hue and saturation 0, which also avoids dividing by a zero d.
    if (dMax != dMin) {
        const double d = dMax - dMin;
        s = l < 0.5 ? d / (dMax + dMin) : d / (2.0 - dMax - dMin);
        // Exact comparison works, as dMax is a copy of one of the channels.
        if (r == dMax)
            h = (g - b) / d;
        else if (g == dMax)
            h = 2.0 + (b - r) / d;
        else
            h = 4.0 + (r - g) / d;
    }
    lHue = Round(h * 60.0);
    // Negative only when red is the maximum and blue exceeds green. Full magenta has h = -1: -60 +
    // 0.5 truncates to -59, and adding 360 gives 301.
    if (lHue < 0)
        lHue += 360;
    lSat = Round(s * 255.0);
    lLight = Round(l * 255.0);
}

CColor16& CColor16::SetHSL(int32_t lHue, int32_t lSat, int32_t lLight)
{
    const float S = static_cast<float>(lSat) / 255.0f;
    const float L = static_cast<float>(lLight) / 255.0f;
    if (S == 0.0f) {
        const int32_t lByte = ChannelByte(L);
        return SetRGB(lByte, lByte, lByte);
    }
    const float q = L < 0.5f ? L * (1.0f + S) : L + S - L * S;
    const float p = 2.0f * L - q;
    const float h = static_cast<float>(lHue) / 360.0f;
    // Red and blue are read a third of a turn either side of the hue. One wrap is enough for hues
    // of 0-360.
    float tr = h + 1.0f / 3.0f;
    if (tr > 1.0f)
        tr -= 1.0f;
    float tb = h - 1.0f / 3.0f;
    if (tb < 0.0f)
        tb += 1.0f;
    return SetRGB(ChannelByte(HueToChannel(p, q, tr)), ChannelByte(HueToChannel(p, q, h)),
                  ChannelByte(HueToChannel(p, q, tb)));
}
