// makedata DESCRIPTION_DIR OUTDIR: builds the display layer's sample data (creature body parts,
// map pictures and animations, magic, life bars, skill icons, the record tables, FrameSort.Dat,
// magic.res and StatusView.res) from the text description into OUTDIR/<Pack>/.
#include <cstdio>
#include <string>

#include "tools/MakeDataGen.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedata DESCRIPTION_DIR OUTDIR\n");
        return 2;
    }
    std::string strError;
    if (!tools::MakeDisplayData(argv[1], argv[2], strError)) {
        std::fprintf(stderr, "makedata: %s\n", strError.c_str());
        return 1;
    }
    return 0;
}
