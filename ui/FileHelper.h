// Text files and line splitting for the rich-text views and the windows that feed them: page
// files read line by line from disk, texts cut at their line feeds, lines wrapped to a width,
// and the check that keeps a page's link targets inside the page folder.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ITTFont;

class FileHelper {
public:
    // The most bytes Read puts in one entry before its line feed; longer lines give more entries.
    static constexpr size_t kReadPiece = 2047;
    // The most bytes SplitLines keeps of a piece that ends at a line feed.
    static constexpr size_t kSplitPiece = 4095;

    // Empties the list, then appends every line of the file as one entry ending with its line
    // feed (the last one may lack it); a carriage return before a line feed is dropped. Lines
    // are cut into entries on character boundaries. The path is a game path ('\' or '/'),
    // relative to the game folder. False when the file cannot be read.
    static bool Read(const char* szPath, std::vector<std::string>& list);
    // Appends each piece of the text between line feeds, without its line break; an empty piece
    // as an empty entry, the piece after the last line feed only when it is not empty.
    static void SplitLines(const char* szText, std::vector<std::string>& list);
    // As SplitLines, with every piece wrapped by WrapLine.
    static void SplitLinesToWidth(const char* szText, std::vector<std::string>& list, int nWidth, int nFontSize);
    // Appends the line in pieces no wider than nWidth in the font cache's font of that size,
    // broken after spaces, punctuation and Chinese characters but never inside [brackets]. A
    // word wider than nWidth is cut where it stops fitting; a negative width never wraps.
    static void WrapLine(const char* szLine, std::vector<std::string>& list, int nWidth, int nFontSize);
    static void WrapLine(std::string_view line, std::vector<std::string>& list, int nWidth, ITTFont* pFont);

    // The file a page target names: the base folder joined with the name. False for a name
    // that could leave the base folder: empty, absolute ('/' or '\' first), drive-qualified
    // (':' second) or holding a ".." part.
    static bool ResolveTarget(std::string_view base, std::string_view name, std::string& strPath);
    // ResolveTarget, then Read. A refused name or a file that cannot be read logs
    // "FileHelper::Read( path ) failed!" and answers false; strPath is set only on success.
    static bool ReadTarget(std::string_view base, const char* szName, std::vector<std::string>& list,
                           std::string& strPath);
};
