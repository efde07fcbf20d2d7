// What the interface benchmarks share: the sample sources read from the tree, and the UI pack's
// pictures painted as the build paints them.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/MemFileSystem.h"
#include "tools/UIArtWriter.h"

namespace bench {

inline std::string ReadSource(const char* szPath)
{
    std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/" + szPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void AddUIArt(tools::MemFileSystem& fs)
{
    std::vector<tools::UIArtLine> lines;
    std::string strError;
    tools::ReadUIArt(ReadSource("data/synth/ui_art.txt"), "ui_art.txt", lines, strError);
    for (const tools::UIArtLine& line : lines) {
        fs.Add(line.strFile, tools::MakeUIArt(line, strError));
        // The three system cursors come from elsewhere in the build; any picture will do here.
        if (line.eKind == tools::UIArtKind::Panel)
            for (const char* szCursor : {"Cursor\\Arrow.tga", "Cursor\\Hand.tga", "Cursor\\Text.tga"})
                fs.Add(szCursor, tools::MakeUIArt(line, strError));
    }
}

}  // namespace bench
