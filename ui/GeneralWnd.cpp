/*
 * Lays out, hit-tests and paints a window frame cut from one picture. SetSkin stores the cut in
 * m_Skin; from it Relayout derives m_Layout for the current size, and CentreCaption the caption's
 * place. A hit test finds the point's rectangle in m_Layout and maps it back through m_Skin to a
 * picture pixel, while painting works from m_Skin and the window's edges and sends each piece
 * through TileRect. The window needs a non-empty rectangle before it takes a skin. Positions are
 * summed in 64 bits and clamped, so extreme sizes do not overflow.
 */
#include "ui/GeneralWnd.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/UIHelpers.h"

namespace {

// Each value is the rectangle's place in the skin: piece k owns numbers 4k to 4k+3, so the caption
// box has 40 to 43. The frame pieces must stay together as 0 to 7, since the hit test loops over
// that range.
enum SkinPiece {
    TOP_LEFT = 0,
    TOP = 1,
    TOP_RIGHT = 2,
    LEFT = 3,
    RIGHT = 4,
    BOTTOM_LEFT = 5,
    BOTTOM = 6,
    BOTTOM_RIGHT = 7,
    CENTRE_TILE = 8,
    CENTRE_AREA = 9,
    CAPTION_BOX = 10,
};

// Fills rcDest with tiles tw x th taken at (sx, sy) of the picture. The pattern is anchored at
// rcDest's top-left, so a window cut by the screen (sliding in, say) keeps its texture in place;
// only the tiles the clip shows are drawn, each cut to it.
void TileRect(IBitmap* pImage, ICanvas* pCanvas, const RECT& rcClip, const RECT& rcDest, int sx, int sy, int tw, int th,
              int nFlags)
{
    // A tile without size would divide by zero below and never advance the loops.
    if (tw <= 0 || th <= 0)
        return;
    RECT rcVis;
    if (!IntersectRect(&rcVis, &rcDest, &rcClip))
        return;
    // The first tile starts at or before the visible part, so at or after rcDest's edge: in int.
    const int x0 = static_cast<int>(rcDest.left + (int64_t{rcVis.left} - rcDest.left) / tw * tw);
    // Rounds down to a whole tile. Across, with rcDest.left 10, tiles 16 wide and the visible part
    // from 50, 40 / 16 gives 2 whole tiles, so the first starts at 42.
    const int y0 = static_cast<int>(rcDest.top + (int64_t{rcVis.top} - rcDest.top) / th * th);
    // The counters are 64-bit so that the last step past the edge cannot overflow.
    for (int64_t ty = y0; ty < rcVis.bottom; ty += th) {
        for (int64_t tx = x0; tx < rcVis.right; tx += tw) {
            const RECT rcCell{static_cast<int>(tx), static_cast<int>(ty),
                              ClampToInt32(std::min<int64_t>(tx + tw, rcDest.right)),
                              ClampToInt32(std::min<int64_t>(ty + th, rcDest.bottom))};
            RECT rc;
            if (!IntersectRect(&rc, &rcCell, &rcVis))
                continue;
            // The source moves by as much as the cell was cut: a tile starting at 42 but visible
            // from 50 is read from sx + 8.
            pImage->DrawRect(pCanvas, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                             ClampToInt32(int64_t{sx} + rc.left - tx), ClampToInt32(int64_t{sy} + rc.top - ty), nFlags);
        }
    }
}

// Right and bottom edges are outside, so neighbouring pieces never both claim a point, and a piece
// with zero or negative size holds none.
bool Holds(int64_t x, int64_t y, int64_t w, int64_t h, int64_t px, int64_t py)
{
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

XGeneralWnd::XGeneralWnd()
{
    SetFont(GetButtonFont());
}

bool XGeneralWnd::ReadScriptKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pWnd = static_cast<XGeneralWnd*>(pCtrl);
    pWnd->SetStyle(XS_GENERALWND, true);
    int aSkin[SKIN_NUMBERS] = {};
    // SetSkin refuses an empty rectangle, so the window must have been given its size before these
    // keys are read.
    if (pNode->GetIntArray("paramlist", aSkin, SKIN_NUMBERS) < SKIN_NUMBERS || !pWnd->SetSkin(aSkin, SKIN_NUMBERS))
        return false;
    int nBorderAlpha = 256;
    if (pNode->GetInt("borderalpha", &nBorderAlpha, 256))
        pWnd->SetBorderAlpha(nBorderAlpha);
    pWnd->ApplyAlign();
    return true;
}

bool XGeneralWnd::SetSkin(const int* pNumbers, int nCount)
{
    if (!pNumbers || nCount != SKIN_NUMBERS || IsRectEmpty(&m_rcRect))
        return false;
    // The checks come first, so a refused skin leaves the old one untouched. Both calls below read
    // m_Skin and must follow this.
    std::transform(pNumbers, pNumbers + SKIN_NUMBERS, m_Skin.begin(), ClampSkinNumber);
    CentreCaption();
    Relayout();
    return true;
}

// Starts from a copy of the skin and replaces only what depends on the window's size. With a width
// of 300 and top corners 20 and 30 wide, the top edge becomes 250 wide and the right corner starts
// at 270. In a window smaller than its corners an edge gets a negative length, which Holds never
// matches.
bool XGeneralWnd::Relayout()
{
    const int64_t W = GetWidth();
    const int64_t H = GetHeight();
    const Skin& s = m_Skin;
    Skin& l = m_Layout;
    l = s;
    // Index of number n (0 x, 1 y, 2 w, 3 h) of rectangle k.
    auto at = [](int k, int n) { return 4 * k + n; };
    auto set = [&l, at](int k, int n, int64_t llValue) { l[at(k, n)] = ClampToInt32(llValue); };
    set(TOP, 2, W - s[at(TOP_LEFT, 2)] - s[at(TOP_RIGHT, 2)]);
    set(TOP_RIGHT, 0, W - s[at(TOP_RIGHT, 2)]);
    set(LEFT, 3, H - s[at(TOP_LEFT, 3)] - s[at(BOTTOM_LEFT, 3)]);
    set(RIGHT, 0, W - s[at(RIGHT, 2)]);
    set(RIGHT, 3, H - s[at(TOP_RIGHT, 3)] - s[at(BOTTOM_RIGHT, 3)]);
    set(BOTTOM_LEFT, 1, H - s[at(BOTTOM_LEFT, 3)]);
    set(BOTTOM, 1, H - s[at(BOTTOM, 3)]);
    set(BOTTOM, 2, W - s[at(BOTTOM_LEFT, 2)] - s[at(BOTTOM_RIGHT, 2)]);
    set(BOTTOM_RIGHT, 0, W - s[at(BOTTOM_RIGHT, 2)]);
    set(BOTTOM_RIGHT, 1, H - s[at(BOTTOM_RIGHT, 3)]);
    // A centre tile without size stays as it is, so the hit test finds no centre to catch the
    // point.
    if (s[at(CENTRE_TILE, 2)] > 0 && s[at(CENTRE_TILE, 3)] > 0) {
        set(CENTRE_TILE, 2, W - s[at(LEFT, 2)] - s[at(RIGHT, 2)]);
        set(CENTRE_TILE, 3, H - s[at(TOP, 3)] - s[at(BOTTOM, 3)]);
    }
    return true;
}

// The box is taken from the skin, relative to the window's top-left, so resizing does not move the
// caption. A box at 10, 100 wide, puts text 40 wide at 40; text 140 wide starts at -10, sticking
// out equally on both sides. Without a font the old position stays.
void XGeneralWnd::CentreCaption()
{
    ITTFont* pFont = GetFont();
    if (!pFont)
        return;
    const SPiece box = Rect(m_Skin, CAPTION_BOX);
    m_ptCaption.x = ClampToInt32(box.x + (int64_t{box.w} - pFont->GetTextWidth(m_strCaption.c_str())) / 2);
    m_ptCaption.y = ClampToInt32(box.y + (int64_t{box.h} - pFont->GetHeight()) / 2);
}

void XGeneralWnd::SetRect(const RECT& rc)
{
    // The base call comes first because Relayout reads the new width and height.
    XMainWnd::SetRect(rc);
    Relayout();
}

void XGeneralWnd::SetCaption(const char* szText)
{
    // The text must be stored before it is measured for centring.
    XMainWnd::SetCaption(szText);
    CentreCaption();
}

// The first frame piece holding the point decides, in index order, by the picture's pixel there.
// Points in no frame piece are solid inside the centre tile's rectangle, whatever the picture
// shows, and see-through elsewhere.
int XGeneralWnd::IsTransparentAt(int x, int y)
{
    if (!PtInRect(&m_rcRect, POINT{x, y}))
        return 1;
    if (!m_pBackImage)
        return 0;
    const int64_t px = int64_t{x} - m_rcRect.left;
    const int64_t py = int64_t{y} - m_rcRect.top;
    for (int k = TOP_LEFT; k <= BOTTOM_RIGHT; ++k) {
        const SPiece lay = Rect(m_Layout, k);
        if (!Holds(lay.x, lay.y, lay.w, lay.h, px, py))
            continue;
        const SPiece skin = Rect(m_Skin, k);
        // An edge repeats its tile; a skin whose tile has no length there has nothing to map
        // to, so the rectangle is passed over rather than divided by.
        const bool bAcross = k == TOP || k == BOTTOM;
        const bool bDown = k == LEFT || k == RIGHT;
        if ((bAcross && skin.w <= 0) || (bDown && skin.h <= 0))
            continue;
        // The top-left corner uses the point unchanged. The other pieces change only the axis on
        // which they are moved or repeated.
        int64_t ix = px;
        int64_t iy = py;
        switch (k) {
        case TOP: ix = (px - lay.x) % skin.w + skin.x; break;
        case TOP_RIGHT: ix = px + skin.x - lay.x; break;
        // Wraps the point into one tile: with the layout at y 40 and a tile 16 high at picture y
        // 40, point 75 gives 35 % 16 = 3, so row 43.
        case LEFT: iy = (py - lay.y) % skin.h + skin.y; break;
        case RIGHT:
            // Undoes the shift to the right side: a piece at picture x 80 laid out at 280 maps
            // point 285 to 85.
            ix = px + skin.x - lay.x;
            iy = (py - lay.y) % skin.h + skin.y;
            break;
        case BOTTOM_LEFT: iy = py + skin.y - lay.y; break;
        case BOTTOM:
            ix = (px - lay.x) % skin.w + skin.x;
            iy = py + skin.y - lay.y;
            break;
        case BOTTOM_RIGHT:
            ix = px + skin.x - lay.x;
            iy = py + skin.y - lay.y;
            break;
        default: break;
        }
        return m_pBackImage->IsTransparent(ClampToInt32(ix), ClampToInt32(iy)) ? 1 : 0;
    }
    const SPiece centre = Rect(m_Layout, CENTRE_TILE);
    return Holds(centre.x, centre.y, centre.w, centre.h, px, py) ? 0 : 1;
}

void XGeneralWnd::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    if (!m_pBackImage) {
        XMainWnd::DrawBackground(pCanvas, rcClip);
        return;
    }
    IBitmap* pImage = m_pBackImage;
    const int nFlags = PrepareImage(pImage);

    const int64_t L = m_rcRect.left;
    const int64_t T = m_rcRect.top;
    const int64_t R = m_rcRect.right;
    const int64_t B = m_rcRect.bottom;
    const int64_t W = GetWidth();
    const int64_t H = GetHeight();
    const int64_t IW = pImage->GetWidth();
    const int64_t IH = pImage->GetHeight();
    auto piece = [this](int k) { return Rect(m_Skin, k); };

    const SPiece tile = piece(CENTRE_TILE);
    const SPiece area = piece(CENTRE_AREA);
    // The area grows by the difference between window and picture, keeping its margins. In a
    // picture 100 wide, an area at 10 and 80 wide leaves 10 on the right; in a window 300 wide it
    // ends at 290.
    const RECT rcArea = ClampToRect(L + area.x, T + area.y, L + area.x + W - IW + area.w, T + area.y + H - IH + area.h);
    TileRect(pImage, pCanvas, rcClip, rcArea, tile.x, tile.y, tile.w, tile.h, nFlags);

    if (m_nBorderAlpha == 0)
        return;
    // Set after the centre is drawn, so the border's alpha touches only the frame.
    pImage->SetAlpha(m_nBorderAlpha);
    // The target is exactly one tile in size, so a corner is drawn once and only cut by the clip,
    // never repeated.
    auto corner = [&](const SPiece& p, int64_t dx, int64_t dy, int sx, int sy) {
        TileRect(pImage, pCanvas, rcClip, ClampToRect(dx, dy, dx + p.w, dy + p.h), sx, sy, p.w, p.h, nFlags);
    };
    const SPiece tl = piece(TOP_LEFT);
    const SPiece tr = piece(TOP_RIGHT);
    const SPiece bl = piece(BOTTOM_LEFT);
    const SPiece br = piece(BOTTOM_RIGHT);
    corner(tl, L + tl.x, T + tl.y, 0, 0);
    corner(tr, R - tr.w, T + tr.y, tr.x, 0);
    corner(bl, L + bl.x, B - bl.h, 0, bl.y);
    corner(br, R - br.w, B - br.h, br.x, br.y);

    const SPiece top = piece(TOP);
    TileRect(pImage, pCanvas, rcClip, ClampToRect(L + top.x, T + top.y, R - tr.w, T + top.y + top.h), top.x, top.y,
             top.w, top.h, nFlags);
    const SPiece left = piece(LEFT);
    TileRect(pImage, pCanvas, rcClip, ClampToRect(L + left.x, T + left.y, L + left.x + left.w, B - bl.h), left.x,
             left.y, left.w, left.h, nFlags);
    const SPiece bottom = piece(BOTTOM);
    // The bottom edge keeps its distance from the picture's bottom: at y 90 in a picture 100 high,
    // it starts 10 above the window's bottom.
    TileRect(pImage, pCanvas, rcClip,
             ClampToRect(L + bottom.x, B - IH + bottom.y, R - br.w, B - IH + bottom.y + bottom.h), bottom.x, bottom.y,
             bottom.w, bottom.h, nFlags);
    const SPiece right = piece(RIGHT);
    // Measured from the right in the same way, but it runs up to the window's edge whatever the
    // piece's own width; a wider strip repeats the tile.
    TileRect(pImage, pCanvas, rcClip, ClampToRect(R - IW + right.x, T + right.y, R, B - br.h), right.x, right.y,
             right.w, right.h, nFlags);
}

void XGeneralWnd::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    ITTFont* pFont = GetFont();
    // The stored position is relative to the window, so a moved window needs no new centring. The
    // caption goes down before the base class draws, so anything drawn there lands on top of it.
    if (!m_strCaption.empty() && pFont)
        pCanvas->DrawTextFontClip(pFont, ClampToInt32(int64_t{m_rcRect.left} + m_ptCaption.x),
                                  ClampToInt32(int64_t{m_rcRect.top} + m_ptCaption.y), m_strCaption.c_str(),
                                  m_clrFore.GetWord(), rcClip, 1);
    XMainWnd::Draw(pCanvas, rcClip);
}
