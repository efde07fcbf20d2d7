/*
 * Builds zip packs from folders in steps that a caller chains: CollectFolder reads a folder tree
 * into members held in memory, Utf8ToGbk converts text, and WritePak turns the list into an
 * archive. They share no state. WritePak neither sorts nor merges, so order and duplicate names
 * must be settled before it; a second member of the same name makes zip_file_add fail, and the
 * pack with it.
 */
#include "tools/PakWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <iconv.h>
#include <zip.h>

namespace tools {

namespace {
// 2000-01-01: any fixed time keeps the packs byte for byte the same from build to build.
const time_t FIXED_MTIME = 946684800;
}  // namespace

bool WritePak(const std::string& strPath, const std::vector<PakMember>& members, std::string* pError,
              PakCompression compression)
{
    auto fail = [&](const std::string& why) {
        if (pError)
            *pError = strPath + ": " + why;
        return false;
    };
    // libzip leaves no file behind for an archive without entries, so the rename below would have
    // nothing to move.
    if (members.empty())
        return fail("a pack needs at least one member");

    std::filesystem::path tmp = strPath + ".tmp";
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    int nError = 0;
    zip_t* pZip = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &nError);
    if (!pZip)
        return fail("cannot create the archive");
    for (const PakMember& m : members) {
        // The last argument 0 means libzip borrows the bytes. They are read in zip_close, so the
        // members must stay alive and unchanged until then.
        zip_source_t* pSrc = zip_source_buffer(pZip, m.strBytes.data(), m.strBytes.size(), 0);
        if (!pSrc) {
            zip_discard(pZip);
            return fail("cannot add " + m.strName);
        }
        std::string strName = m.strName;
        std::replace(strName.begin(), strName.end(), '\\', '/');
        // Names go in as their bytes: the game's are GBK.
        zip_int64_t nIndex = zip_file_add(pZip, strName.c_str(), pSrc, 0);
        // The archive takes over the source only when the add succeeds; after a failure it has to
        // be freed here.
        if (nIndex < 0) {
            zip_source_free(pSrc);
            zip_discard(pZip);
            return fail("cannot add " + m.strName);
        }
        zip_file_set_mtime(pZip, static_cast<zip_uint64_t>(nIndex), FIXED_MTIME, 0);
        zip_set_file_compression(pZip, static_cast<zip_uint64_t>(nIndex),
                                 compression == PakCompression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    // The file is written here, not in the loop. A failed close leaves the archive open, hence the
    // discard.
    if (zip_close(pZip) != 0) {
        zip_discard(pZip);
        return fail("cannot write the archive");
    }
    std::filesystem::rename(tmp, strPath, ec);
    if (ec)
        return fail("cannot move the archive into place");
    return true;
}

bool CollectFolder(const std::string& strFolder, std::vector<PakMember>& members, std::string* pError)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(strFolder, ec)) {
        if (pError)
            *pError = strFolder + ": not a folder";
        return false;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(strFolder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec)
            break;
        // Skipping the entry alone would still descend into a dot folder, so its recursion is
        // switched off too.
        if (it->path().filename().string().starts_with(".")) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            files.push_back(it->path());
    }
    std::vector<PakMember> found;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        found.push_back({fs::relative(file, strFolder).generic_string(), ss.str()});
    }
    // Directory order is unspecified, so sorting makes it repeatable. Only this folder's members
    // are sorted; they go after those of earlier calls, which lets a caller's stable sort tell
    // which folder came later.
    std::sort(found.begin(), found.end(), [](const PakMember& a, const PakMember& b) { return a.strName < b.strName; });
    members.insert(members.end(), found.begin(), found.end());
    return true;
}

bool Utf8ToGbk(const std::string& in, std::string& out)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // GBK needs at most two bytes for a character and UTF-8 at least one, so twice the input is
    // enough. A three-byte Chinese character gets 22 bytes, uses 2 and leaves nOut at 20, so the
    // text is cut to 2.
    out.assign(in.size() * 2 + 16, '\0');
    char* pIn = const_cast<char*>(in.data());
    size_t nIn = in.size();
    char* pOut = out.data();
    size_t nOut = out.size();
    size_t r = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        return false;
    out.resize(out.size() - nOut);
    return true;
}

}  // namespace tools
