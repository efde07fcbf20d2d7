/*
 * Serves files from a folder tree, matching names without regard to ASCII case even on a disk that
 * tells cases apart. GetFile and Exists both go through Resolve, which normalises the name, finds
 * each component in the map Listing keeps for its folder, and accepts only a regular file under
 * the root. Each folder is read from disk once and its map reused, so a file added after that is
 * not found through it. GetFile looks up only the size; the bytes are read in the file object's
 * Load.
 */
#include "platform/kxengine/FolderFileSystem.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "platform/kxengine/BufferedFile.h"
#include "platform/kxengine/FileName.h"
#include "platform/win/WinPlatform.h"

namespace fs = std::filesystem;

namespace kx {

namespace {

class CFolderFile final : public CBufferedFile {
public:
    CFolderFile(std::string strName, fs::path path, int64_t nSize, ILog* pLog)
        : CBufferedFile(std::move(strName), nSize), m_path(std::move(path)), m_pLog(pLog)
    {
    }

protected:
    // Checks the size limit before the buffer is allocated, and compares the bytes read with the
    // size so that a short read fails instead of passing as a whole file.
    bool Load(FileBytes& data) override
    {
        std::ifstream in(m_path, std::ios::binary);
        std::error_code ec;
        uintmax_t nSize = fs::file_size(m_path, ec);
        if (!in || ec || nSize > static_cast<uintmax_t>(kMaxFileSize)) {
            if (m_pLog)
                m_pLog->WriteError("Cannot read %s", m_path.string().c_str());
            return false;
        }
        data.resize(static_cast<size_t>(nSize));
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(nSize));
        if (static_cast<uintmax_t>(in.gcount()) != nSize) {
            if (m_pLog)
                m_pLog->WriteError("Cannot read %s", m_path.string().c_str());
            return false;
        }
        return true;
    }

private:
    fs::path m_path;
    ILog* m_pLog;
};

// Compares whole components, not text: for the root "/game/data", the path "/game/data2/x" is
// outside, though its text begins the same. Both paths must be canonical, or a ".." or a link
// could hide where they lead.
bool IsInside(const fs::path& root, const fs::path& path)
{
    auto itRoot = root.begin();
    auto itPath = path.begin();
    for (; itRoot != root.end(); ++itRoot, ++itPath) {
        if (itPath == path.end() || *itRoot != *itPath)
            return false;
    }
    return true;
}

}  // namespace

CFolderFileSystem::CFolderFileSystem(fs::path root, ILog* pLog) : m_root(std::move(root)), m_pLog(pLog)
{
}

// The root is made canonical once here, since IsInside compares it with canonical file paths. This
// also fails for a folder that does not exist.
CFolderFileSystem* CFolderFileSystem::Open(const char* szPath, ILog* pLog)
{
    if (!szPath)
        return nullptr;
    std::error_code ec;
    fs::path root = fs::canonical(fs::path(Platform::NativePath(szPath)), ec);
    if (ec || !fs::is_directory(root, ec)) {
        if (pLog)
            pLog->WriteError("Cannot open folder %s", szPath);
        return nullptr;
    }
    return new CFolderFileSystem(std::move(root), pLog);
}

// Maps lower-case names to their spelling on disk. The key is the folder's path under the root as
// spelled on disk, empty for the root itself. A folder that cannot be opened gives an empty map,
// so lookups in it just fail.
const std::unordered_map<std::string, std::string>& CFolderFileSystem::Listing(const std::string& strFolder)
{
    auto it = m_listings.find(strFolder);
    if (it != m_listings.end())
        return it->second;
    std::unordered_map<std::string, std::string> listing;
    std::error_code ec;
    fs::path folder = strFolder.empty() ? m_root : m_root / strFolder;
    for (fs::directory_iterator dir(folder, ec), end; !ec && dir != end; dir.increment(ec)) {
        std::string strName = dir->path().filename().string();
        std::string strKey = LowerFileComponent(strName);
        // Names that differ only in case: the first in byte order, whatever order the disk lists.
        auto found = listing.find(strKey);
        if (found == listing.end())
            listing.emplace(strKey, strName);
        else if (strName < found->second)
            found->second = strName;
    }
    return m_listings.emplace(strFolder, std::move(listing)).first->second;
}

// An empty path means not found. "UI\Main.TGA" becomes "ui/main.tga"; if the root holds "Ui" and
// that holds "Main.tga", the walk builds "Ui/Main.tga".
fs::path CFolderFileSystem::Resolve(const char* szPath)
{
    std::string strName;
    if (!szPath || !NormaliseFileName(szPath, strName))
        return {};
    // Walk the components, folder by folder, with each folder's names on disk.
    std::string strOnDisk;
    size_t nStart = 0;
    // The normalised name is not empty and has no trailing '/', so no component is empty. After
    // the last one nStart is the size plus one, which ends the loop.
    while (nStart <= strName.size()) {
        size_t nEnd = strName.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = strName.size();
        const auto& listing = Listing(strOnDisk);
        auto it = listing.find(strName.substr(nStart, nEnd - nStart));
        if (it == listing.end())
            return {};
        if (!strOnDisk.empty())
            strOnDisk += '/';
        strOnDisk += it->second;
        nStart = nEnd + 1;
    }
    std::error_code ec;
    fs::path path = fs::canonical(m_root / strOnDisk, ec);
    // The canonical path has its links followed, so a link that leads out of the root is refused
    // here.
    if (ec || !IsInside(m_root, path) || !fs::is_regular_file(path, ec))
        return {};
    return path;
}

IFileObject* CFolderFileSystem::GetFile(const char* szPath)
{
    fs::path path = Resolve(szPath);
    if (path.empty())
        return nullptr;
    std::error_code ec;
    uintmax_t nSize = fs::file_size(path, ec);
    if (ec)
        return nullptr;
    if (nSize > static_cast<uintmax_t>(kMaxFileSize)) {
        if (m_pLog)
            m_pLog->WriteError("%s is too large", path.string().c_str());
        return nullptr;
    }
    return new CFolderFile(szPath, path, static_cast<int64_t>(nSize), m_pLog);
}

// Also true for a file that GetFile refuses as too large, since only the name is resolved.
bool CFolderFileSystem::Exists(const char* szPath)
{
    return !Resolve(szPath).empty();
}

}  // namespace kx
