/*
 * Turns one markup tag into an item in the owning line parser's container. Match drives the work:
 * it clears the parser's state, lets ReadAttribute step through the attributes up to the ">",
 * stores the body if the tag has one, and calls Parse to build and place the item. The state lives
 * in the parser object and is overwritten by the next Match, so Parse copies into the item what
 * must last. A result of 0 means the tag was malformed or its line or item could not be made.
 */
#include "ui/TagParser.h"

#include <climits>

#include "engine/Log.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/UIHelpers.h"

namespace {

// The cast matters: where char is signed, the bytes of a GBK character are negative and would
// otherwise pass as blanks.
bool IsSkipped(char c)
{
    return static_cast<uint8_t>(c) <= 32 || c == '"';
}

// At most TAG_VALUE_MAX bytes, never ending inside a GBK pair.
std::string_view CutValue(std::string_view value)
{
    if (value.size() <= TAG_VALUE_MAX)
        return value;
    size_t n = 0;
    // Steps by whole characters, taking a byte above 128 with a follower as a pair. With 258 ASCII
    // bytes and then a pair, n stands at 258, the pair would reach 260, and the value is cut to
    // 258 bytes instead of 259.
    while (n < value.size()) {
        const size_t nChar = static_cast<uint8_t>(value[n]) > 128 && n + 1 < value.size() ? 2 : 1;
        if (n + nChar > TAG_VALUE_MAX)
            break;
        n += nChar;
    }
    return value.substr(0, n);
}

// Gives null for a parser that was never given an owner, so each Parse tests the result before
// use.
XItemSink* Container(const XLineParser* pOwner)
{
    return pOwner ? pOwner->GetContainer() : nullptr;
}

// Hands the item to the container's current line; a refused item is released with a log line.
bool Place(XItemSink* pContainer, XItem* pItem, const char* szRefused)
{
    if (pContainer->AddItem(pItem, 0, 0, 2))
        return true;
    // A refused item still belongs to this function. After the release the caller must not touch
    // pItem again.
    UI_ERROR("%s", szRefused);
    pItem->Release();
    return false;
}

}  // namespace

// ---- shared reading ----

int CTagParser::Match(std::string_view line, size_t nTag, size_t nEndTag)
{
    size_t nPos = nTag + static_cast<size_t>(GetPrefixLength());
    ResetState();
    // For a tag closed by ">" itself, nEndTag is that very position, so equality is accepted. A
    // ">" beyond nEndTag belongs to the closing text or to later markup, which means this tag was
    // never closed.
    const size_t nTagEnd = line.find('>', nPos);
    if (nTagEnd == std::string_view::npos || nTagEnd > nEndTag) {
        UI_ERROR("error: '<' not match; %s", std::string(line).c_str());
        return 0;
    }
    // Each successful ReadAttribute has to move nPos forward, or this loop would not end. One
    // failure drops the whole tag before Parse, so no item is made from half-read attributes.
    while (nPos < nTagEnd)
        if (!ReadAttribute(line, nPos, nTagEnd))
            return 0;
    // In "<text>Hi</text>" the ">" is at 5 and the closing text at 8, so the body is 2 bytes from
    // 6. Tags without a body must skip this: their nTagEnd equals nEndTag, and the length would
    // wrap around below zero.
    if (HasBody())
        SetBody(line.substr(nTagEnd + 1, nEndTag - nTagEnd - 1));
    return Parse();
}

// The base knows no attributes, so a parser that doesn't override this accepts only a ">" directly
// after its prefix.
bool CTagParser::ReadAttribute(std::string_view, size_t&, size_t)
{
    return false;
}

// Leaves nPos on the letter rather than past it, so a caller can still look at the next character.
// A ">" is not skipped, so after trailing blanks nPos stops at the tag's end, which callers can
// test for.
char CTagParser::AttributeLetter(std::string_view line, size_t& nPos)
{
    while (nPos < line.size() && IsSkipped(line[nPos]))
        ++nPos;
    if (nPos >= line.size())
        return '\0';
    const char c = line[nPos];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Jumps straight to the next "=", which is why the rest of an attribute's name is never looked at:
// "s=" and "size=" read alike. On failure nPos and strValue are left as they were; on success nPos
// is just past the closing quote and no further than nTagEnd.
bool CTagParser::ReadValue(std::string_view line, size_t& nPos, size_t nTagEnd, std::string& strValue)
{
    const size_t nEqual = line.find('=', nPos);
    if (nEqual == std::string_view::npos || nEqual >= nTagEnd)
        return false;
    size_t nStart = nEqual + 1;
    while (nStart < nTagEnd && IsSkipped(line[nStart]))
        ++nStart;
    const size_t nQuote = line.find('"', nStart);
    if (nQuote == std::string_view::npos || nQuote >= nTagEnd)
        return false;
    strValue = CutValue(line.substr(nStart, nQuote - nStart));
    nPos = nQuote + 1;
    return true;
}

// Takes leading blanks, one sign and the digits up to the first other character: "12px" gives 12,
// and text without digits gives 0.
int CTagParser::ReadNumber(const std::string& strValue)
{
    size_t i = 0;
    while (i < strValue.size() && (strValue[i] == ' ' || strValue[i] == '\t'))
        ++i;
    bool bNegative = false;
    if (i < strValue.size() && (strValue[i] == '-' || strValue[i] == '+'))
        bNegative = strValue[i++] == '-';
    long long llValue = 0;
    // Once the value has passed INT_MAX further digits are read but not added, so it peaks at
    // 21474836479 and cannot overflow 64 bits. The limits below then bring it into the range of
    // int.
    for (; i < strValue.size() && strValue[i] >= '0' && strValue[i] <= '9'; ++i)
        if (llValue <= INT_MAX)
            llValue = llValue * 10 + (strValue[i] - '0');
    if (bNegative)
        llValue = -llValue;
    if (llValue > INT_MAX)
        return INT_MAX;
    if (llValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(llValue);
}

// "r,g,b"; parts after the first that does not read stay 0.
CColor16 CTagParser::ReadColour(const std::string& strValue)
{
    int parts[3] = {0, 0, 0};
    size_t nFrom = 0;
    for (int i = 0; i < 3; ++i) {
        // In "255, 128,0" the first part stops at the comma at 3, so the next starts at 4 and
        // reads 128 past its blank. nFrom never exceeds the string's length, because it only moves
        // past a comma that was found; substr would throw otherwise.
        const std::string strPart = strValue.substr(nFrom);
        size_t n = 0;
        while (n < strPart.size() && (strPart[n] == ' ' || strPart[n] == '\t'))
            ++n;
        if (n < strPart.size() && (strPart[n] == '-' || strPart[n] == '+'))
            ++n;
        // ReadNumber returns 0 for a part without digits, so the missing number has to be noticed
        // here to end the reading.
        if (n >= strPart.size() || strPart[n] < '0' || strPart[n] > '9')
            break;
        parts[i] = ReadNumber(strPart);
        while (n < strPart.size() && strPart[n] >= '0' && strPart[n] <= '9')
            ++n;
        if (n >= strPart.size() || strPart[n] != ',')
            break;
        nFrom += n + 1;
    }
    CColor16 clr;
    clr.SetRGB(parts[0], parts[1], parts[2]);
    return clr;
}

// A false result travels back through ReadAttribute and fails the tag. The letter "a" is not known
// here; the text tag handles it before calling.
bool CTagParser::ApplyTextLetter(char cLetter, const std::string& strValue, ST_TagText& state)
{
    switch (cLetter) {
    case 'b':
        state.bBold = ReadNumber(strValue);
        return true;
    case 'i':
        state.bItalic = ReadNumber(strValue);
        return true;
    case 'u':
        state.bUnderline = ReadNumber(strValue);
        return true;
    case 'c':
        state.clrColour = ReadColour(strValue);
        return true;
    case 'f':
        state.strFace = strValue;
        return true;
    case 's':
        state.nSize = ReadNumber(strValue);
        return true;
    default:
        return false;
    }
}

void CTagParser::ResetText(ST_TagText& state) const
{
    // Clears the body and strExtra too, so nothing of the previous tag reaches the next one. The
    // face has no fixed default and is fetched anew for each tag, since the cache's current face
    // may have changed.
    state = ST_TagText{};
    state.strFace = XFontCreate::Get()->GetFaceName();
}

// ---- paragraph ----

bool CTagParserParagraph::ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd)
{
    // The letter is checked before the value is read. A blank before the ">" makes ">" the letter,
    // which fails the tag here, unlike in the link and bookmark tags.
    const char cLetter = AttributeLetter(line, nPos);
    if (cLetter != 'a' && cLetter != 's')
        return false;
    std::string strValue;
    if (!ReadValue(line, nPos, nTagEnd, strValue))
        return false;
    if (cLetter == 's') {
        m_state.nSpacing = ReadNumber(strValue);
        return true;
    }
    // Only the value's first letter counts, and only in lower case: "left" and "l" both give 0,
    // while "Left" fails the tag.
    switch (strValue.empty() ? '\0' : strValue[0]) {
    case 'l':
        m_state.nAlign = 0;
        return true;
    case 'c':
        m_state.nAlign = 1;
        return true;
    case 'r':
        m_state.nAlign = 2;
        return true;
    default:
        return false;
    }
}

// Starts a new line instead of adding an item. Without a container it reports failure, where the
// item tags report success.
int CTagParserParagraph::Parse()
{
    XItemSink* pContainer = Container(m_pOwner);
    return pContainer && pContainer->NewLine(m_state.nAlign, m_state.nSpacing) ? 1 : 0;
}

// ---- text ----

bool CTagParserText::ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd)
{
    const char cLetter = AttributeLetter(line, nPos);
    if (cLetter != 'a' && cLetter != 'b' && cLetter != 'c' && cLetter != 'f' && cLetter != 'i' && cLetter != 's' &&
        cLetter != 'u')
        return false;
    std::string strValue;
    if (!ReadValue(line, nPos, nTagEnd, strValue))
        return false;
    // The alignment is a number here, while the paragraph tag takes a word.
    if (cLetter == 'a') {
        m_state.nAlign = ReadNumber(strValue);
        return true;
    }
    return ApplyTextLetter(cLetter, strValue, m_state);
}

int CTagParserText::Parse()
{
    XItemSink* pContainer = Container(m_pOwner);
    // Having nothing to show is no error: the tag succeeds without making an item.
    if (!pContainer || m_state.strBody.empty())
        return 1;
    auto* pItem = new XItemText;
    pItem->SetText(m_state.strBody);
    pItem->SetFont(XFontCreate::Get()->GetFont(m_state.nSize));
    pItem->SetColour(m_state.clrColour);
    pItem->SetAlign(m_state.nAlign);
    return Place(pContainer, pItem, "CTagParserText::Parse, AddItem return FALSE") ? 1 : 0;
}

// ---- links ----

// A blank before the ">" ends the attributes; an unknown letter fails the tag.
bool CTagParserLink::ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd)
{
    const char cLetter = AttributeLetter(line, nPos);
    if (nPos >= nTagEnd)
        return true;
    // Must be read before ReadValue moves nPos past the attribute.
    const char cSecond = nPos + 1 < line.size() ? line[nPos + 1] : '\0';
    std::string strValue;
    if (!ReadValue(line, nPos, nTagEnd, strValue))
        return false;
    // Two attributes share the letter "u" and the second letter decides: "underline" goes on to
    // ApplyTextLetter, while "url", or a bare "u", is the link's target.
    if (cLetter == 'u' && cSecond != 'n' && cSecond != 'N') {
        m_state.strExtra = strValue;
        return true;
    }
    return ApplyTextLetter(cLetter, strValue, m_state);
}

int CTagParserLink::Parse()
{
    XItemSink* pContainer = Container(m_pOwner);
    if (!pContainer || m_state.strBody.empty())
        return 1;
    auto* pItem = new XItemLink;
    pItem->SetText(m_state.strBody);
    pItem->SetFont(XFontCreate::Get()->GetFont(m_state.nSize));
    // A plain link starts in the tag's own colour. The jump and task tags ignore that attribute
    // and start in one of the item's link colours.
    pItem->SetColour(m_state.clrColour);
    pItem->SetTarget(m_state.strExtra);
    pItem->SetVisited(0);
    pItem->SetColours(CColor16(0x0000FF), CColor16(0x800080), CColor16(0xFF0000));
    return Place(pContainer, pItem, "CTagParserLink::Parse, AddItem return FALSE") ? 1 : 0;
}

// Shares its prefix and attributes with the plain link and the task link, so the parser class in
// use decides what a "<link" tag becomes. A null host counts the target as not visited.
int CTagParserJump::Parse()
{
    XItemSink* pContainer = Container(m_pOwner);
    if (!pContainer || m_state.strBody.empty())
        return 1;
    const std::string strTarget = m_state.strExtra;
    const int bVisited = m_pView ? m_pView->IsLinkVisited(strTarget.c_str()) : 0;
    auto* pItem = new XItemJump;
    pItem->SetText(m_state.strBody);
    pItem->SetFont(XFontCreate::Get()->GetFont(m_state.nSize));
    pItem->SetTarget(strTarget);
    pItem->SetView(m_pView);
    pItem->SetColours(CColor16(0x00FF00), CColor16(0x008000), CColor16(0xFF0000));
    pItem->SetVisited(bVisited);
    // Comes after SetColours, because the starting colour is read back from the item.
    pItem->SetColour(bVisited ? pItem->GetVisitedColour() : pItem->GetNormalColour());
    if (!Place(pContainer, pItem, "CTagParserJump::Parse, AddItem return FALSE"))
        return 0;
    // Recorded only once the item is placed, so a refused jump leaves no entry with the host. A
    // target already visited is not added again.
    if (!bVisited && m_pView)
        m_pView->AddLink(strTarget.c_str(), 0);
    return 1;
}

// Works like the jump but keeps no history: the host is not asked about earlier visits, and each
// task link starts unvisited in its normal colour.
int CTagParserTaskItem::Parse()
{
    XItemSink* pContainer = Container(m_pOwner);
    if (!pContainer || m_state.strBody.empty())
        return 1;
    auto* pItem = new XItemTask;
    pItem->SetText(m_state.strBody);
    pItem->SetFont(XFontCreate::Get()->GetFont(m_state.nSize));
    pItem->SetTarget(m_state.strExtra);
    pItem->SetView(m_pView);
    pItem->SetVisited(0);
    pItem->SetColours(CColor16(0x00FF00), CColor16(0xFF0000), CColor16(0xFF0000));
    pItem->SetColour(pItem->GetNormalColour());
    return Place(pContainer, pItem, "CTagParserTaskItem::Parse, AddItem return FALSE") ? 1 : 0;
}

// ---- bookmarks ----

bool CTagParserBookmark::ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd)
{
    const char cLetter = AttributeLetter(line, nPos);
    if (nPos >= nTagEnd)
        return true;
    std::string strValue;
    if (!ReadValue(line, nPos, nTagEnd, strValue))
        return false;
    // The bookmark's name goes by the letter "m"; the remaining letters are those of the text tag,
    // and an unknown one fails the tag.
    if (cLetter == 'm') {
        m_state.strExtra = strValue;
        return true;
    }
    return ApplyTextLetter(cLetter, strValue, m_state);
}

int CTagParserBookmark::Parse()
{
    XItemSink* pContainer = Container(m_pOwner);
    if (!pContainer || m_state.strBody.empty())
        return 1;
    auto* pItem = new XItemBookmark;
    pItem->SetText(m_state.strBody);
    // The one Parse here that passes the face and the bold, italic and underline settings to the
    // font cache. The others ask for a font by size alone.
    pItem->SetFont(XFontCreate::Get()->FindOrCreateFont(m_state.strFace.c_str(), m_state.nSize, m_state.bBold,
                                                        m_state.bItalic, m_state.bUnderline, 0, 1024));
    pItem->SetColour(m_state.clrColour);
    pItem->SetName(m_state.strExtra);
    return Place(pContainer, pItem, "CTagParserBookmark::Parse, AddItem return FALSE") ? 1 : 0;
}

// An empty body still names its place.
int CTagParserBookmarkEx::Parse()
{
    XItemSink* pContainer = Container(m_pOwner);
    if (!pContainer)
        return 1;
    // Done before the body is tested and before an item exists, so the name stays registered even
    // when the container refuses the item.
    if (m_pView)
        m_pView->AddBookmark(m_state.strExtra.c_str());
    if (m_state.strBody.empty())
        return 1;
    auto* pItem = new XItemBookmark;
    pItem->SetText(m_state.strBody);
    pItem->SetFont(XFontCreate::Get()->GetFont(m_state.nSize));
    pItem->SetColour(m_state.clrColour);
    pItem->SetName(m_state.strExtra);
    return Place(pContainer, pItem, "CTagParserBookmarkEx::Parse, AddItem return FALSE") ? 1 : 0;
}

// ---- image ----

bool CTagParserImage::ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd)
{
    const char cLetter = AttributeLetter(line, nPos);
    if (cLetter != 's' && cLetter != 'f' && cLetter != 'd' && cLetter != 't')
        return false;
    std::string strValue;
    if (!ReadValue(line, nPos, nTagEnd, strValue))
        return false;
    switch (cLetter) {
    case 's':
        m_state.strSource = strValue;
        break;
    case 'f':
        m_state.nFrames = ReadNumber(strValue);
        break;
    case 'd':
        m_state.nDelay = ReadNumber(strValue);
        break;
    // Only "t" can arrive here, since the test at the top has turned away other letters.
    default:
        m_state.nType = ReadNumber(strValue);
        break;
    }
    return true;
}

int CTagParserImage::Parse()
{
    XItemSink* pContainer = Container(m_pOwner);
    if (!pContainer)
        return 1;
    const char* szName = m_state.strSource.c_str();
    // Type 0 picks one image loader and any other number the second. The flag given to
    // SetCachedBitmap below repeats this test and has to stay in step with it, so that the item is
    // told which loader its bitmap came from.
    IBitmap* pBitmap =
        m_state.nType == 0 ? CImageLoaderEx::Get()->Load(szName) : CImageLoader::Get()->Load(szName);
    // A picture that does not load fails the tag before an item is created, so there is nothing to
    // release.
    if (!pBitmap)
        return 0;
    auto* pItem = new XItemImage;
    pItem->SetCachedBitmap(pBitmap, m_state.nType == 0);
    pItem->SetDelay(m_state.nDelay);
    pItem->SetFrameCount(m_state.nFrames);
    return Place(pContainer, pItem, "CTagParserImage::Parse, AddItem return FALSE") ? 1 : 0;
}
