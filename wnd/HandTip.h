// One pointing-hand hint of the hand window: where it points, and the frame and text view of
// its tip, made once and reused from the window's pool.
#pragma once
#include <cstdint>

#include "scene/SceneWndHost.h"

class IBitmap;
class ICanvas;
class XControlBase;
class XItemContainer;
class XLineParser;

class CHandTip {
public:
    static constexpr int HAND_PICTURE_DIRS = 4;
    static constexpr int HAND_PICTURE_FRAMES = 2;
    using HandPictures = IBitmap* [HAND_PICTURE_DIRS][HAND_PICTURE_FRAMES];

    // The controls belong to the hand window; the hint only places and paints them.
    CHandTip(XControlBase* pFrame, XItemContainer* pText) : m_pFrame(pFrame), m_pText(pText) {}

    // The hint's point and tip; a tip id below 1 is a hand alone. The tip's lines are laid out
    // across the width with the parser.
    void Set(const ST_HandTip& hint, int32_t lWidth, XLineParser& parser);
    // Frame and text hidden.
    void Hide();
    // The box beside the point by the hand's direction, kept on the screen's right edge, then
    // the hand picture of that direction in its frame of the blink.
    void Draw(ICanvas* pCanvas, const HandPictures& pictures, uint32_t uTickMs);

    const ST_HandTip& GetHint() const { return m_hint; }
    int32_t GetTextWidth() const { return m_lWidth; }
    XControlBase* GetFrame() const { return m_pFrame; }
    XItemContainer* GetText() const { return m_pText; }

private:
    ST_HandTip m_hint{};
    int32_t m_lWidth = 0;
    XControlBase* m_pFrame;
    XItemContainer* m_pText;
};
