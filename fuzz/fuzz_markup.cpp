// Rich-text markup from arbitrary bytes: every line goes through the parsers of the html view and
// of the talk view into containers wrapping at 40 px, which are drawn, hovered, clicked and cut
// from the top as the chat record is; every line is also wrapped by WrapLine. Lines stay within
// the width unless they hold a single item, split texts join back into their source on character
// boundaries, and wrapped pieces join back into the line.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "fuzz/FuzzCanvas.h"
#include "fuzz/FuzzRich.h"
#include "tests/support/RichKit.h"
#include "tools/MemFileSystem.h"
#include "tools/UIArtWriter.h"
#include "ui/ControlBase.h"
#include "ui/FileHelper.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"
#include "ui/TagParser.h"

namespace {

constexpr int kWidth = 40;
constexpr int kMargin = 2;

void Check(bool b)
{
    if (!b)
        __builtin_trap();
}

// The help pages' gem: four 16 px frames, so one frame fits a line and the whole strip does not.
const std::vector<uint8_t>& GemBytes()
{
    static const std::vector<uint8_t> s_bytes = [] {
        tools::UIArtLine line;
        line.strFile = "Common\\Rich\\Gem.bmp";
        line.eKind = tools::UIArtKind::Tile;
        line.nWidth = 64;
        line.nHeight = 12;
        line.colours = {0xFF3060C0, 0xFFE0E0FF};
        std::string strError;
        std::vector<uint8_t> bytes = tools::MakeUIArt(line, strError);
        Check(!bytes.empty());
        return bytes;
    }();
    return s_bytes;
}

// Byte offsets where a character of the text starts, and its end: a byte above 128 pairs with
// the next one unless that is the last.
std::vector<bool> Boundaries(std::string_view text)
{
    std::vector<bool> at(text.size() + 1, false);
    for (size_t i = 0; i < text.size();) {
        at[i] = true;
        i += static_cast<uint8_t>(text[i]) > 128 && i + 1 < text.size() ? 2 : 1;
    }
    at[text.size()] = true;
    return at;
}

// Each source's remaining pieces, top to bottom, are the end of its text (all of it while no
// line has been cut away), cut only between characters.
void CheckContainer(XItemContainer* pContainer, bool bWhole)
{
    const int nSources = pContainer->GetSplitSourceCount();
    std::vector<std::string> joined(static_cast<size_t>(nSources));
    std::vector<std::vector<size_t>> cuts(static_cast<size_t>(nSources));
    for (int l = 0; l < pContainer->GetLineCount(); ++l) {
        const XLine* pLine = pContainer->GetLine(l);
        Check(pLine->GetUsedWidth() <= pContainer->GetLayoutWidth() || pLine->GetItemCount() == 1);
        for (XItem* pItem : pLine->GetItems()) {
            const int nGroup = pItem->GetGroup();
            Check(nGroup >= -1 && nGroup < nSources);
            auto* pText = dynamic_cast<XItemText*>(pItem);
            if (nGroup < 0 || !pText)
                continue;
            std::string& strJoined = joined[static_cast<size_t>(nGroup)];
            cuts[static_cast<size_t>(nGroup)].push_back(strJoined.size());
            strJoined += pText->GetText();
        }
    }
    for (int g = 0; g < nSources; ++g) {
        auto* pSource = dynamic_cast<XItemText*>(pContainer->GetSplitSource(g));
        if (!pSource)
            continue;
        const std::string& strText = pSource->GetText();
        const std::string& strJoined = joined[static_cast<size_t>(g)];
        Check(bWhole ? strJoined == strText
                     : strJoined.size() <= strText.size() &&
                           strText.compare(strText.size() - strJoined.size(), std::string::npos, strJoined) == 0);
        const size_t nSkipped = strText.size() - strJoined.size();
        const std::vector<bool> at = Boundaries(strText);
        for (size_t nCut : cuts[static_cast<size_t>(g)])
            Check(at[nSkipped + nCut]);
    }
}

void RunView(const std::vector<std::string>& lines, bool bTalk, ITTFont* pFont, ICanvas* pCanvas)
{
    fuzz::CQuietHost host;
    auto* pContainer = new XItemContainer;
    pContainer->SetMargin(kMargin);
    pContainer->SetAutoWrap(1);
    pContainer->SetRect(RECT{0, 0, kWidth + 2 * kMargin, 32});
    fuzz::CFontSink sink(pContainer, pFont);

    XLineParser parser;
    CTagParserParagraph para;
    CTagParserText text;
    CTagParserJump jump(&host);
    CTagParserBookmarkEx mark(&host);
    CTagParserTaskItem task(&host);
    CTagParserImage image;
    if (bTalk) {
        for (CTagParser* pParser : std::initializer_list<CTagParser*>{&para, &text, &task, &image})
            parser.AddParser(pParser);
    } else {
        for (CTagParser* pParser : std::initializer_list<CTagParser*>{&para, &text, &jump, &mark, &image})
            parser.AddParser(pParser);
    }
    parser.SetContainer(&sink);
    for (const std::string& strLine : lines)
        parser.ParseLine(strLine.c_str());
    CheckContainer(pContainer, true);

    const RECT rcAll{0, 0, 48, 32};
    pContainer->Draw(pCanvas, rcAll);
    for (int y = 1; y < 32; y += 7) {
        for (int x = 1; x < 48; x += 9) {
            pContainer->OnMouseMove(0, 0, x, y);
            pContainer->OnMouseUp(MOUSE_LEFT, 0, x, y);
        }
    }
    pContainer->ScrollToLine(pContainer->GetLineCount());
    pContainer->Draw(pCanvas, rcAll);

    // As the chat record drops its oldest lines, through the middle of split texts.
    while (pContainer->GetLineCount() > 0) {
        pContainer->RemoveFirstLines(1 + pContainer->GetLineCount() / 3);
        CheckContainer(pContainer, false);
        pContainer->OnMouseMove(0, 0, 5, 5);
        pContainer->Draw(pCanvas, rcAll);
    }
    pContainer->Release();
}

// The pieces join back into the line, none is empty, each starts on a character, and each is no
// wider than the width (brackets take none) unless it is a single character.
void CheckWrap(const std::string& strLine, int nWidth, ITTFont* pFont)
{
    std::vector<std::string> pieces;
    FileHelper::WrapLine(strLine, pieces, nWidth, pFont);
    const std::vector<bool> at = Boundaries(strLine);
    std::string strJoined;
    for (const std::string& strPiece : pieces) {
        Check(!strPiece.empty() || strLine.empty());
        Check(at[strJoined.size()]);
        strJoined += strPiece;
        if (nWidth < 0)
            continue;
        int nPieceWidth = 0;
        int nChars = 0;
        for (size_t i = 0; i < strPiece.size();) {
            const bool bPair = static_cast<uint8_t>(strPiece[i]) > 128 && i + 1 < strPiece.size();
            if (strPiece[i] != '[' && strPiece[i] != ']') {
                nPieceWidth += pFont->GetCharWidth(bPair ? 256 : 0);
                ++nChars;
            }
            i += bPair ? 2 : 1;
        }
        Check(nPieceWidth <= nWidth || nChars == 1);
    }
    Check(strJoined == strLine);
    Check(nWidth >= 0 || pieces.size() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    ICanvas* pCanvas = fuzz::Canvas("corvane_fuzz_markup.log");
    static test::RichFont s_font;
    tools::MemFileSystem fs;
    fs.Add("Common\\Rich\\Gem.bmp", GemBytes());
    g_pFileSystem[FS_UI] = &fs;

    // Lines as the views get them: cut at line feeds, without a carriage return, up to a NUL.
    std::vector<std::string> lines;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t nStart = 0; nStart <= input.size();) {
        size_t nEnd = input.find('\n', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = input.size();
        std::string_view line = input.substr(nStart, nEnd - nStart);
        line = line.substr(0, line.find('\0'));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        nStart = nEnd + 1;
    }

    for (bool bTalk : {false, true})
        RunView(lines, bTalk, &s_font, pCanvas);
    for (const std::string& strLine : lines)
        for (int nWidth : {kWidth, 7, -1})
            CheckWrap(strLine, nWidth, &s_font);

    g_pFileSystem[FS_UI] = nullptr;
    Check(fs.GetOpenCount() == 0);
    return 0;
}
