/*
 * Implements the items a rich text line is made of: text runs, links and pictures that report
 * their size, draw themselves and, for text, split to a width and export as HTML. Sizes are worked
 * out when first asked for and kept, with zero meaning not yet known. A split turns one text into
 * two new pieces, and MakePiece lets a link pass on its target and colours to them. When an item's
 * look changes, InvalidateSelf asks the line holding it to redraw. Pictures also run a frame timer
 * and give their bitmap back to the cache it came from.
 */
#include "ui/RichItem.h"

#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"
#include "ui/RichLine.h"
#include "ui/UIHelpers.h"

namespace {

// Bytes of the character at i: a lead byte above 0x80 pairs with the next one, unless the
// text ends there (a lone lead byte is a character of its own).
int CharBytes(const std::string& str, size_t i, uint16_t& wChar)
{
    // Plain char may be signed, and without the cast a lead byte could be negative and fail the
    // test below.
    const auto b = static_cast<uint8_t>(str[i]);
    if (b > 128 && i + 1 < str.size() && str[i + 1] != '\0') {
        // The lead byte goes into the high half: 0xB0 followed by 0xA1 gives 0xB0A1.
        wChar = static_cast<uint16_t>(b * 256 + static_cast<uint8_t>(str[i + 1]));
        return 2;
    }
    wChar = b;
    return 1;
}

}  // namespace

// ---- XItem ----

void XItem::OnTimer(int) {}

int XItem::FitCount(int, int)
{
    return -1;
}

void XItem::Split(int, XItem*& pLeft, XItem*& pRight)
{
    // A null left part means nothing was cut, and the right part is then this very item, not a
    // copy. Callers must tell the two cases apart before freeing anything.
    pLeft = nullptr;
    pRight = this;
}

void XItem::SplitFirstChar(XItem*& pLeft, XItem*& pRight)
{
    pLeft = nullptr;
    pRight = this;
}

void XItem::Draw(ICanvas*, int, int, const RECT&, int) {}

int XItem::OnMouseUp(int, int, int, int)
{
    return 0;
}

bool XItem::ExportHtml(FILE*)
{
    return true;
}

void XItem::InvalidateSelf()
{
    // An item not yet placed in a line has nothing to redraw.
    if (m_pLine)
        m_pLine->InvalidateItem(this);
}

void XItem::CopyPlacement(const XItem& from)
{
    m_nAlign = from.m_nAlign;
    m_uFlags = from.m_uFlags;
    m_x = from.m_x;
    m_nWidth = from.m_nWidth;
    m_nHeight = from.m_nHeight;
    m_nGroup = from.m_nGroup;
    // The line pointer is copied too, so a new piece can ask for redrawing through its source's
    // line.
    m_pLine = from.m_pLine;
}

// ---- XItemText ----

bool XItemText::IsValid()
{
    return m_pFont && !m_strText.empty();
}

void XItemText::Measure()
{
    if (!m_pFont) {
        m_nWidth = m_nHeight = 0;
        return;
    }
    m_nWidth = m_pFont->GetTextWidth(m_strText.c_str());
    m_nHeight = m_pFont->GetHeight();
}

int XItemText::GetWidth()
{
    if (m_nWidth == 0)
        Measure();
    return m_nWidth;
}

int XItemText::GetHeight()
{
    if (m_nHeight == 0)
        Measure();
    return m_nHeight;
}

// The answer is a byte index into the whole text, not a count from nStart. A width of -1 means no
// limit.
int XItemText::FitCount(int nStart, int nWidth)
{
    const int nLen = static_cast<int>(m_strText.size());
    if (nWidth == -1)
        return nLen;
    if (nStart < 0)
        nStart = 0;
    if (nStart >= nLen || !m_pFont)
        return nStart < nLen ? nStart : nLen;
    int nSum = 0;
    int nFit = nStart;
    // Index just past the last character after which the text may be broken, or -1 while there is
    // none.
    int nBreak = -1;
    for (size_t i = static_cast<size_t>(nStart); i < m_strText.size() && m_strText[i] != '\0';) {
        uint16_t wChar = 0;
        const int nBytes = CharBytes(m_strText, i, wChar);
        nSum += m_pFont->GetCharWidth(wChar);
        // Prefers the last break, else cuts between characters. With 10-pixel characters and width
        // 55, "abc defg" overflows at the "e": if the space is a break character the answer is 4,
        // otherwise 5. When not even the first character fits, the answer is nStart.
        if (nSum > nWidth)
            return nBreak > nStart ? nBreak : nFit;
        i += static_cast<size_t>(nBytes);
        nFit = static_cast<int>(i);
        // Text in two-byte characters may break after each of them, without needing spaces.
        if (nBytes == 2 || IsBreakChar(wChar))
            nBreak = nFit;
    }
    // All of it fits.
    return nFit;
}

XItemText* XItemText::MakePiece() const
{
    auto* pPiece = new XItemText;
    pPiece->CopyText(*this);
    return pPiece;
}

// Copies everything but the text itself, which SplitAt fills in afterwards.
void XItemText::CopyText(const XItemText& from)
{
    CopyPlacement(from);
    m_clrColour = from.m_clrColour;
    m_pFont = from.m_pFont;
}

void XItemText::SplitAt(int n, XItem*& pLeft, XItem*& pRight)
{
    // A cut at either end would leave an empty piece, so the item stays whole.
    if (n < 1 || n >= static_cast<int>(m_strText.size())) {
        pLeft = nullptr;
        pRight = this;
        return;
    }
    // Both pieces are new objects, and this item is neither changed nor freed here.
    XItemText* pHead = MakePiece();
    pHead->m_strText = m_strText.substr(0, static_cast<size_t>(n));
    // Needed because MakePiece copied the size of the whole text, and GetWidth measures again only
    // when the width is zero.
    pHead->Measure();
    XItemText* pTail = MakePiece();
    pTail->m_strText = m_strText.substr(static_cast<size_t>(n));
    pTail->Measure();
    pLeft = pHead;
    pRight = pTail;
}

void XItemText::Split(int nWidth, XItem*& pLeft, XItem*& pRight)
{
    SplitAt(FitCount(0, nWidth), pLeft, pRight);
}

void XItemText::SplitFirstChar(XItem*& pLeft, XItem*& pRight)
{
    uint16_t wChar = 0;
    // Cuts off one character whatever the width, and never half of a two-byte one. A text of a
    // single character comes back whole as the right part.
    SplitAt(m_strText.empty() ? 0 : CharBytes(m_strText, 0, wChar), pLeft, pRight);
}

void XItemText::Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int)
{
    if (!pCanvas || !m_pFont)
        return;
    pCanvas->DrawTextFontClip(m_pFont, x, y, m_strText.c_str(), m_clrColour.GetWord(), rcClip, 0);
}

bool XItemText::ExportHtml(FILE* pFile)
{
    if (!pFile)
        return false;
    // Text in a font without a known description is left out of the export, yet this does not
    // count as a failure.
    const ST_FontInfo* pInfo = XFontCreate::Get()->FindFontInfo(m_pFont);
    if (!pInfo)
        return true;
    char szColour[8];
    FormatColourHex(szColour, sizeof(szColour), m_clrColour);
    std::fputs("<font face=\"", pFile);
    // The face stands inside a quoted attribute, where a raw quote would end it early.
    WriteHtmlEscaped(pFile, pInfo->strFace);
    std::fprintf(pFile, "\" size=\"%d\" color=\"#%s\">", HtmlFontSize(pInfo->nSize), szColour);
    if (pInfo->bBold)
        std::fputs("<b>", pFile);
    if (pInfo->bItalic)
        std::fputs("<i>", pFile);
    if (pInfo->bUnderline)
        std::fputs("<u>", pFile);
    WriteHtmlEscaped(pFile, m_strText);
    // Closed in the reverse order of opening, so the tags nest properly.
    if (pInfo->bUnderline)
        std::fputs("</u>", pFile);
    if (pInfo->bItalic)
        std::fputs("</i>", pFile);
    if (pInfo->bBold)
        std::fputs("</b>", pFile);
    std::fputs("</font>", pFile);
    return true;
}

// ---- links ----

XItemText* XItemLink::MakePiece() const
{
    auto* pPiece = new XItemLink;
    pPiece->CopyText(*this);
    // CopyText covers only what plain text has; the link's own fields must follow, or the pieces
    // would lose target and state.
    pPiece->m_strTarget = m_strTarget;
    pPiece->m_clrNormal = m_clrNormal;
    pPiece->m_clrVisited = m_clrVisited;
    pPiece->m_clrHover = m_clrHover;
    pPiece->m_bVisited = m_bVisited;
    pPiece->m_bHovered = m_bHovered;
    return pPiece;
}

void XItemLink::Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int nAlpha)
{
    // Skips text wholly to the left or right of the clip; the vertical side is left to the clipped
    // drawing.
    if (x > rcClip.right || x + GetWidth() < rcClip.left)
        return;
    XItemText::Draw(pCanvas, x, y, rcClip, nAlpha);
}

int XItemLink::OnMouseEnter()
{
    // m_clrColour is the colour drawn; the normal, visited and hover colours are only the choices
    // for it.
    m_clrColour = m_clrHover;
    m_bHovered = 1;
    InvalidateSelf();
    return 0;
}

void XItemLink::OnMouseLeave()
{
    m_clrColour = m_bVisited ? m_clrVisited : m_clrNormal;
    m_bHovered = 0;
    InvalidateSelf();
}

int XItemLink::OnMouseUp(int nButton, int, int, int)
{
    if (nButton != 1)
        return 0;
    // Only the mark is set here: the colour shown changes when the mouse leaves. OnClick may end
    // this item, so no member is used after it.
    m_bVisited = 1;
    // Pieces only mark themselves; their source does the click once.
    if (m_nGroup == -1)
        OnClick();
    return 0;
}

void XItemJump::OnClick()
{
    if (!m_pView)
        return;
    // Navigating may clear the page and this item with it.
    const std::string strTarget = m_strTarget;
    XJumpHost* pView = m_pView;
    // Marked before navigating, and from here on only local copies are used.
    pView->SetLinkVisited(strTarget.c_str(), 1);
    pView->Navigate(strTarget.c_str());
}

void XItemTask::OnClick()
{
    if (!m_pView)
        return;
    // Copied so that the text outlives this item if the handler removes it.
    const std::string strTarget = m_strTarget;
    m_pView->OnTaskItem(strTarget.c_str());
}

// ---- XItemImage ----

XItemImage::~XItemImage()
{
    CImageCache* pCache = nullptr;
    if (m_eCache == ECache::Main)
        pCache = CImageLoader::GetIfMade();
    else if (m_eCache == ECache::Rich)
        pCache = CImageLoaderEx::GetIfMade();
    // Without a cache, because none was recorded or GetIfMade answered null, nothing is released.
    if (pCache)
        pCache->Release(m_pBitmap);
}

void XItemImage::SetCachedBitmap(IBitmap* pBitmap, bool bEx)
{
    m_pBitmap = pBitmap;
    // A null bitmap is recorded as belonging to no cache, so the destructor has nothing to give
    // back.
    m_eCache = !pBitmap ? ECache::None : bEx ? ECache::Rich : ECache::Main;
}

void XItemImage::StopTimer()
{
    m_FrameTimer.Stop();
}

void XItemImage::SetFrameCount(int nCount)
{
    StopTimer();
    m_nFrameCount = nCount;
    m_nFrame = 0;
    // The frame width depends on the count, so it must be worked out again: a 120-pixel picture
    // with 4 frames gives 30. The height is not affected, as frames lie side by side.
    m_nWidth = 0;
    if (nCount < 2)
        return;
    // m_nDelay is read here, so it has to be set before the frame count. Without a time axis the
    // picture stays on its first frame.
    if (ITimeAxis* pAxis = XDesktop::CurrentTimeAxis())
        m_FrameTimer.Start(pAxis, m_nDelay, "XItemImage::SetFrameCount");
}

void XItemImage::OnTimer(int nTimerId)
{
    if (nTimerId == kTimerFrame)
        Advance();
}

void XItemImage::Advance()
{
    if (m_nFrameCount < 1)
        return;
    // Wraps to the first frame after the last: with 4 frames, 3 is followed by 0.
    m_nFrame = (m_nFrame + 1) % m_nFrameCount;
    InvalidateSelf();
}

// A count below one would make the frames' width negative.
bool XItemImage::IsValid()
{
    return m_pBitmap && m_nFrameCount > 0;
}

int XItemImage::GetWidth()
{
    if (m_nWidth == 0 && m_pBitmap && m_nFrameCount > 0)
        m_nWidth = m_pBitmap->GetWidth() / m_nFrameCount;
    return m_nWidth;
}

int XItemImage::GetHeight()
{
    if (m_nHeight == 0 && m_pBitmap)
        m_nHeight = m_pBitmap->GetHeight();
    return m_nHeight;
}

void XItemImage::Release()
{
    // The timer is stopped before the object it would call is deleted.
    StopTimer();
    delete this;
}

void XItemImage::Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int nAlpha)
{
    if (!pCanvas || !m_pBitmap)
        return;
    int nFlags = DRAW_COLORKEY;
    // 256 and above means opaque, drawn with the colour key alone.
    if (nAlpha < 256) {
        m_pBitmap->SetAlpha(nAlpha);
        nFlags = DRAW_ALPHA_KEY;
    }
    const int nFrameWidth = GetWidth();
    const RECT rcItem{x, y, x + nFrameWidth, y + GetHeight()};
    RECT rcDraw;
    if (!IntersectRect(&rcDraw, &rcItem, &rcClip))
        return;
    // The source starts at the current frame plus whatever the clip cut off: frame 2 of width 30
    // with 5 pixels hidden on the left starts at 65.
    m_pBitmap->DrawRect(pCanvas, rcDraw.left, rcDraw.top, rcDraw.right - rcDraw.left, rcDraw.bottom - rcDraw.top,
                        m_nFrame * nFrameWidth + (rcDraw.left - x), rcDraw.top - y, nFlags);
}

// ---- HTML ----

int HtmlFontSize(int nPoints)
{
    // Point sizes map onto steps 0 to 6, so 12 gives 2, 24 gives 5, and 36 or more gives 6. Zero
    // or less gives -1.
    if (nPoints > 36)
        nPoints = 36;
    if (nPoints <= 0)
        return -1;
    if (nPoints <= 9)
        return 0;
    if (nPoints <= 11)
        return 1;
    if (nPoints <= 13)
        return 2;
    if (nPoints <= 17)
        return 3;
    if (nPoints <= 23)
        return 4;
    if (nPoints <= 35)
        return 5;
    return 6;
}

void WriteHtmlEscaped(FILE* pFile, const std::string& strText)
{
    for (const char c : strText) {
        switch (c) {
        // The ampersand is replaced too, so text that already looks like an entity is shown as
        // typed.
        case '&':
            std::fputs("&amp;", pFile);
            break;
        case '<':
            std::fputs("&lt;", pFile);
            break;
        case '>':
            std::fputs("&gt;", pFile);
            break;
        case '"':
            std::fputs("&quot;", pFile);
            break;
        default:
            std::fputc(c, pFile);
            break;
        }
    }
}
