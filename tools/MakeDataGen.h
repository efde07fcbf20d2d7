// The display layer's sample data: reads the text description in a folder (every *.txt, in name
// order) and writes the sprites, pictures, record tables, FrameSort.Dat and resource scripts into
// OUTDIR/<Pack>/. The art comes from the art generator; the same sources give the same bytes.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tools {

// One entry of the description: a kind, an id and its key=value pairs in line order.
struct SDescEntry {
    std::string strKind;
    int nId = 0;
    std::vector<std::pair<std::string, std::string>> keys;
    std::string strWhere;  // "file:line" for messages
};

// Reads the description as MakeDisplayData does (comments, continued lines, checks), so tests
// can say what the build was asked for. False with the message of the first fault.
bool ReadDisplayDescription(const std::string& strDescDir, std::vector<SDescEntry>& entries, std::string& strError);

// False with a message naming the file and line (or the output) that failed.
bool MakeDisplayData(const std::string& strDescDir, const std::string& strOutDir, std::string& strError);

}  // namespace tools
