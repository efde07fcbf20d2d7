// Writes pack files: zip archives whose members the game looks up by name.
// The same sources always give the same bytes (fixed member order and timestamps).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct PakMember {
    std::string strName;  // '\' separators are stored as '/'
    std::string strBytes;
};

enum class PakCompression { Store, Deflate };

// Writes the members in the order given, through a new file moved into place.
// False, with the reason in *pError, on failure.
bool WritePak(const std::string& strPath, const std::vector<PakMember>& members, std::string* pError,
              PakCompression compression = PakCompression::Deflate);

// Every plain file under the folder as a member named by its relative path, in name order;
// names starting with '.' are left out.
bool CollectFolder(const std::string& strFolder, std::vector<PakMember>& members, std::string* pError);

// The text sources' UTF-8 as the game's GBK; false for text that is not UTF-8 or that GBK
// cannot hold.
bool Utf8ToGbk(const std::string& in, std::string& out);

}  // namespace tools
