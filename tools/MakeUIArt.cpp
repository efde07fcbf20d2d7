// makeuiart ART.txt OUTDIR [FONTDIR]: paints the interface pictures data/synth/ui_art.txt describes
// (see there for the form) into OUTDIR/UI/, under their pack names with '\' turned into folders;
// the game's name is lettered in FONTDIR's 01.ttf.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/UIArtWriter.h"

namespace fs = std::filesystem;

// Exits with 2 on a wrong argument count, 1 on the first read, parse, paint or write failure, and
// 0 once the whole list is done. Pictures written before a failure stay on disk.
int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: makeuiart ART.txt OUTDIR [FONTDIR]\n");
        return 2;
    }
    // Has to come before the painting loop, since MakeUIArt takes no font argument of its own.
    if (argc == 4)
        tools::SetUIArtFontFolder(argv[3]);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "makeuiart: %s cannot be read\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<tools::UIArtLine> lines;
    std::string strError;
    if (!tools::ReadUIArt(text.str(), fs::path(argv[1]).filename().string(), lines, strError)) {
        std::fprintf(stderr, "makeuiart: %s\n", strError.c_str());
        return 1;
    }
    for (const tools::UIArtLine& line : lines) {
        // An empty result is the failure signal, and strError then carries the reason.
        const std::vector<uint8_t> bytes = tools::MakeUIArt(line, strError);
        if (bytes.empty()) {
            std::fprintf(stderr, "makeuiart: %s\n", strError.c_str());
            return 1;
        }
        // Works on a copy so that the final report still shows the pack name: "a\b" goes to
        // OUTDIR/UI/a/b but is printed as "a\b".
        std::string strRel = line.strFile;
        for (char& c : strRel)
            if (c == '\\')
                c = '/';
        const fs::path path = fs::path(argv[2]) / "UI" / strRel;
        // Passing ec keeps create_directories from throwing. A folder that could not be made shows
        // up below, as the stream then fails to open and stays failed through the write.
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "makeuiart: %s cannot be written\n", path.string().c_str());
            return 1;
        }
        std::printf("makeuiart: %s %d x %d, %zu bytes\n", line.strFile.c_str(), line.nWidth, line.nHeight,
                    bytes.size());
    }
    return 0;
}
