// Tip texts from arbitrary bytes through the tip bar's and the loading window's markup writers
// and the page view's parsers into a container as wide as the screen. Every piece the text is
// cut into gives one centred line; where a piece holds no tag of its own, the line's texts join
// back into the piece without its brackets, each character green exactly where a bracket run
// (or a piece opening with '[') made it so, and never is a character's second byte taken for a
// bracket.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/Color16.h"
#include "engine/Canvas.h"
#include "fuzz/FuzzCanvas.h"
#include "fuzz/FuzzRich.h"
#include "tests/support/RichKit.h"
#include "ui/FileHelper.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"
#include "ui/TagParser.h"
#include "wnd/TipMarkup.h"

namespace {

constexpr int kScreenWidth = 1024;

void Check(bool b)
{
    if (!b)
        __builtin_trap();
}

size_t CharBytes(std::string_view text, size_t i)
{
    return static_cast<uint8_t>(text[i]) > 128 && i + 1 < text.size() ? 2 : 1;
}

// The piece as it should read: each character and whether it is green.
std::vector<std::pair<std::string, bool>> Expected(std::string_view piece)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < piece.size(); i += CharBytes(piece, i))
        starts.push_back(i);
    bool bGreen = !piece.empty() && piece.front() == '[';
    size_t nFirst = bGreen ? 1 : 0;
    size_t nLast = starts.size();
    if (nLast > nFirst && piece.back() == ']' && starts.back() == piece.size() - 1)
        --nLast;
    std::vector<std::pair<std::string, bool>> out;
    for (size_t k = nFirst; k < nLast; ++k) {
        const size_t i = starts[k];
        const std::string_view ch = piece.substr(i, CharBytes(piece, i));
        if (ch == "[")
            bGreen = true;
        else if (ch == "]")
            bGreen = false;
        else
            out.emplace_back(std::string(ch), bGreen);
    }
    return out;
}

void CheckLine(const XLine* pLine, std::string_view piece, CColor16 clrGreen)
{
    Check(pLine->GetAlign() == 1);
    if (piece.find('<') != std::string_view::npos)
        return;
    const std::vector<std::pair<std::string, bool>> expected = Expected(piece);
    size_t k = 0;
    for (XItem* pItem : pLine->GetItems()) {
        auto* pText = dynamic_cast<XItemText*>(pItem);
        if (!pText)
            continue;
        const std::string& strText = pText->GetText();
        const bool bGreen = pText->GetColour().GetWord() == clrGreen.GetWord();
        for (size_t i = 0; i < strText.size(); i += CharBytes(strText, i)) {
            Check(k < expected.size());
            Check(strText.compare(i, CharBytes(strText, i), expected[k].first) == 0);
            Check(bGreen == expected[k].second);
            ++k;
        }
    }
    Check(k == expected.size());
}

void RunWriter(const char* szText, int nFontSize, ITTFont* pFont, ICanvas* pCanvas)
{
    std::vector<std::string> markup;
    CTipMarkup::MarkUp(szText, pFont, nFontSize, markup);
    std::vector<std::string> lines;
    FileHelper::SplitLines(szText, lines);
    std::vector<std::string> pieces;
    for (const std::string& strLine : lines)
        FileHelper::WrapLine(strLine, pieces, CTipMarkup::LINE_WIDTH, pFont);
    Check(markup.size() == pieces.size());

    fuzz::CQuietHost host;
    auto* pContainer = new XItemContainer;
    pContainer->SetRect(RECT{0, 0, kScreenWidth, 64});
    pContainer->Clear();
    pContainer->SetAutoWrap(0);
    pContainer->SetLayoutWidth(kScreenWidth);
    pContainer->SetLayoutHeight(10);
    fuzz::CFontSink sink(pContainer, pFont);
    XLineParser parser;
    CTagParserParagraph para;
    CTagParserText text;
    CTagParserJump jump(&host);
    CTagParserBookmarkEx mark(&host);
    CTagParserImage image;
    for (CTagParser* pParser : std::initializer_list<CTagParser*>{&para, &text, &jump, &mark, &image})
        parser.AddParser(pParser);
    parser.SetContainer(&sink);

    CColor16 clrGreen;
    clrGreen.SetRGB(50, 250, 50);
    for (size_t i = 0; i < markup.size(); ++i) {
        const std::string& strLine = markup[i];
        Check(strLine.rfind("<p align=\"center\"><text size=\"" + std::to_string(nFontSize) + "\"", 0) == 0);
        Check(strLine.size() >= 7 && strLine.compare(strLine.size() - 7, 7, "</text>") == 0);
        const int nBefore = pContainer->GetLineCount();
        parser.ParseLine(strLine.c_str());
        // A piece of its own tags may open more lines; the first is the piece's.
        Check(pContainer->GetLineCount() > nBefore);
        CheckLine(pContainer->GetLine(nBefore), pieces[i], clrGreen);
    }
    pContainer->Draw(pCanvas, RECT{0, 0, 48, 32});
    pContainer->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
        return 0;
    ICanvas* pCanvas = fuzz::Canvas("corvane_fuzz_tipmarkup.log");
    static test::RichFont s_font;
    // A tip text is a C string: it ends at its first NUL.
    std::string strText(reinterpret_cast<const char*>(data), size);
    strText.resize(strText.find('\0') == std::string::npos ? strText.size() : strText.find('\0'));
    for (int nSize : {CTipMarkup::INFO_FONT_SIZE, CTipMarkup::LOADING_FONT_SIZE})
        RunWriter(strText.c_str(), nSize, &s_font, pCanvas);
    return 0;
}
