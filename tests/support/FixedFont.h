// A font of fixed widths for layout tests: every byte the same width, a GBK pair two bytes'
// worth, 10 px high. It has no glyphs, so a canvas draws nothing with it.
#pragma once
#include <cstdint>

#include "engine/Canvas.h"

namespace test {

class FixedFont final : public ITTFont {
public:
    static constexpr int BYTE_W = 6;
    static constexpr int PAIR_W = 2 * BYTE_W;
    static constexpr int HEIGHT = 10;

    explicit FixedFont(int nByteWidth = BYTE_W) : m_nByteWidth(nByteWidth) {}

    void Release() override {}
    bool Create(const void*, int, int, int, int) override { return true; }
    int GetHeight() override { return HEIGHT; }
    int GetTextWidth(const char* szText) override
    {
        int w = 0;
        for (const char* p = szText; p && *p;) {
            const bool bPair = static_cast<unsigned char>(*p) >= 0x81 && p[1];
            w += bPair ? 2 * m_nByteWidth : m_nByteWidth;
            p += bPair ? 2 : 1;
        }
        return w;
    }
    int GetCharWidth(uint16_t wChar) override { return wChar > 0xFF ? 2 * m_nByteWidth : m_nByteWidth; }
    void Assign(ITTFont*) override {}

private:
    int m_nByteWidth;
};

}  // namespace test
