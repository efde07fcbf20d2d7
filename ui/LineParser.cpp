/*
 * Cuts one markup line into plain runs and tags and feeds them in order to the container.
 * ParseLine walks a cursor from one '<' to the next, adds the text before it through AddText and
 * lets the parser found by FindParser handle the tag. The line state, reset for each input line,
 * keeps OpenLine from opening a second default line. The container must be set before parsing.
 */
#include "ui/LineParser.h"

#include <algorithm>

#include "engine/Log.h"
#include "ui/FontCreate.h"
#include "ui/RichItem.h"
#include "ui/TagParser.h"
#include "ui/UIHelpers.h"

namespace {

char Lower(char c)
{
    // Only A to Z change, so bytes above 127 pass through whatever the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void XLineParser::AddParser(CTagParser* pParser)
{
    if (!pParser)
        return;
    pParser->SetOwner(this);
    // Only the pointer is stored, and nothing here deletes it. Registration order matters, since
    // the first matching prefix wins.
    m_parsers.push_back(pParser);
}

bool XLineParser::RemoveParser(CTagParser* pParser)
{
    const auto it = std::find(m_parsers.begin(), m_parsers.end(), pParser);
    if (it == m_parsers.end())
        return false;
    m_parsers.erase(it);
    return true;
}

CTagParser* XLineParser::FindParser(std::string_view line, size_t nAt) const
{
    for (CTagParser* pParser : m_parsers) {
        const std::string_view prefix(pParser->GetPrefix(), static_cast<size_t>(pParser->GetPrefixLength()));
        // The comparison starts at the '<' itself, so a prefix has to include it. nAt must not
        // exceed the line's length, or the unsigned subtraction wraps.
        if (prefix.empty() || line.size() - nAt < prefix.size())
            continue;
        bool bSame = true;
        for (size_t i = 0; i < prefix.size() && bSame; ++i)
            bSame = Lower(line[nAt + i]) == Lower(prefix[i]);
        if (bSame)
            return pParser;
    }
    return nullptr;
}

void XLineParser::OpenLine()
{
    if (m_nLineState != -1)
        return;
    m_pContainer->NewLine(0, 2);
    m_nLineState = 0;
}

bool XLineParser::AddText(std::string_view text)
{
    if (!m_pContainer) {
        UI_ERROR("XLineParser::AddText, m_pContainer is NULL");
        return false;
    }
    // An empty run would only be refused.
    if (text.empty())
        return true;
    auto* pItem = new XItemText;
    pItem->SetText(std::string(text));
    pItem->SetFont(XFontCreate::Get()->GetFont(12));
    pItem->SetColour(CColor16(0xFFFFFF));
    if (m_pContainer->AddItem(pItem, 0, 0, 2))
        return true;
    // A refused item still belongs to this method, which has to let it go.
    pItem->Release();
    return false;
}

bool XLineParser::ParseLine(const char* szText)
{
    if (!szText)
        return true;
    if (!m_pContainer) {
        UI_ERROR("XLineParser::ParseLine, m_pContainer is NULL");
        return false;
    }
    m_nLineState = -1;
    const std::string_view line(szText);
    if (line.empty()) {
        OpenLine();
        return true;
    }
    bool bNoTagYet = true;
    // Plain text to the end; only the first line of the input is opened here.
    auto tail = [&](std::string_view rest) {
        if (bNoTagYet)
            OpenLine();
        AddText(rest);
        return true;
    };
    size_t nCursor = 0;
    while (nCursor < line.size()) {
        const size_t nTag = line.find('<', nCursor);
        if (nTag == std::string_view::npos)
            return tail(line.substr(nCursor));
        // A '<' that no parser claims, or a tag without its end, turns everything from the cursor
        // on into plain text, later tags included.
        CTagParser* pParser = FindParser(line, nTag);
        if (!pParser)
            return tail(line.substr(nCursor));
        const std::string_view endTag(pParser->GetEndTag(), static_cast<size_t>(pParser->GetEndTagLength()));
        const size_t nEndTag = line.find(endTag, nTag);
        // An empty end tag would be found at the '<' itself and the cursor would never move past
        // it.
        if (endTag.empty() || nEndTag == std::string_view::npos)
            return tail(line.substr(nCursor));
        if (bNoTagYet) {
            if (nTag > nCursor) {
                OpenLine();
                AddText(line.substr(nCursor, nTag - nCursor));
            }
            // A leading paragraph tag opens the line in its own look.
            if (nTag + 1 >= line.size() || Lower(line[nTag + 1]) != 'p')
                OpenLine();
        } else if (nTag > nCursor) {
            AddText(line.substr(nCursor, nTag - nCursor));
        }
        bNoTagYet = false;
        if (!pParser->Match(line, nTag, nEndTag)) {
            if (nTag == 0)
                return tail(line);
            return tail(line.substr(nTag, nEndTag - nTag + 1));
        }
        // In "ab<x>cd" with end tag ">", the tag starts at 2 and ends at 4, so the cursor moves to
        // 5 and "cd" is left.
        nCursor = nEndTag + endTag.size();
    }
    return true;
}
