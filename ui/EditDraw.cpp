// The edit's look: the nine-part skin, the text in plain and selected runs, the blinking caret,
// the text cursor, and the input method's candidates at the caret.
#include <algorithm>
#include <string>

#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "platform/win/WinApi.h"
#include "ui/Edit.h"
#include "ui/UIHelpers.h"

namespace {

constexpr int CURSOR_NORMAL = 0;
constexpr int CURSOR_TEXT = 2;
// The room a visible vertical scroll bar takes from the text.
constexpr int VBAR_ROOM = 20;

bool IsWordByte(char ch)
{
    return static_cast<unsigned char>(ch) < 0x80 && !IsBreakChar(static_cast<unsigned char>(ch));
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT rc{};
    IntersectRect(&rc, &a, &b);
    return rc;
}

// Draws pieces of one skin picture, each only where it meets the clip.
struct SSkinPainter {
    IBitmap* pImage;
    ICanvas* pCanvas;
    RECT rcClip;
    int nFlags;

    // Places in 64 bits: the control's edges may lie anywhere in int.
    void Piece(int64_t x, int64_t y, int64_t w, int64_t h, int sx, int sy) const
    {
        if (w <= 0 || h <= 0)
            return;
        const RECT rcPiece = ClampToRect(x, y, x + w, y + h);
        const RECT rc = Intersect(rcPiece, rcClip);
        if (IsRectEmpty(&rc))
            return;
        pImage->DrawRect(pCanvas, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                         ClampToInt32(int64_t{sx} + rc.left - x), ClampToInt32(int64_t{sy} + rc.top - y), nFlags);
    }
    // Full tiles from the area's top-left, the last ones cut to what is left.
    void Tile(const RECT& rcArea, int sx, int sy, int tw, int th) const
    {
        if (tw <= 0 || th <= 0)
            return;
        const RECT rcDraw = Intersect(rcArea, rcClip);
        if (IsRectEmpty(&rcDraw))
            return;
        // Only the tiles that meet the clip.
        const int64_t llFirstX = rcArea.left + (int64_t{rcDraw.left} - rcArea.left) / tw * tw;
        const int64_t llFirstY = rcArea.top + (int64_t{rcDraw.top} - rcArea.top) / th * th;
        for (int64_t y = llFirstY; y < rcDraw.bottom; y += th)
            for (int64_t x = llFirstX; x < rcDraw.right; x += tw)
                Piece(x, y, std::min<int64_t>(tw, rcArea.right - x), std::min<int64_t>(th, rcArea.bottom - y), sx, sy);
    }
};

}  // namespace

int XEdit::SetSkin(const int* pInts, int nCount)
{
    if (IsRectEmpty(&m_rcRect) || nCount != EDIT_SKIN_INTS || !pInts)
        return 0;
    std::transform(pInts, pInts + EDIT_SKIN_INTS, m_Skin, ClampSkinNumber);
    m_bSkin = true;
    return 1;
}

void XEdit::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    if (!m_pBackImage || !m_bSkin) {
        XControlBase::DrawBackground(pCanvas, rcClip);
        return;
    }
    if (m_nAlpha == 0)
        return;
    const SSkinPainter p{m_pBackImage, pCanvas, rcClip, PrepareBackImage()};
    const int* s = m_Skin;
    const int64_t L = m_rcRect.left;
    const int64_t T = m_rcRect.top;
    const int64_t R = m_rcRect.right;
    const int64_t B = m_rcRect.bottom;
    const int64_t W = GetWidth();
    const int64_t H = GetHeight();
    const int64_t BW = m_pBackImage->GetWidth();
    const int64_t BH = m_pBackImage->GetHeight();
    // Centre: the image's centre area stretched by how much the control outgrows the image.
    p.Tile(ClampToRect(L + s[36], T + s[37], L + s[36] + W - BW + s[38], T + s[37] + H - BH + s[39]), s[32], s[33],
           s[34], s[35]);
    // Corners: left and top pieces keep their offset from the left and top edges, the others
    // stand against the right and bottom edges.
    p.Piece(L + s[0], T + s[1], s[2], s[3], s[0], s[1]);
    p.Piece(R - s[10], T + s[9], s[10], s[11], s[8], s[9]);
    p.Piece(L + s[20], B - s[23], s[22], s[23], s[20], s[21]);
    p.Piece(R - s[30], B - s[31], s[30], s[31], s[28], s[29]);
    // Edges between the corners.
    p.Tile(ClampToRect(L + s[4], T + s[5], R - s[10], T + s[5] + s[7]), s[4], s[5], s[6], s[7]);
    p.Tile(ClampToRect(L + s[12], T + s[13], L + s[12] + s[14], B - s[23]), s[12], s[13], s[14], s[15]);
    p.Tile(ClampToRect(L + s[24], B - BH + s[25], R - s[30], B - BH + s[25] + s[27]), s[24], s[25], s[26], s[27]);
    p.Tile(ClampToRect(R - BW + s[16], T + s[17], R - BW + s[16] + s[18], B - s[31]), s[16], s[17], s[18], s[19]);
}

int XEdit::FitBytes(std::string_view run, int nRoom, bool bFresh)
{
    const int nLen = static_cast<int>(run.size());
    int nRun = 0;
    int i = 0;
    while (i < nLen) {
        int nSize = EditText::UnitSize(run, i);
        int nWidth = 0;
        const bool bWord = IsWordByte(run[static_cast<size_t>(i)]);
        if (bWord) {
            while (i + nSize < nLen && IsWordByte(run[static_cast<size_t>(i + nSize)]))
                ++nSize;
            for (int j = i; j < i + nSize; ++j)
                nWidth += UnitWidth(run, j, 1);
        } else {
            nWidth = UnitWidth(run, i, nSize);
        }
        // A space at the wrap hangs past the edge: the next line starts with the word after it.
        if (nRun + nWidth > nRoom && run[static_cast<size_t>(i)] != ' ') {
            if (i > 0)
                return i;
            // A word that opens the run is cut after the letter that passes the room.
            if (bWord) {
                int j = 0;
                for (int w = 0; j < nSize && w <= nRoom;)
                    w += UnitWidth(run, j++, 1);
                return std::max(j, 1);
            }
            // A character wider than the whole line still takes a line of its own.
            return bFresh ? nSize : 0;
        }
        nRun += nWidth;
        i += nSize;
    }
    return i;
}

void XEdit::DrawPiece(ICanvas* pCanvas, std::string_view piece, bool bSelected, POINT& ptPen, const RECT& rcText)
{
    ITTFont* pFont = GetFont();
    if (!pFont || piece.empty())
        return;
    const std::string str(piece);
    const int w = pFont->GetTextWidth(str.c_str());
    if (bSelected) {
        const RECT rc = Intersect(
            ClampToRect(int64_t{ptPen.x} + 1, ptPen.y, int64_t{ptPen.x} + w, int64_t{ptPen.y} + GetLineHeight()),
            rcText);
        if (!IsRectEmpty(&rc))
            pCanvas->FillRect(&rc, m_clrFore.GetWord(), DRAW_MODE_OPAQUE, 255);
        pCanvas->DrawTextFontOutlineClip(pFont, ptPen.x, ptPen.y, str.c_str(), m_clrBack.GetWord(),
                                         m_clrBack.GetWord(), rcText, 1);
    } else {
        int64_t llX = ptPen.x;
        if (m_nTextAlign == 1)
            llX += (int64_t{GetWidth()} - w) / 2 - m_nMargin;
        else if (m_nTextAlign == 2)
            llX += int64_t{GetWidth()} - w - 2 * int64_t{m_nMargin};
        pCanvas->DrawTextFontOutlineClip(pFont, ClampToInt32(llX), ptPen.y, str.c_str(), m_clrFore.GetWord(),
                                         m_clrBack.GetWord(), rcText, 1);
    }
    ptPen.x = ClampToInt32(int64_t{ptPen.x} + w);
}

void XEdit::DrawRun(ICanvas* pCanvas, std::string_view run, bool bSelected, POINT& ptPen, int nOriginX,
                    const RECT& rcText)
{
    ITTFont* pFont = GetFont();
    if (!pFont)
        return;
    const int nRight = ClampToInt32(int64_t{m_rcRect.right} - m_nMargin);
    const int nLine = GetLineHeight();
    auto drawWrapped = [&](std::string_view piece) {
        while (m_bAutoWrap && !piece.empty() &&
               int64_t{ptPen.x} + pFont->GetTextWidth(std::string(piece).c_str()) > nRight) {
            const int n = FitBytes(piece, ClampToInt32(int64_t{nRight} - ptPen.x), ptPen.x <= nOriginX);
            DrawPiece(pCanvas, piece.substr(0, static_cast<size_t>(n)), bSelected, ptPen, rcText);
            ptPen.x = nOriginX;
            ptPen.y += nLine;
            piece.remove_prefix(static_cast<size_t>(n));
        }
        DrawPiece(pCanvas, piece, bSelected, ptPen, rcText);
    };
    if (!m_bMultiLine) {
        drawWrapped(run);
        return;
    }
    int nFrom = 0;
    const int nLen = static_cast<int>(run.size());
    for (int i = 0; i < nLen;) {
        const int n = EditText::UnitSize(run, i);
        if (n == 2 && run[static_cast<size_t>(i)] == '\r') {
            drawWrapped(run.substr(static_cast<size_t>(nFrom), static_cast<size_t>(i - nFrom)));
            ptPen.x = nOriginX;
            ptPen.y += nLine;
            nFrom = i + 2;
        }
        i += n;
    }
    drawWrapped(run.substr(static_cast<size_t>(nFrom)));
}

void XEdit::DrawCaret(ICanvas* pCanvas, const RECT& rcClip, const RECT& rcText)
{
    const int64_t x = int64_t{m_nCaretX} + m_nOffsetX + m_rcRect.left + 3 + m_nMargin;
    const int64_t y = int64_t{m_nCaretY} + m_nOffsetY + m_rcRect.top + m_nMargin;
    const RECT rc = Intersect(Intersect(ClampToRect(x, y, x + 1, y + GetLineHeight()), rcText), rcClip);
    if (IsRectEmpty(&rc))
        return;
    if (HasFocus() && m_bCaretOn)
        pCanvas->DrawLine(POINT{rc.left, rc.top}, POINT{rc.left, rc.bottom - 1}, m_clrFore.GetWord(), DRAW_MODE_OPAQUE, 255);
    // The candidates stand on the caret while it can be seen, and nowhere when it cannot. They
    // rise above the edit, so the edit's own clip is lifted for them.
    if (HasFocus() && !m_bDigitOnly) {
        pCanvas->SetClipRect(nullptr);
        DrawImeCandidates(rc.left, rc.top, pCanvas);
        pCanvas->SetClipRect(&rcClip);
    }
}

void XEdit::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    // In 64 bits: the edges and a script's margin may lie anywhere in int. The text area lies
    // within the clip; the pen may start far before it.
    const int64_t llMargin = m_nMargin;
    const int nBar = m_pVBar && m_pVBar->IsBarVisible() ? VBAR_ROOM : 0;
    RECT rcText = rcClip;
    rcText.left = ClampToInt32(std::max<int64_t>(rcText.left, m_rcRect.left + llMargin));
    rcText.right = ClampToInt32(std::min<int64_t>(rcText.right, m_rcRect.right - llMargin - nBar));
    rcText.top = ClampToInt32(std::max<int64_t>(rcText.top, m_rcRect.top + llMargin));
    rcText.bottom = ClampToInt32(std::min<int64_t>(rcText.bottom, m_rcRect.bottom - llMargin));
    if (rcText.left < rcText.right && rcText.top < rcText.bottom) {
        const int nOriginX = ClampToInt32(m_rcRect.left + 2 + llMargin + m_nOffsetX);
        POINT ptPen{nOriginX, ClampToInt32(m_rcRect.top + llMargin + m_nTextOffsetY + m_nOffsetY)};
        // A single line shows its display text in every run, so a password stays masked.
        const std::string text = m_bMultiLine ? m_strCaption : GetDisplayText();
        const std::string_view view = text;
        if (!HasSelection() || !HasFocus()) {
            DrawRun(pCanvas, view, false, ptPen, nOriginX, rcText);
        } else {
            const auto s = static_cast<size_t>(m_nSelStart);
            const auto e = static_cast<size_t>(m_nSelEnd);
            DrawRun(pCanvas, view.substr(0, s), false, ptPen, nOriginX, rcText);
            DrawRun(pCanvas, view.substr(s, e - s), true, ptPen, nOriginX, rcText);
            DrawRun(pCanvas, view.substr(e), false, ptPen, nOriginX, rcText);
        }
        DrawCaret(pCanvas, rcClip, rcText);
    }
    XControlBase::Draw(pCanvas, rcClip);
}

// ---- Caret blink and cursor ----

void XEdit::OnSetFocus()
{
    if (GetTimeAxis())
        m_CaretTimer.Start(EDIT_CARET_PERIOD, "XEdit::OnSetFocus");
    m_bCaretOn = 1;
    Invalidate(nullptr);
}

void XEdit::OnKillFocus()
{
    if (GetTimeAxis())
        m_CaretTimer.Stop();
    m_bCaretOn = 0;
    Invalidate(nullptr);
}

void XEdit::OnTimer(int)
{
    if (!HasFocus())
        return;
    m_bCaretOn = !m_bCaretOn;
    Invalidate(nullptr);
}

void XEdit::ReDrawCaret()
{
    m_bCaretOn = 1;
    if (GetTimeAxis()) {
        m_CaretTimer.Stop();
        m_CaretTimer.Start(EDIT_CARET_PERIOD, "XEdit::ReDrawCaret");
    }
}

void XEdit::OnMouseEnter()
{
    if (IsEnabled())
        SetCursorType(CURSOR_TEXT);
    XControlBase::OnMouseEnter();
}

void XEdit::OnMouseLeave()
{
    SetCursorType(CURSOR_NORMAL);
    XControlBase::OnMouseLeave();
}
