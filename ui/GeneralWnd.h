// The skinned window. One picture is cut into eleven rectangles of 44 numbers {x, y, w, h}:
// four corners (0 top-left, 2 top-right, 5 bottom-left, 7 bottom-right), four edges tiled along
// the sides (1 top, 3 left, 4 right, 6 bottom), the centre tile (8), the centre area (9) that
// grows with the window, and the box the caption is centred in (10). Hit tests follow the cut,
// so see-through pixels of the frame let clicks through.
#pragma once
#include <array>

#include "ui/MainWnd.h"

class IResNode;

class XGeneralWnd : public XMainWnd {
public:
    static constexpr int SKIN_NUMBERS = 44;
    using Skin = std::array<int, SKIN_NUMBERS>;

    // Border alpha 256, the desktop's outline font.
    XGeneralWnd();

    // Outside the window: 1. Without picture: 0, so the window catches every click inside it.
    int IsTransparentAt(int x, int y) override;
    // The frame is laid out again; the caption keeps its place.
    void SetRect(const RECT& rc) override;
    void SetCaption(const char* szText) override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

    // 0 leaves the frame out; it blends only while the window itself is translucent.
    void SetBorderAlpha(int nAlpha) { m_nBorderAlpha = nAlpha; }
    int GetBorderAlpha() const { return m_nBorderAlpha; }
    const Skin& GetSkin() const { return m_Skin; }
    // Refused while the window has no rectangle yet, or without exactly 44 numbers.
    bool SetSkin(const int* pNumbers, int nCount);
    bool Relayout();
    // The caption's top-left relative to the window's.
    POINT GetCaptionPos() const { return m_ptCaption; }

    // The window script's own keys, after the common ones: "paramlist" (the 44 numbers of the
    // skin; fewer, or a skin refused, refuse the window) and "borderalpha" when present.
    static bool ReadScriptKeys(XControlBase* pCtrl, IResNode* pNode, int nId);

protected:
    ~XGeneralWnd() override = default;

private:
    struct SPiece {
        int x, y, w, h;
    };
    static SPiece Rect(const Skin& numbers, int k)
    {
        return SPiece{numbers[4 * k], numbers[4 * k + 1], numbers[4 * k + 2], numbers[4 * k + 3]};
    }
    void CentreCaption();

    Skin m_Skin{};
    // The same rectangles in window coordinates at the current size.
    Skin m_Layout{};
    int m_nBorderAlpha = 256;
    POINT m_ptCaption{0, 0};
};
