#include "ui/FileHelper.h"

#include <cstdint>
#include <cstdio>

#include "engine/Canvas.h"
#include "engine/Log.h"
#include "platform/win/WinPlatform.h"
#include "ui/FontCreate.h"
#include "ui/UIHelpers.h"

namespace {

// Bytes of the character at i: a byte above 0x80 pairs with the next one, unless the text
// ends there (a lone lead byte is a character of its own, so no walk steps past the end).
size_t CharBytes(std::string_view text, size_t i, uint16_t& wChar)
{
    const auto b = static_cast<uint8_t>(text[i]);
    if (b > 128 && i + 1 < text.size()) {
        wChar = static_cast<uint16_t>(b * 256 + static_cast<uint8_t>(text[i + 1]));
        return 2;
    }
    wChar = b;
    return 1;
}

// The last character boundary of the text at or before nMax bytes.
size_t BoundaryWithin(std::string_view text, size_t nMax)
{
    size_t i = 0;
    uint16_t wChar = 0;
    while (i < text.size()) {
        const size_t n = CharBytes(text, i, wChar);
        if (i + n > nMax)
            break;
        i += n;
    }
    return i;
}

// The line without a carriage return at its end.
std::string_view WithoutCr(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

bool ReadWholeFile(const char* szPath, std::string& bytes)
{
    FILE* pFile = std::fopen(Platform::NativePath(szPath).c_str(), "rb");
    if (!pFile)
        return false;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pFile)) > 0)
        bytes.append(buf, n);
    const bool bOk = !std::ferror(pFile);
    std::fclose(pFile);
    return bOk;
}

// Cuts the text at its line feeds; each piece goes to the sink without its line break, with
// whether a line feed ended it. The piece after the last line feed goes only when not empty.
// Line feeds are found byte by byte: no GBK trail byte is below 0x40.
template <class Sink>
void ForEachLine(std::string_view text, Sink sink)
{
    size_t nStart = 0;
    while (nStart < text.size()) {
        const size_t nFeed = text.find('\n', nStart);
        if (nFeed == std::string_view::npos) {
            sink(text.substr(nStart), false);
            return;
        }
        sink(WithoutCr(text.substr(nStart, nFeed - nStart)), true);
        nStart = nFeed + 1;
    }
}

}  // namespace

bool FileHelper::Read(const char* szPath, std::vector<std::string>& list)
{
    list.clear();
    std::string bytes;
    if (!szPath || !ReadWholeFile(szPath, bytes))
        return false;
    ForEachLine(bytes, [&list](std::string_view line, bool bFeed) {
        // A long line goes in several entries; only the last one carries the line feed.
        do {
            const size_t n = line.size() > kReadPiece ? BoundaryWithin(line, kReadPiece) : line.size();
            list.emplace_back(line.substr(0, n));
            line.remove_prefix(n);
        } while (!line.empty());
        if (bFeed)
            list.back() += '\n';
    });
    return true;
}

void FileHelper::SplitLines(const char* szText, std::vector<std::string>& list)
{
    if (!szText)
        return;
    ForEachLine(szText, [&list](std::string_view line, bool bFeed) {
        if (bFeed && line.size() > kSplitPiece)
            line = line.substr(0, BoundaryWithin(line, kSplitPiece));
        list.emplace_back(line);
    });
}

void FileHelper::SplitLinesToWidth(const char* szText, std::vector<std::string>& list, int nWidth, int nFontSize)
{
    std::vector<std::string> lines;
    SplitLines(szText, lines);
    ITTFont* pFont = XFontCreate::Get()->GetFont(nFontSize);
    for (const std::string& line : lines)
        WrapLine(line, list, nWidth, pFont);
}

void FileHelper::WrapLine(const char* szLine, std::vector<std::string>& list, int nWidth, int nFontSize)
{
    if (szLine)
        WrapLine(std::string_view(szLine), list, nWidth, XFontCreate::Get()->GetFont(nFontSize));
}

void FileHelper::WrapLine(std::string_view line, std::vector<std::string>& list, int nWidth, ITTFont* pFont)
{
    const std::string whole(line);
    // Compared unsigned, so a negative width never wraps. Without a font nothing can be
    // measured: the line stays whole.
    if (!pFont || static_cast<unsigned>(pFont->GetTextWidth(whole.c_str())) <= static_cast<unsigned>(nWidth)) {
        list.push_back(whole);
        return;
    }
    size_t nPiece = 0;
    size_t nBreak = 0;  // a break only counts when it lies after the piece start
    int nBreakWidth = 0;
    int nRun = 0;
    bool bBracket = false;
    for (size_t i = 0; i < line.size();) {
        // Brackets take no width and hold no breaks: a bracketed name stays on one line.
        if (line[i] == '[' || line[i] == ']') {
            bBracket = line[i] == '[';
            ++i;
            continue;
        }
        uint16_t wChar = 0;
        const size_t nBytes = CharBytes(line, i, wChar);
        const int nCharWidth = pFont->GetCharWidth(wChar);
        nRun += nCharWidth;
        while (nRun > nWidth && nPiece < i) {
            if (nBreak > nPiece) {
                list.emplace_back(line.substr(nPiece, nBreak - nPiece));
                nPiece = nBreak;
                nRun -= nBreakWidth;
                nBreakWidth = 0;
            } else {
                // A word wider than the width: cut it before the character that does not fit.
                list.emplace_back(line.substr(nPiece, i - nPiece));
                nPiece = i;
                nRun = nCharWidth;
            }
        }
        i += nBytes;
        if (!bBracket && (nBytes == 2 || IsBreakChar(wChar))) {
            nBreak = i;
            nBreakWidth = nRun;
        }
    }
    if (nPiece < line.size())
        list.emplace_back(line.substr(nPiece));
}

bool FileHelper::ResolveTarget(std::string_view base, std::string_view name, std::string& strPath)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'))
        return false;
    // Parts are cut at every separator byte, as the path reaches the disk.
    for (size_t nStart = 0; nStart <= name.size();) {
        size_t nEnd = name.find_first_of("\\/", nStart);
        if (nEnd == std::string_view::npos)
            nEnd = name.size();
        if (name.substr(nStart, nEnd - nStart) == "..")
            return false;
        nStart = nEnd + 1;
    }
    strPath.assign(base);
    strPath.append(name);
    return true;
}

bool FileHelper::ReadTarget(std::string_view base, const char* szName, std::vector<std::string>& list,
                            std::string& strPath)
{
    const std::string_view name = szName ? szName : "";
    std::string strResolved;
    const bool bRead = ResolveTarget(base, name, strResolved) && Read(strResolved.c_str(), list);
    if (!bRead) {
        // The path named as a drive-qualified name or a joined one would have been read.
        if (strResolved.empty())
            strResolved = name.size() >= 2 && name[1] == ':' ? std::string(name) : std::string(base) + std::string(name);
        UI_ERROR("FileHelper::Read( %s ) failed!", strResolved.c_str());
        list.clear();
        return false;
    }
    strPath = std::move(strResolved);
    return true;
}
