// The scroll bar of the rich-text views: their ranges are in pixels, so an arrow moves a
// line of text, 16 pixels, at a time.
#pragma once
#include "ui/ScrollBar.h"

class XTextScrollBar : public XScrollBar {
public:
    static constexpr int LINE_PIXELS = 16;

    void LineUp() override;
    void LineDown() override;

protected:
    ~XTextScrollBar() override = default;
};
