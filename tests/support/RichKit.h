// Small stand-ins for the rich-text tests: a font of fixed widths (ASCII 10 px, a GBK pair 16 px,
// 14 px high), so fits and cuts read straight off the text, and a host that records repaints.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/Canvas.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"

namespace test {

class RichFont final : public ITTFont {
public:
    static constexpr int kAscii = 10;
    static constexpr int kPair = 16;
    static constexpr int kHeight = 14;

    void Release() override {}
    bool Create(const void*, int, int, int, int) override { return true; }
    int GetHeight() override { return kHeight; }
    int GetTextWidth(const char* szText) override
    {
        int nWidth = 0;
        for (size_t i = 0; szText[i] != '\0'; ++i) {
            const bool bPair = static_cast<uint8_t>(szText[i]) > 128 && szText[i + 1] != '\0';
            nWidth += GetCharWidth(bPair ? 256 : 0);
            i += bPair ? 1 : 0;
        }
        return nWidth;
    }
    int GetCharWidth(uint16_t wChar) override { return wChar > 255 ? kPair : kAscii; }
    void Assign(ITTFont*) override {}
};

class RecordingHost final : public XItemHost {
public:
    void InvalidateItem(XLine* pLine, XItem* pItem) override { calls.emplace_back(pLine, pItem); }
    std::vector<std::pair<XLine*, XItem*>> calls;
};

}  // namespace test
