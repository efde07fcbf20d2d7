/*
 * Lays out, draws and times the desktop's shared tip box, which holds either a picture or lines of
 * tagged text. Setup fills it, Show places it at a point and starts the hide timer, and Hide takes
 * it off the screen and empties it. ContentSize and Draw split the caption with the same function,
 * so the measured height fits the lines drawn. Positions are worked out in 64 bits and clamped to
 * int at the end.
 */
#include "ui/ToolTip.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "ui/Desktop.h"
#include "ui/UIHelpers.h"

namespace {

enum { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };

struct SLineStyle {
    CColor16 clr;
    int nAlign = ALIGN_LEFT;
};

// Lines end at CR LF or at a backslash followed by n. A two-byte character is stepped over
// whole: its second byte may be a backslash.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    // The views point into the given text, which must outlive the result.
    std::vector<std::string_view> lines;
    size_t nStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch >= 0x81 && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        if (i + 1 < text.size() && ((ch == '\r' && text[i + 1] == '\n') || (ch == '\\' && text[i + 1] == 'n'))) {
            lines.push_back(text.substr(nStart, i - nStart));
            i += 2;
            nStart = i;
            continue;
        }
        ++i;
    }
    // Runs even when nothing is left, so there is at least one line: an empty text gives one empty
    // line, and a text ending in a break gives an empty last line.
    lines.push_back(text.substr(nStart));
    return lines;
}

// Takes "[rc]" as red and centred. The two characters in the middle are not checked, so any such
// group of four at a line's start is removed as a tag.
bool IsShortTag(std::string_view line)
{
    return line.size() >= 4 && line[0] == '[' && line[3] == ']';
}

// The layout is fixed at 16 characters, as in "[:255,128,000,C]": numbers at 2, 6 and 10, the
// alignment at 14. The separators between them are not checked.
bool IsLongTag(std::string_view line)
{
    return line.size() >= 16 && line[0] == '[' && line[1] == ':' && line[15] == ']';
}

// Three characters read as a decimal number up to the first that is no digit; held at 255.
int ColourDigits(std::string_view digits)
{
    int n = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9')
            break;
        n = n * 10 + (ch - '0');
    }
    return std::min(n, 255);
}

void ApplyShortTag(std::string_view tag, SLineStyle& style)
{
    // An unknown letter leaves the colour as it was, and the same holds for the alignment below.
    // No short tag goes back to the left; the long tag's L does that.
    switch (tag[1]) {
    case 'B': case 'b': style.clr.SetRGB(0, 0, 255); break;
    case 'C': case 'c': style.clr.SetRGB(0, 255, 255); break;
    case 'G': case 'g': style.clr.SetRGB(0, 255, 0); break;
    case 'H': case 'h': style.clr.SetRGB(124, 124, 124); break;
    case 'R': case 'r': style.clr.SetRGB(255, 0, 0); break;
    case 'W': case 'w': style.clr.SetRGB(255, 255, 255); break;
    case 'Y': case 'y': style.clr.SetRGB(255, 255, 0); break;
    default: break;
    }
    switch (tag[2]) {
    case 'C': case 'c': style.nAlign = ALIGN_CENTRE; break;
    case 'R': case 'r': style.nAlign = ALIGN_RIGHT; break;
    default: break;
    }
}

void ApplyLongTag(std::string_view tag, SLineStyle& style)
{
    style.clr.SetRGB(ColourDigits(tag.substr(2, 3)), ColourDigits(tag.substr(6, 3)), ColourDigits(tag.substr(10, 3)));
    switch (tag[14]) {
    case 'C': style.nAlign = ALIGN_CENTRE; break;
    case 'L': style.nAlign = ALIGN_LEFT; break;
    case 'R': style.nAlign = ALIGN_RIGHT; break;
    default: break;
    }
}

// The line less the tags at its start, which change the style.
std::string_view TakeTags(std::string_view line, SLineStyle& style)
{
    // Tags may stand in a row, and a later one overrides only what it sets: "[rc][g-]Hi" gives
    // "Hi" in green, still centred. Each round removes 4 or 16 characters, so the loop ends.
    for (;;) {
        if (IsLongTag(line)) {
            ApplyLongTag(line, style);
            line.remove_prefix(16);
        } else if (IsShortTag(line)) {
            ApplyShortTag(line, style);
            line.remove_prefix(4);
        } else {
            return line;
        }
    }
}

// The copy supplies the terminating zero, which a view into the middle of the caption lacks.
// Without a font the width is 0.
int TextWidth(ITTFont* pFont, std::string_view text)
{
    return pFont ? pFont->GetTextWidth(std::string(text).c_str()) : 0;
}

}  // namespace

XToolTip::XToolTip()
{
    m_clrFore.SetRGB(0, 255, 0);
    m_nAlpha = 96;
}

XToolTip* XToolTip::CreateShared(XDesktop* pDesktop)
{
    if (!pDesktop)
        return nullptr;
    auto* pToolTip = new XToolTip;
    pToolTip->SetParent(pDesktop);
    pToolTip->Hide();
    pToolTip->SetMovable(false);
    pToolTip->Enable(false);
    pToolTip->SetTopMost(true);
    // The new box is in place before the old one is destroyed, so the desktop does not keep a
    // pointer to a destroyed box.
    if (XToolTip* pOld = pDesktop->SetToolTip(pToolTip))
        pOld->Destroy();
    return pToolTip;
}

XToolTip::~XToolTip() = default;

void XToolTip::RemoveHideTimer()
{
    m_HideTimer.Stop();
}

XToolTip::SBoxSize XToolTip::ContentSize()
{
    // A picture decides the size alone: no margin is added and the caption is not measured.
    if (m_pBackImage)
        return {m_pBackImage->GetWidth(), m_pBackImage->GetHeight()};
    ITTFont* pFont = GetFont();
    const int nFontH = pFont ? pFont->GetHeight() : 0;
    if (m_strCaption.empty())
        return {2 * m_nMargin, nFontH + 2 * m_nMargin};
    // Only the short tags are taken off for measuring: a line with a long one measures wider
    // than it draws.
    const std::vector<std::string_view> lines = SplitLines(m_strCaption);
    int nWidest = 0;
    for (std::string_view line : lines) {
        while (IsShortTag(line))
            line.remove_prefix(4);
        nWidest = std::max(nWidest, TextWidth(pFont, line));
    }
    const int nLines = static_cast<int>(lines.size());
    // The gap stands between lines only, so one is taken off again. Three lines with a font height
    // of 12, a gap of 2 and a margin of 4 make 3 * 14 - 2 + 8 = 48.
    return {nWidest + 2 * m_nMargin, nLines * (nFontH + m_nLineGap) - m_nLineGap + 2 * m_nMargin};
}

void XToolTip::FitToContent()
{
    const SBoxSize size = ContentSize();
    SetRect(RECT{m_rcRect.left, m_rcRect.top, m_rcRect.left + size.w, m_rcRect.top + size.h});
}

void XToolTip::KeepInside()
{
    XDesktop* pDesktop = GetDesktop();
    const int64_t llScreenW = pDesktop->GetWidth();
    const int64_t llScreenH = pDesktop->GetHeight();
    const int64_t w = GetWidth();
    const int64_t h = GetHeight();
    // The left and top edges are corrected first and the far edges last, so the far edges win. A
    // box 900 wide on a screen of 800 ends at x = -100, with its right edge on the screen's.
    int64_t x = std::max<int64_t>(m_rcRect.left, 0);
    int64_t y = std::max<int64_t>(m_rcRect.top, 0);
    if (x + w > llScreenW)
        x = llScreenW - w;
    if (y + h > llScreenH)
        y = llScreenH - h;
    XControlBase::MoveTo(ClampToInt32(x), ClampToInt32(y));
}

void XToolTip::Layout(POINT pt)
{
    XDesktop* pDesktop = GetDesktop();
    // In 64 bits: the point may come from a control near either end of int.
    const int64_t llOldW = GetWidth();
    const int64_t llOldH = GetHeight();
    // The side is chosen by the size the box had before this call. With an old width of 100 on a
    // screen of 800, a point at 750 would reach 850, so the box goes to 750 - 100 - 35 = 615.
    // KeepInside then corrects the position for the new size.
    const int64_t x = pt.x + llOldW > pDesktop->GetWidth() ? pt.x - llOldW - 35 : pt.x;
    const int64_t y = pt.y + llOldH > pDesktop->GetHeight() ? pt.y - llOldH - 35 : pt.y;
    const SBoxSize size = ContentSize();
    SetRect(RECT{ClampToInt32(x), ClampToInt32(y), ClampToInt32(x + size.w), ClampToInt32(y + size.h)});
    // An empty box stays where it was put.
    if (m_pBackImage || !m_strCaption.empty())
        KeepInside();
}

void XToolTip::Setup(IBitmap* pImage, const char* szText, CColor16 clrBack, CColor16 clrFore, int nHideDelay)
{
    SetBackImage(pImage);
    // With a picture the text and colours passed in are ignored. The box is not resized here; Show
    // does that through Layout.
    if (!pImage) {
        SetText(szText);
        m_clrBack = clrBack;
        m_clrFore = clrFore;
    }
    SetHideDelay(nHideDelay);
}

void XToolTip::Show(const POINT* pPt)
{
    if (!pPt)
        return;
    // The old rectangle has to be marked for repainting before Layout moves the box, or its image
    // would stay behind; the new one is marked afterwards.
    if (IsVisible())
        Invalidate(nullptr);
    Layout(*pPt);
    Invalidate(nullptr);
    XControlBase::Show(true);
    // A delay of 0 starts no timer, leaving the box up until something else hides it.
    if (m_nHideDelay != 0)
        RestartHideTimer("XToolTip::Show");
}

void XToolTip::RestartHideTimer(const char* szLabel)
{
    // Stopping first makes a repeated Show count the full delay again. Without a time axis no
    // timer runs.
    RemoveHideTimer();
    if (ITimeAxis* pAxis = GetTimeAxis())
        m_HideTimer.Start(pAxis, m_nHideDelay, szLabel);
}

void XToolTip::MoveBesideCursor(int x, int y)
{
    // Marks the place being left; the second call below marks the place reached, after KeepInside
    // has settled it.
    Invalidate(nullptr);
    MoveTo(ClampToInt32(int64_t{x} + 32), ClampToInt32(int64_t{y} + 32));
    KeepInside();
    Invalidate(nullptr);
}

void XToolTip::Hide()
{
    // Emptied even when hidden already (a leave hides the box first), or the old text would
    // show over the next control the mouse enters.
    SetBackImage(nullptr);
    if (IsVisible()) {
        Invalidate(nullptr);
        XControlBase::Show(false);
    }
    SetCaption("");
}

void XToolTip::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_HIDE)
        return;
    // Unlike Hide, this leaves the caption and picture in place. The timer is stopped so that it
    // does not fire again for a hidden box.
    XControlBase::Show(false);
    RemoveHideTimer();
}

void XToolTip::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    const RECT& rc = m_rcRect;
    ITTFont* pFont = GetFont();
    // In 64 bits: a script may put a tip's edges at the ends of int.
    if (!m_strCaption.empty() && pFont) {
        const int64_t llLeft = int64_t{rc.left} + m_nMargin;
        const int64_t llInnerW = int64_t{GetWidth()} - 2 * m_nMargin;
        int64_t llY = int64_t{rc.top} + m_nMargin;
        // Declared outside the loop so that a tag holds for the lines after it too: a red tag on
        // the first line also colours the second, until another tag changes it.
        SLineStyle style{m_clrFore, ALIGN_LEFT};
        for (std::string_view line : SplitLines(m_strCaption)) {
            const std::string strText(TakeTags(line, style));
            const int nLineW = pFont->GetTextWidth(strText.c_str());
            int64_t llX = llLeft;
            // A line as wide as the inner width or wider starts at the left margin whatever its
            // alignment. With 100 pixels inside and a line of 40, centring shifts it by 30 and
            // right alignment by 60.
            if (nLineW < llInnerW) {
                if (style.nAlign == ALIGN_CENTRE)
                    llX += (llInnerW - nLineW) / 2;
                else if (style.nAlign == ALIGN_RIGHT)
                    llX += llInnerW - nLineW;
            }
            pCanvas->DrawTextFontClip(pFont, ClampToInt32(llX), ClampToInt32(llY), strText.c_str(), style.clr.GetWord(),
                                      rcClip, 1);
            llY += pFont->GetHeight() + m_nLineGap;
        }
    }
    // The frame stands a pixel outside the left, top and bottom edges.
    const int nLeft = ClampToInt32(int64_t{rc.left} - 1);
    const int nTop = ClampToInt32(int64_t{rc.top} - 1);
    const int nBelow = ClampToInt32(int64_t{rc.bottom} + 1);
    const uint16_t wFrame = CColor16(0x826E4C).GetWord();
    pCanvas->DrawLine(POINT{nLeft, nTop}, POINT{rc.right, nTop}, wFrame, DRAW_MODE_OPAQUE, 255);
    pCanvas->DrawLine(POINT{rc.right, nTop}, POINT{rc.right, nBelow}, wFrame, DRAW_MODE_OPAQUE, 255);
    pCanvas->DrawLine(POINT{rc.right, rc.bottom}, POINT{nLeft, rc.bottom}, wFrame, DRAW_MODE_OPAQUE, 255);
    pCanvas->DrawLine(POINT{nLeft, rc.bottom}, POINT{nLeft, rc.top}, wFrame, DRAW_MODE_OPAQUE, 255);
    XControlBase::Draw(pCanvas, rcClip);
}

const XWndType g_wndTypeToolTip = WndTypeOf<XToolTip>("tooltip");
