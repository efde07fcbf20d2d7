// textcopy FROM TO: writes every .txt file under FROM to the same place under TO, its UTF-8
// turned into the game's GBK. Pages the game reads from disk (the help pages) are written in UTF-8 by
// people and reach the run folder this way.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/PakWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FROM TO\n", argv[0]);
        return 2;
    }
    std::vector<tools::PakMember> files;
    std::string strError;
    if (!tools::CollectFolder(argv[1], files, &strError)) {
        std::fprintf(stderr, "textcopy: %s\n", strError.c_str());
        return 1;
    }
    for (const tools::PakMember& file : files) {
        if (!file.strName.ends_with(".txt"))
            continue;
        std::string gbk;
        if (!tools::Utf8ToGbk(file.strBytes, gbk)) {
            std::fprintf(stderr, "textcopy: %s: not UTF-8 text that GBK can hold\n", file.strName.c_str());
            return 1;
        }
        const std::filesystem::path out = std::filesystem::path(argv[2]) / file.strName;
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
        std::ofstream os(out, std::ios::binary | std::ios::trunc);
        os.write(gbk.data(), static_cast<std::streamsize>(gbk.size()));
        if (!os.flush()) {
            std::fprintf(stderr, "textcopy: cannot write %s\n", out.string().c_str());
            return 1;
        }
    }
    return 0;
}
