// The edit's layout: the text's extent, the caret's place, a point to an index, scrolling to
// the caret, the scroll bars, and the mouse (click, drag past the edges, wheel).
//
// Three wrap rules live here on purpose: the height wraps a character that passes the wrap
// width, the caret one that reaches it, and the hit test (and drawing) wraps whole words.
#include <algorithm>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Log.h"
#include "platform/win/WinApi.h"
#include "ui/Edit.h"
#include "ui/UIHelpers.h"

namespace {

constexpr int WHEEL_STEP = 16;
constexpr int DRAG_EDGE = 5;

struct SUnit {
    int nStart;
    int nSize;
    int nWidth;
};

bool IsWordByte(char ch)
{
    return static_cast<unsigned char>(ch) < 0x80 && !IsBreakChar(static_cast<unsigned char>(ch));
}

bool IsCrLf(std::string_view text, int nAt)
{
    return EditText::UnitSize(text, nAt) == 2 && text[static_cast<size_t>(nAt)] == '\r';
}

// The end of the CR LF line that starts at nFrom (the CR's index, or the text's end).
int LineEnd(std::string_view text, int nFrom)
{
    int i = nFrom;
    while (i < static_cast<int>(text.size()) && !IsCrLf(text, i))
        i += EditText::UnitSize(text, i);
    return i;
}

// The index at x among the units of one visual line ending at nEnd.
int HitUnits(const std::vector<SUnit>& units, int nEnd, int x, bool bNearest, int* pCaretX)
{
    int nRun = 0;
    for (const SUnit& u : units) {
        if (bNearest) {
            if (x < nRun + u.nWidth / 2) {
                *pCaretX = nRun;
                return u.nStart;
            }
            if (x < nRun + u.nWidth) {
                *pCaretX = nRun + u.nWidth;
                return u.nStart + u.nSize;
            }
        } else if (x < nRun + u.nWidth) {
            *pCaretX = nRun;
            return u.nStart;
        }
        nRun += u.nWidth;
    }
    *pCaretX = nRun;
    return nEnd;
}

// nValue held between nLow and nHigh; below nLow wins over above nHigh when they cross, as an
// edit narrower than its margins has them.
int64_t Within(int64_t nValue, int64_t nLow, int64_t nHigh)
{
    return nValue < nLow ? nLow : (nHigh < nValue ? nHigh : nValue);
}

}  // namespace

// In 64 bits: the size may be anywhere in int, and so may a script's margin. An edit narrower
// than its margins has no room at all; less than none would scroll the text by however far it
// falls short, past the end of int.
int XEdit::ClientWidth()
{
    return ClampToInt32(std::max<int64_t>(0, GetWidth() - 2 * int64_t{m_nMargin}));
}

int XEdit::ClientHeight()
{
    return ClampToInt32(std::max<int64_t>(0, GetHeight() - 2 * int64_t{m_nMargin}));
}

int XEdit::GetLineHeight()
{
    ITTFont* pFont = GetFont();
    return (pFont ? pFont->GetHeight() : 0) + m_nLineGap;
}

int XEdit::UnitWidth(std::string_view text, int nAt, int nSize)
{
    ITTFont* pFont = GetFont();
    if (!pFont || nSize <= 0)
        return 0;
    const auto b0 = static_cast<unsigned char>(text[static_cast<size_t>(nAt)]);
    if (nSize == 1)
        return pFont->GetCharWidth(b0);
    const auto b1 = static_cast<unsigned char>(text[static_cast<size_t>(nAt + 1)]);
    if (b0 == '\r')
        return pFont->GetCharWidth(b0) + pFont->GetCharWidth(b1);
    return pFont->GetCharWidth(static_cast<uint16_t>(b0 * 256 + b1));
}

int XEdit::GetDisplayTextWidth()
{
    ITTFont* pFont = GetFont();
    return pFont ? pFont->GetTextWidth(GetDisplayText().c_str()) : 0;
}

void XEdit::UpdateTextExtent()
{
    ITTFont* pFont = GetFont();
    const int nFontH = pFont ? pFont->GetHeight() : 0;
    const int nLine = GetLineHeight();
    const std::string text = GetDisplayText();
    const int nLen = static_cast<int>(text.size());
    if (!m_bMultiLine) {
        if (m_bPassword)
            m_nTextWidth = nLen * (pFont ? pFont->GetCharWidth(static_cast<unsigned char>(m_chPassword)) : 0) + 1;
        else
            m_nTextWidth = GetDisplayTextWidth() + 1;
        m_nTextHeight = nFontH;
        return;
    }
    const int nWrap = ClientWidth();
    int nLines = 1;
    int nRun = 0;
    int nWidest = 0;
    for (int i = 0; i < nLen;) {
        const int n = EditText::UnitSize(text, i);
        if (IsCrLf(text, i)) {
            ++nLines;
            nRun = 0;
        } else {
            const int w = UnitWidth(text, i, n);
            if (m_bAutoWrap && nRun + w > nWrap) {
                ++nLines;
                nRun = w;
            } else {
                nRun += w;
            }
            nWidest = std::max(nWidest, nRun);
        }
        i += n;
    }
    m_nTextWidth = m_bAutoWrap ? nWrap : nWidest;
    m_nTextHeight = nLines * nLine;
}

void XEdit::UpdateCaretPos()
{
    const std::string text = GetDisplayText();
    const int nLen = static_cast<int>(text.size());
    const int n = std::clamp(m_nCaret, 0, nLen);
    if (!m_bMultiLine) {
        ITTFont* pFont = GetFont();
        m_nCaretX = pFont ? pFont->GetTextWidth(text.substr(0, static_cast<size_t>(n)).c_str()) : 0;
        m_nCaretY = 0;
        return;
    }
    const int nLine = GetLineHeight();
    const int nWrap = ClientWidth();
    // A wrapping caret measures the character it stands before too: when that one wraps, the
    // caret goes down with it.
    const bool bTakeNext = m_bAutoWrap && n < nLen && !IsCrLf(text, n);
    int x = 0;
    int y = 0;
    int nLast = 0;
    for (int i = 0; i < nLen && (i < n || (bTakeNext && i == n));) {
        const int nSize = EditText::UnitSize(text, i);
        if (IsCrLf(text, i)) {
            y += nLine;
            x = 0;
        } else {
            nLast = UnitWidth(text, i, nSize);
            if (m_bAutoWrap && x + nLast >= nWrap) {
                y += nLine;
                x = nLast;
            } else {
                x += nLast;
            }
        }
        i += nSize;
    }
    m_nCaretX = bTakeNext ? x - nLast : x;
    m_nCaretY = y;
}

int XEdit::PosFromPoint(std::string_view text, int x, int y, bool bNearest, bool bSetCaret)
{
    int nCaretX = 0;
    int nCaretY = 0;
    int nResult = 0;
    const int nLen = static_cast<int>(text.size());
    const int nLine = GetLineHeight();
    if (nLen > 0 && x >= 0 && y >= 0) {
        const int nWrap = ClientWidth();
        for (int nFrom = 0;;) {
            // A single-line edit is one line, line breaks and all.
            const int nEnd = m_bMultiLine ? LineEnd(text, nFrom) : nLen;
            const bool bLastLine = nEnd >= nLen;
            // The line's visual lines: one without wrap, else whole words that pass the wrap width.
            std::vector<std::vector<SUnit>> rows(1);
            std::vector<int> rowEnds;
            int nRun = 0;
            for (int i = nFrom; i < nEnd;) {
                SUnit u{i, EditText::UnitSize(text, i), 0};
                if (m_bAutoWrap && IsWordByte(text[static_cast<size_t>(i)])) {
                    while (i + u.nSize < nEnd && IsWordByte(text[static_cast<size_t>(i + u.nSize)]))
                        ++u.nSize;
                    for (int j = i; j < i + u.nSize; ++j)
                        u.nWidth += UnitWidth(text, j, 1);
                } else {
                    u.nWidth = UnitWidth(text, i, u.nSize);
                }
                // A space that passes the wrap width hangs at the end of its line, as drawn.
                if (m_bAutoWrap && nRun > 0 && nRun + u.nWidth > nWrap && text[static_cast<size_t>(i)] != ' ') {
                    rowEnds.push_back(i);
                    rows.emplace_back();
                    nRun = 0;
                }
                nRun += u.nWidth;
                rows.back().push_back(u);
                i += u.nSize;
            }
            rowEnds.push_back(nEnd);
            bool bFound = false;
            for (size_t r = 0; r < rows.size(); ++r) {
                if (y < nLine || (bLastLine && r + 1 == rows.size())) {
                    nResult = HitUnits(rows[r], rowEnds[r], x, bNearest, &nCaretX);
                    bFound = true;
                    break;
                }
                y -= nLine;
                nCaretY += nLine;
            }
            if (bFound || bLastLine)
                break;
            nFrom = nEnd + 2;
        }
    }
    if (bSetCaret) {
        m_nCaretX = nCaretX;
        m_nCaretY = nCaretY;
    }
    return nResult;
}

int XEdit::HitIndex(int x, int y, bool bNearest, bool bSetCaret)
{
    // A password's mask has a byte for every byte, so its hit can fall inside a pair.
    const int n = PosFromPoint(GetDisplayText(), x, y, bNearest, bSetCaret);
    return EditText::UnitStart(m_strCaption, n);
}

void XEdit::ScrollToCaretX()
{
    const int x = m_nCaretX + m_nOffsetX;
    const int nClient = ClientWidth();
    const int q = nClient / 4;
    if (m_bMultiLine && m_bAutoWrap) {
        // Wrapped lines fit the view: an offset left from before wrapping would hide their starts.
        m_nOffsetX = 0;
    } else if (x < 0) {
        // Far out: the caret at the left edge; near: a quarter of the width inside.
        if (x + q < 0)
            m_nOffsetX = -m_nCaretX;
        else
            m_nOffsetX = std::min(0, m_nOffsetX + q - x);
    } else if (x >= nClient) {
        const int e = x - nClient;
        m_nOffsetX -= e > q ? e + 1 : e + q;
    }
    if (m_nTextWidth < nClient && m_nOffsetX < 0)
        m_nOffsetX = 0;
    if (!m_pHBar)
        return;
    if (!m_bMultiLine || m_bAutoWrap) {
        m_pHBar->ShowBar(false);
        m_pHBar->SetBarRange(0, 0);
        m_pHBar->SetBarVisibleCount(0);
        m_pHBar->SetBarPos(0, false);
    } else if (m_nTextWidth > nClient) {
        m_pHBar->ShowBar(true);
        m_pHBar->SetBarRange(0, m_nTextWidth - nClient + 1);
        m_pHBar->SetBarVisibleCount(nClient);
        m_pHBar->SetBarPos(-m_nOffsetX, true);
        m_pHBar->LayoutBar();
    }
}

void XEdit::ScrollToCaretY()
{
    // A single line never scrolls up: a short edit would lose its only line.
    if (!m_bMultiLine)
        return;
    const int nLine = GetLineHeight();
    const int nClient = ClientHeight();
    const int y = m_nCaretY + m_nOffsetY;
    if (nLine > 0) {
        if (y < 0)
            m_nOffsetY += nLine * ((-y + nLine - 1) / nLine);
        else if (y + nLine > nClient)
            m_nOffsetY -= nLine * ((y + nLine - nClient + nLine - 1) / nLine);
    }
    if (m_nTextHeight < nClient && m_nOffsetY < 0)
        m_nOffsetY = 0;
    if (!m_pVBar)
        return;
    if (m_nTextHeight > nClient) {
        m_pVBar->ShowBar(true);
        m_pVBar->SetBarRange(0, m_nTextHeight - nClient);
        m_pVBar->SetBarVisibleCount(nClient);
        m_pVBar->SetBarPos(-m_nOffsetY, false);
    } else {
        m_pVBar->ShowBar(false);
        m_pVBar->SetBarRange(0, 0);
        m_pVBar->SetBarVisibleCount(0);
        m_pVBar->SetBarPos(0, false);
    }
    m_pVBar->LayoutBar();
}

void XEdit::SetHScrollBar(IXEditScrollBar* pBar)
{
    if (m_pHBar) {
        m_pHBar->BarPosChanged().slot_disconnect(this);
        signal_disconnect(&m_pHBar->BarPosChanged());
    }
    m_pHBar = pBar;
    if (!pBar)
        return;
    pBar->BarPosChanged().connect(this, &XEdit::OnHBarPos);
    pBar->LayoutBar();
}

void XEdit::SetVScrollBar(IXEditScrollBar* pBar)
{
    if (m_pVBar) {
        m_pVBar->BarPosChanged().slot_disconnect(this);
        signal_disconnect(&m_pVBar->BarPosChanged());
    }
    m_pVBar = pBar;
    if (!pBar)
        return;
    pBar->BarPosChanged().connect(this, &XEdit::OnVBarPos);
    pBar->LayoutBar();
}

void XEdit::OnHBarPos(int nPos)
{
    m_nOffsetX = -nPos;
    Invalidate(nullptr);
}

void XEdit::OnVBarPos(int nPos)
{
    m_nOffsetY = -nPos;
    Invalidate(nullptr);
}

void XEdit::SetMinTextWidth(int n)
{
    if (!(m_bMultiLine && m_bAutoWrap))
        m_nTextWidth = std::max(m_nTextWidth, n);
}

void XEdit::SetMinTextHeight(int n)
{
    if (m_bMultiLine)
        m_nTextHeight = std::max(m_nTextHeight, n);
}

void XEdit::GetCaretScreenPos(POINT* pPoint)
{
    UpdateCaretPos();
    if (pPoint)
        *pPoint = POINT{ClampToInt32(int64_t{m_nCaretX} + m_nOffsetX + m_rcRect.left + m_nMargin),
                        ClampToInt32(int64_t{m_nCaretY} + m_nOffsetY + m_rcRect.top + m_nMargin)};
}

void XEdit::SetAutoWrap(int bWrap)
{
    if (!bWrap) {
        m_bAutoWrap = 0;
        m_nTextWidth = ClientWidth();
        m_nTextHeight = ClientHeight();
    } else if (m_bMultiLine) {
        m_bAutoWrap = 1;
        m_nTextWidth = ClientWidth();
        m_nTextHeight = std::max(m_nTextHeight, ClientHeight());
    } else {
        UI_ERROR("ERROR:XEdit::SetAutoWrap, edit is not multi-line mode!");
    }
    if (IsRectEmpty(&m_rcRect))
        return;
    UpdateTextExtent();
    UpdateCaretPos();
    ScrollToCaretX();
    ScrollToCaretY();
}

int XEdit::OnMouseDown(int nButton, int nMods, int x, int y)
{
    if (nButton == MOUSE_LEFT && PtInRect(&m_rcRect, POINT{x, y})) {
        // Within the margins, in 64 bits as the edges and margin may lie anywhere in int.
        const int64_t px = Within(int64_t{x} - m_rcRect.left, m_nMargin, int64_t{GetWidth()} - m_nMargin);
        const int64_t py = Within(int64_t{y} - m_rcRect.top, m_nMargin, int64_t{GetHeight()} - m_nMargin);
        m_nCaret =
            HitIndex(ClampToInt32(px - m_nMargin - m_nOffsetX), ClampToInt32(py - m_nMargin - m_nOffsetY), true, true);
        ClearSelection();
        m_nAnchor = m_nCaret;
        ReDrawCaret();
        Invalidate(nullptr);
    }
    return XControlBase::OnMouseDown(nButton, nMods, x, y);
}

void XEdit::ExtendTo(int nIndex)
{
    if (m_nAnchor == -1)
        m_nAnchor = m_nCaret;
    m_nCaret = nIndex;
    SetSelection(m_nAnchor, m_nCaret);
}

void XEdit::DragSingleLine(int x)
{
    const int nClient = ClientWidth();
    const int nLen = static_cast<int>(m_strCaption.size());
    if (x < -4)
        ExtendTo(0);
    else if (x <= 0)
        ExtendTo(m_nCaret > 0 ? m_nCaret - CharSizeAt(m_nCaret - 1) : m_nCaret);
    else if (x < nClient)
        ExtendTo(HitIndex(ClampToInt32(int64_t{x} - m_nOffsetX), 0, true, false));
    else if (x < int64_t{nClient} + DRAG_EDGE)
        ExtendTo(m_nCaret < nLen ? m_nCaret + CharSizeAt(m_nCaret) : m_nCaret);
    else
        ExtendTo(nLen);
    UpdateCaretPos();
    ScrollToCaretX();
}

void XEdit::DragMultiLine(int x, int y)
{
    const int nClientW = ClientWidth();
    const int nClientH = ClientHeight();
    const int nLine = GetLineHeight();
    if (!m_bAutoWrap) {
        int tx;
        if (x < -4)
            tx = 0;
        else if (x <= 0)
            tx = std::max(0, m_nCaretX - GetWidth() / 4);
        else if (x < nClientW)
            tx = ClampToInt32(int64_t{x} - m_nOffsetX);
        else if (x < int64_t{nClientW} + DRAG_EDGE)
            tx = std::min(m_nTextWidth, m_nCaretX + GetWidth() / 4);
        else
            tx = m_nTextWidth;
        ExtendTo(HitIndex(tx, ClampToInt32(int64_t{y} - m_nOffsetY), true, false));
        UpdateCaretPos();
        ScrollToCaretX();
    }
    int ty;
    if (y < -4)
        ty = 0;
    else if (y <= 0)
        ty = m_nCaretY - nLine;
    else if (y < nClientH)
        ty = ClampToInt32(int64_t{y} - m_nOffsetY);
    else if (y < int64_t{nClientH} + DRAG_EDGE)
        ty = m_nCaretY + nLine;
    else
        ty = m_nTextHeight;
    ExtendTo(HitIndex(ClampToInt32(int64_t{x} - m_nOffsetX), ty, true, false));
    UpdateCaretPos();
    ScrollToCaretY();
}

int XEdit::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    if (HasCapture()) {
        const int px = ClampToInt32(int64_t{x} - m_rcRect.left - m_nMargin);
        const int py = ClampToInt32(int64_t{y} - m_rcRect.top - m_nMargin);
        if (px >= 1 && px < ClientWidth() && py >= 1 && py < ClientHeight()) {
            ExtendTo(HitIndex(px - m_nOffsetX, py - m_nOffsetY, true, true));
        } else if (!m_bMultiLine) {
            DragSingleLine(px);
        } else {
            DragMultiLine(px, py);
        }
        Invalidate(nullptr);
    }
    return XControlBase::OnMouseMove(nButtons, nMods, x, y);
}

int XEdit::OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y)
{
    if (!m_bMultiLine)
        return XControlBase::OnMouseWheel(nButtons, nMods, nDelta, x, y);
    m_nOffsetY += WHEEL_STEP * nDelta;
    if (nDelta < 0)
        m_nOffsetY = std::max(m_nOffsetY, ClientHeight() - m_nTextHeight);
    else
        m_nOffsetY = std::min(m_nOffsetY, 0);
    if (m_pVBar && m_pVBar->IsBarEnabled())
        m_pVBar->SetBarPos(-m_nOffsetY, true);
    Invalidate(nullptr);
    return 0;
}
