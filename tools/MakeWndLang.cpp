// wndlang ENGLISH TABLE OUT: writes the window script of another language, the English script
// with its texts taken from that language's table (tools/WndLang.h).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/WndLang.h"

namespace {

// Binary mode keeps line ends as they are. strOut is left alone when the file can't be opened, and
// an empty file still succeeds with an empty string.
bool ReadFile(const char* szPath, std::string& strOut)
{
    std::ifstream in(szPath, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    strOut = ss.str();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ENGLISH TABLE OUT\n", argv[0]);
        return 2;
    }
    std::string strEnglish, strTable, strOut, strWhy;
    // The first pair is spelled out so the list's element type can be deduced; the second converts
    // to it.
    for (auto [szPath, pOut] : {std::pair{argv[1], &strEnglish}, {argv[2], &strTable}})
        if (!ReadFile(szPath, *pOut)) {
            std::fprintf(stderr, "wndlang: %s cannot be read\n", szPath);
            return 1;
        }
    // Failures are reported under the table's path, with strWhy as the detail.
    if (!tools::TranslateWindowScript(strEnglish, strTable, strOut, strWhy)) {
        std::fprintf(stderr, "wndlang: %s: %s\n", argv[2], strWhy.c_str());
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    // Flushing inside the test makes a failed write of buffered bytes end in exit code 1; the
    // destructor would drop it silently.
    if (!out.write(strOut.data(), static_cast<std::streamsize>(strOut.size())) || !out.flush()) {
        std::fprintf(stderr, "wndlang: %s cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
