// A colour as the engine takes it: one RGB565 word, red in bits 15-11, green 10-5, blue 4-0.
// Also the HSL model that palette shifts and colour-change modes work in.
#pragma once
#include <cstdint>
#include <type_traits>

class CColor16 {
public:
    // Zero rather than unset, so a table that was never filled reads black.
    constexpr CColor16() : m_wColor(0) {}
    // From 0x00RRGGBB, keeping the top bits of each channel.
    constexpr explicit CColor16(uint32_t dwRGB)
        : m_wColor(static_cast<uint16_t>(((dwRGB >> 8) & 0xF800) | ((dwRGB >> 5) & 0x07E0) | ((dwRGB >> 3) & 0x001F)))
    {
    }
    static constexpr CColor16 FromWord(uint16_t wColor)
    {
        CColor16 clr;
        clr.m_wColor = wColor;
        return clr;
    }

    // Channels as 0-255; values outside are clamped.
    CColor16& SetRGB(int32_t lRed, int32_t lGreen, int32_t lBlue);
    // 0x00RRGGBB; the low bits of each byte repeat the field's, so white stays 0xFFFFFF.
    uint32_t ToRGB() const;

    // Hue 0-360, saturation and lightness 0-255.
    void ToHSL(int32_t& lHue, int32_t& lSat, int32_t& lLight) const;
    // Computed in single precision, as the palettes were made with it.
    CColor16& SetHSL(int32_t lHue, int32_t lSat, int32_t lLight);

    constexpr uint16_t GetWord() const { return m_wColor; }
    constexpr int32_t GetRed() const { return m_wColor >> 11; }
    constexpr int32_t GetGreen() const { return (m_wColor >> 5) & 0x3F; }
    constexpr int32_t GetBlue() const { return m_wColor & 0x1F; }

    constexpr bool operator==(const CColor16&) const = default;

    uint16_t m_wColor;
};

// Tables of colours go to the engine as tables of words.
static_assert(sizeof(CColor16) == 2 && std::is_standard_layout_v<CColor16>);
