/*
 * Draws a bar filled in proportion to a position and reads its settings from a window script node.
 * DrawBackground paints the frame first, then the filled part, then the text, so that each lies
 * over the one before. Both pictures are cut alike, into a fixed left end, a middle repeated as
 * needed and a right end. The setters only store values, which the next drawing picks up.
 */
#include "ui/ProgressBar.h"

#include <algorithm>
#include <cstdio>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "ui/ImageLoader.h"

int XProgressBar::IsTransparentAt(int x, int y)
{
    return IsEnabled() ? XControlBase::IsTransparentAt(x, y) : 1;
}

void XProgressBar::SetMax(int nMax)
{
    m_nMax = nMax;
    m_nPos = std::min(m_nPos, m_nMax);
}

void XProgressBar::SetPos(int nPos)
{
    // Only the upper end is limited; a negative position is stored as given.
    m_nPos = std::min(nPos, m_nMax);
}

void XProgressBar::SetBarOffset(int nLeft, int nRight)
{
    m_nLeftInset = nLeft;
    m_nRightInset = nRight;
}

void XProgressBar::DrawFrame(ICanvas* pCanvas, int nFlags)
{
    IBitmap* pImage = m_pBackImage;
    const int bw = pImage->GetWidth();
    const int bh = pImage->GetHeight();
    const int w = GetWidth();
    // Keeps the end pieces inside a picture narrower than END_PIECE.
    const int nEnd = std::min(END_PIECE, bw);
    pImage->DrawRect(pCanvas, m_rcRect.left, m_rcRect.top, nEnd, bh, 0, 0, nFlags);
    // A picture no wider than its two ends has no middle to repeat.
    const int nMiddle = bw - 2 * END_PIECE;
    // With a 50-pixel picture and a width of 100 the middle is 30 wide: pieces of 30, 30 and 20 go
    // to x = 10, 40 and 70, and the right end to 90.
    int x = END_PIECE;
    while (nMiddle > 0 && x + END_PIECE < w) {
        const int nPiece = std::min(nMiddle, w - x - END_PIECE);
        pImage->DrawRect(pCanvas, m_rcRect.left + x, m_rcRect.top, nPiece, bh, END_PIECE, 0, nFlags);
        x += nPiece;
    }
    pImage->DrawRect(pCanvas, m_rcRect.left + x, m_rcRect.top, nEnd, bh, bw - nEnd, 0, nFlags);
}

void XProgressBar::DrawBar(ICanvas* pCanvas, int nFlags)
{
    const int nLength = GetWidth() - m_nLeftInset - m_nRightInset;
    // The product is formed in 64 bits so that a large position cannot overflow it. Length 180 at
    // 25 of 100 gives 45; a maximum of zero or less counts as full and avoids the division.
    const int nFilled =
        m_nMax > 0 ? static_cast<int>(static_cast<long long>(nLength) * m_nPos / m_nMax) : nLength;
    if (nFilled <= 0 || !m_pBarImage)
        return;
    const int pw = m_pBarImage->GetWidth();
    const int ph = m_pBarImage->GetHeight();
    int y = m_rcRect.top;
    // Centres the bar picture on the height of the frame picture.
    if (m_pBackImage)
        y += (m_pBackImage->GetHeight() - ph) / 2;
    const int x = m_rcRect.left + m_nLeftInset;
    int d = std::min(nFilled, END_PIECE);
    m_pBarImage->DrawRect(pCanvas, x, y, d, ph, 0, 0, nFlags);
    const int nMiddle = pw - 2 * END_PIECE;
    // The middle stops where the fill ends or 10 pixels before the full length. For length 180, a
    // fill of 45 ends in a plain cut, while a fill of 175 takes its last 5 pixels from the right
    // end piece.
    while (nMiddle > 0 && d < nFilled && d + END_PIECE < nLength) {
        const int nPiece = std::min({nMiddle, nFilled - d, nLength - d - END_PIECE});
        m_pBarImage->DrawRect(pCanvas, x + d, y, nPiece, ph, END_PIECE, 0, nFlags);
        d += nPiece;
    }
    if (d < nFilled)
        m_pBarImage->DrawRect(pCanvas, x + d, y, nFilled - d, ph, std::max(0, pw - END_PIECE), 0, nFlags);
}

void XProgressBar::DrawBackground(ICanvas* pCanvas, const RECT&)
{
    // No blending: the bar's pieces overlap nothing that would show through.
    const int nFlags = IsMask() ? DRAW_COLORKEY : 0;
    if (m_pBackImage)
        DrawFrame(pCanvas, nFlags);
    DrawBar(pCanvas, nFlags);
    ITTFont* pFont = GetFont();
    if (!m_bDrawText || !pFont)
        return;
    char szText[32];
    // Two ints of at most 11 characters, the slash and the terminator need 24 bytes, so 32 is
    // enough.
    std::snprintf(szText, sizeof(szText), "%d/%d", m_nPos, m_nMax);
    const int x = m_rcRect.left + (GetWidth() - pFont->GetTextWidth(szText)) / 2;
    const int y = m_rcRect.top + (GetHeight() - pFont->GetHeight()) / 2;
    pCanvas->DrawTextFontOutline(pFont, x, y, szText, m_clrFore.GetWord(), m_clrBack.GetWord(), 0);
}

bool ReadProgressBarKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pBar = dynamic_cast<XProgressBar*>(pCtrl);
    if (!pBar || !pNode)
        return false;
    int nStyle = 0;
    pNode->GetInt("style", &nStyle, 0);
    pBar->SetBarStyle(nStyle);
    IBitmap* pImage = pBar->HoldImage(CImageLoader::Get()->Load(pNode->GetString("BarImg")));
    if (!pImage)
        return false;
    pBar->SetBarImage(pImage);
    int aOff[2] = {0, 0};
    // Both numbers must be present, otherwise the insets stay as they were.
    if (pNode->GetIntArray("BarOff", aOff, 2) >= 2)
        pBar->SetBarOffset(aOff[0], aOff[1]);
    int nText = 0;
    pNode->GetInt("BarDrawText", &nText, 0);
    pBar->SetBarDrawText(nText);
    return true;
}

const XWndType g_wndTypeProgressBar = WndTypeOf<XProgressBar>("progressbar", &ReadProgressBarKeys);
