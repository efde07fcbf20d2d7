// pak OUT.pak FOLDER: packs every file under FOLDER into a pack the game reads.
#include <cstdio>

#include "tools/PakWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.pak FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<tools::PakMember> members;
    std::string strError;
    if (!tools::CollectFolder(argv[2], members, &strError) || !tools::WritePak(argv[1], members, &strError)) {
        std::fprintf(stderr, "pak: %s\n", strError.c_str());
        return 1;
    }
    return 0;
}
