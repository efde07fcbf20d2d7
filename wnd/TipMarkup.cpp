/*
 * Turns plain tip text into centred, coloured markup lines and loads them into a view. Fill
 * empties and sets up the view's container, has MarkUp split, wrap and mark up the text, then
 * parses each result into the view. Each piece goes through MarkUpLine on its own, so no colour
 * carries over from the piece before.
 */
#include "wnd/TipMarkup.h"

#include <cstdint>
#include <cstdio>

#include "ui/FileHelper.h"
#include "ui/FontCreate.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/RichLine.h"

namespace {

constexpr const char* GREEN = "50,250,50";
constexpr const char* WHITE = "255,255,255";
// The container only stores it; the tip's lines never scroll.
constexpr int LAYOUT_HEIGHT = 10;

std::string TextTag(int nFontSize, const char* szColour)
{
    // Even the longest int, 11 characters, with the longest colour here makes 45 characters, so
    // the tag fits.
    char sz[64];
    std::snprintf(sz, sizeof(sz), "<text size=\"%d\" color=\"%s\">", nFontSize, szColour);
    return sz;
}

// A byte above 128 leads a two-byte character unless it is the last.
size_t CharBytes(std::string_view text, size_t i)
{
    return static_cast<uint8_t>(text[i]) > 128 && i + 1 < text.size() ? 2 : 1;
}

// Where the last character of the text starts; 0 for an empty text.
size_t LastCharAt(std::string_view text)
{
    size_t nLast = 0;
    for (size_t i = 0; i < text.size(); i += CharBytes(text, i))
        nLast = i;
    return nLast;
}

}  // namespace

// "[Tip] press [F1]" becomes a green "Tip", a white " press " and a green "F1". The outer brackets
// are taken off first, so no empty element stands at either end.
std::string CTipMarkup::MarkUpLine(std::string_view line, int nFontSize)
{
    const bool bGreen = !line.empty() && line.front() == '[';
    if (bGreen)
        line.remove_prefix(1);
    // The last byte counts as a bracket only when a character starts there; otherwise it is the
    // second half of a two-byte character and must stay.
    if (!line.empty() && line.back() == ']' && LastCharAt(line) == line.size() - 1)
        line.remove_suffix(1);

    const std::string strGreen = TextTag(nFontSize, GREEN);
    const std::string strWhite = TextTag(nFontSize, WHITE);
    std::string out = "<p align=\"center\">";
    out += bGreen ? strGreen : strWhite;
    for (size_t i = 0; i < line.size();) {
        const size_t n = CharBytes(line, i);
        // A two-byte character has n == 2, so it is copied whole even when its second byte equals
        // a bracket.
        if (n == 1 && line[i] == '[')
            out += "</text>" + strGreen;
        else if (n == 1 && line[i] == ']')
            out += "</text>" + strWhite;
        else
            out.append(line.substr(i, n));
        i += n;
    }
    out += "</text>";
    return out;
}

void CTipMarkup::MarkUp(const char* szText, ITTFont* pFont, int nFontSize, std::vector<std::string>& lines)
{
    if (!szText)
        return;
    std::vector<std::string> textLines;
    FileHelper::SplitLines(szText, textLines);
    std::vector<std::string> pieces;
    for (const std::string& strLine : textLines) {
        // Wrapping comes before the markup, so that tags are not measured as text or cut in two.
        if (pFont)
            FileHelper::WrapLine(strLine, pieces, LINE_WIDTH, pFont);
        else
            pieces.push_back(strLine);
    }
    for (const std::string& strPiece : pieces)
        lines.push_back(MarkUpLine(strPiece, nFontSize));
}

int CTipMarkup::Fill(XHtmlView* pView, const char* szText, int nFontSize, int nWidth)
{
    if (!pView)
        return 0;
    XItemContainer* pContainer = pView->GetContainer();
    pContainer->Clear();
    // Off because MarkUp does the cutting, to LINE_WIDTH and not to nWidth.
    pContainer->SetAutoWrap(0);
    pContainer->SetLayoutWidth(nWidth);
    pContainer->SetLayoutHeight(LAYOUT_HEIGHT);
    std::vector<std::string> lines;
    MarkUp(szText, XFontCreate::Get()->GetFont(nFontSize), nFontSize, lines);
    for (const std::string& strLine : lines)
        pView->GetLineParser().ParseLine(strLine.c_str());
    const XLine* pLast = pContainer->GetLastLine();
    // A last line with its top at 48 and a height of 24 gives 72; a text without lines gives 0.
    return pLast ? pLast->GetTop() + pLast->GetHeight() : 0;
}
