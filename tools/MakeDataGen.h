// The display layer's sample data: reads the text description in a folder (every *.txt, in name
// order) and writes the sprites, pictures, record tables, FrameSort.Dat and resource scripts into
// OUTDIR/<Pack>/. The art comes from the art generator; the same sources give the same bytes.
#pragma once
#include <string>

namespace tools {

// False with a message naming the file and line (or the output) that failed.
bool MakeDisplayData(const std::string& strDescDir, const std::string& strOutDir, std::string& strError);

}  // namespace tools
