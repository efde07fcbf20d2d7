// Files and folders with the Windows answers the game relies on. Paths may use '\' or '/'.
// The read-only attribute is the owner's write permission.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/win/FolderSync.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

// A search is listed whole when it starts; FindNextFile walks that snapshot.
struct FindHandle__ {
    std::vector<WIN32_FIND_DATA> entries;
    // Index of the entry FindNextFile hands out next; once it equals entries.size() the search is
    // over.
    size_t uNext = 0;
};

namespace Platform {
PFN_FileCallHook g_pfnFileCallHook = nullptr;
// Given the native source path; answers 0 to let the move go on, or the errno value it should fail
// with.
PFN_MoveRefuseHook g_pfnMoveRefuseHook = nullptr;
}  // namespace Platform

namespace {

// Runs after the argument checks and just before the unlink, rename or folder sync. A move that
// MayMove then refuses has already been reported here.
void BeforeCall(Platform::FileCall eCall)
{
    if (Platform::g_pfnFileCallHook)
        Platform::g_pfnFileCallHook(eCall);
}

// False, with errno set, when a test's hook fails the move.
bool MayMove(const std::string& from)
{
    const int nRefused = Platform::g_pfnMoveRefuseHook ? Platform::g_pfnMoveRefuseHook(from.c_str()) : 0;
    if (nRefused)
        errno = nRefused;
    return nRefused == 0;
}

// A move syncs the folder it reached and, when another, the one it left.
BOOL Moved(const std::string& from, const std::string& to)
{
    // The rename is already done, so a failed sync is only logged and the answer stays TRUE.
    Platform::Internal::SyncFolderOf(to);
    const size_t nFrom = from.rfind('/');
    const size_t nTo = to.rfind('/');
    // "save/a.tmp" to "save/a.dat" compares "save" with "save" and syncs once. The comparison is
    // textual, so two spellings of one folder merely cost a second sync.
    if (from.substr(0, nFrom == std::string::npos ? 0 : nFrom) != to.substr(0, nTo == std::string::npos ? 0 : nTo))
        Platform::Internal::SyncFolderOf(from);
    return TRUE;
}

// The handles still open. FindNextFile and FindClose look a handle up here before touching it, so
// an invalid or closed one is refused without being dereferenced.
std::unordered_set<HANDLE_FIND>& OpenFinds()
{
    static std::unordered_set<HANDLE_FIND> s;
    return s;
}

DWORD AttributesOf(const struct stat& st)
{
    DWORD dw = 0;
    if (S_ISDIR(st.st_mode))
        dw |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR))
        dw |= FILE_ATTRIBUTE_READONLY;
    // NORMAL stands only alone: a writable file gets it, a writable folder gets just DIRECTORY.
    return dw ? dw : FILE_ATTRIBUTE_NORMAL;
}

bool NameLess(const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b)
{
    // "." and ".." first, as Windows lists them; the rest in a stable, case-blind order.
    auto rank = [](const char* sz) { return std::strcmp(sz, ".") == 0 ? 0 : std::strcmp(sz, "..") == 0 ? 1 : 2; };
    int ra = rank(a.cFileName);
    int rb = rank(b.cFileName);
    if (ra != rb)
        return ra < rb;
    int c = strcasecmp(a.cFileName, b.cFileName);
    // "Save" and "save" can both exist here and tie case-blind; the exact comparison gives them a
    // fixed order.
    return c != 0 ? c < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
}

}  // namespace

BOOL CreateDirectory(LPCSTR szPath, void* /*pSecurity*/)
{
    if (!szPath || !*szPath)
        return FALSE;
    // Creates the last folder only: a missing parent or an existing name fails. The umask trims
    // 0777.
    return ::mkdir(Platform::NativePath(szPath).c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL RemoveDirectory(LPCSTR szPath)
{
    if (!szPath || !*szPath)
        return FALSE;
    return ::rmdir(Platform::NativePath(szPath).c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributes(LPCSTR szPath)
{
    struct stat st;
    // stat follows links, so a link answers for its target and a dangling one counts as missing.
    if (!szPath || !*szPath || ::stat(Platform::NativePath(szPath).c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(st);
}

BOOL SetFileAttributes(LPCSTR szPath, DWORD dwAttributes)
{
    if (!szPath || !*szPath)
        return FALSE;
    std::string path = Platform::NativePath(szPath);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return FALSE;
    // Only the owner's write bit carries an attribute; every other bit stays.
    mode_t mode = st.st_mode & 07777;
    // Mode 0664 becomes 0464 with the read-only flag and 0664 again without it. AttributesOf reads
    // the same bit back.
    if (dwAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR);
    else
        mode |= S_IWUSR;
    return ::chmod(path.c_str(), mode) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentDirectory(DWORD nSize, LPSTR szOut)
{
    // However deep the folder is: the system's buffer is made to fit it.
    std::unique_ptr<char, decltype(&std::free)> pCwd(::getcwd(nullptr, 0), &std::free);
    if (!pCwd)
        return 0;
    const size_t nLen = std::strlen(pCwd.get());
    // The size returned below is nLen + 1, which must not wrap to 0, the failure answer.
    if (nLen >= 0xFFFFFFFFu)
        return 0;
    // Too small a buffer gets nothing but the size it needs, terminator included.
    if (!szOut || nSize <= nLen)
        return static_cast<DWORD>(nLen + 1);
    std::memcpy(szOut, pCwd.get(), nLen + 1);
    // Success leaves the terminator out of the count: for "/home", nSize 5 returns 6 and copies
    // nothing, while nSize 6 returns 5.
    return static_cast<DWORD>(nLen);
}

BOOL DeleteFile(LPCSTR szPath)
{
    if (!szPath || !*szPath)
        return FALSE;
    std::string path = Platform::NativePath(szPath);
    struct stat st;
    // lstat looks at the link itself, so a link to a folder can be deleted while a real folder is
    // refused.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return FALSE;
    BeforeCall(Platform::FileCall::Unlink);
    if (::unlink(path.c_str()) != 0)
        return FALSE;
    Platform::Internal::SyncFolderOf(path);
    return TRUE;
}

BOOL MoveFile(LPCSTR szFrom, LPCSTR szTo)
{
    if (!szFrom || !szTo || !*szFrom || !*szTo)
        return FALSE;
    std::string from = Platform::NativePath(szFrom);
    std::string to = Platform::NativePath(szTo);
    // Never over an existing destination, as Windows refuses it.
    BeforeCall(Platform::FileCall::Rename);
    if (!MayMove(from))
        return FALSE;
    // The existence check and the rename are one step in the kernel, so a destination that appears
    // at the last moment is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Moved(from, to);
    // These two errors can mean the flag or the call is unsupported; others, such as EEXIST, are
    // the real answer and must not reach the plain rename.
    if (errno != EINVAL && errno != ENOSYS)
        return FALSE;
    // A file system without the no-replace rename: check, then rename.
    struct stat st;
    // A plain rename would replace the destination silently. lstat makes a dangling link count as
    // existing too.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return FALSE;
    }
    return std::rename(from.c_str(), to.c_str()) == 0 ? Moved(from, to) : FALSE;
}

BOOL MoveFileEx(LPCSTR szFrom, LPCSTR szTo, DWORD dwFlags)
{
    if (!(dwFlags & MOVEFILE_REPLACE_EXISTING))
        return MoveFile(szFrom, szTo);
    if (!szFrom || !szTo || !*szFrom || !*szTo)
        return FALSE;
    std::string from = Platform::NativePath(szFrom);
    std::string to = Platform::NativePath(szTo);
    struct stat st;
    // Replacing is for files: rename would otherwise let a folder take the place of an empty one.
    if (::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return FALSE;
    }
    BeforeCall(Platform::FileCall::Rename);
    if (!MayMove(from))
        return FALSE;
    return std::rename(from.c_str(), to.c_str()) == 0 ? Moved(from, to) : FALSE;
}

HANDLE_FIND FindFirstFile(LPCSTR szPattern, WIN32_FIND_DATA* pData)
{
    if (!szPattern || !pData)
        return INVALID_FIND_HANDLE;
    std::string pattern = Platform::NativePath(szPattern);
    size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : pattern.substr(0, slash);
    std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (mask.empty())
        return INVALID_FIND_HANDLE;
    // "*.*" matches names without a dot too.
    if (mask == "*.*")
        mask = "*";

    DIR* pDir = ::opendir(folder.c_str());
    if (!pDir)
        return INVALID_FIND_HANDLE;
    auto find = std::make_unique<FindHandle__>();
    while (const dirent* pEnt = ::readdir(pDir)) {
        size_t nLen = std::strlen(pEnt->d_name);
        // Names too long for MAX_PATH with their terminator are left out, not cut short, since a
        // cut name would open nothing.
        if (nLen >= MAX_PATH || ::fnmatch(mask.c_str(), pEnt->d_name, FNM_CASEFOLD) != 0)
            continue;
        WIN32_FIND_DATA data = {};
        std::memcpy(data.cFileName, pEnt->d_name, nLen + 1);
        struct stat st;
        std::string full = folder + "/" + pEnt->d_name;
        // An entry that stat cannot reach, such as a dangling link, is still listed, as a plain
        // file.
        data.dwFileAttributes = ::stat(full.c_str(), &st) == 0 ? AttributesOf(st) : FILE_ATTRIBUTE_NORMAL;
        find->entries.push_back(data);
    }
    ::closedir(pDir);
    // No match is a failure with no handle, so the caller has nothing to close.
    if (find->entries.empty())
        return INVALID_FIND_HANDLE;
    std::sort(find->entries.begin(), find->entries.end(), NameLess);
    *pData = find->entries[0];
    find->uNext = 1;
    // From here the caller owns the search, until FindClose deletes it.
    HANDLE_FIND h = find.release();
    OpenFinds().insert(h);
    return h;
}

BOOL FindNextFile(HANDLE_FIND hFind, WIN32_FIND_DATA* pData)
{
    // The lookup must stay ahead of the hFind-> reads, which are valid only for an open handle.
    if (!pData || !OpenFinds().count(hFind) || hFind->uNext >= hFind->entries.size())
        return FALSE;
    *pData = hFind->entries[hFind->uNext++];
    return TRUE;
}

BOOL FindClose(HANDLE_FIND hFind)
{
    // Erasing first makes a second close of the same handle return FALSE instead of deleting
    // twice.
    if (!OpenFinds().erase(hFind))
        return FALSE;
    delete hFind;
    return TRUE;
}

namespace Platform::Internal {

// Flushes the folder holding path, because a created, renamed or deleted name lives in the folder,
// not in the file. Callers get no result: failure goes to stderr only.
void SyncFolderOf(const std::string& path)
{
    const size_t nSlash = path.rfind('/');
    const std::string folder = nSlash == std::string::npos ? "." : (nSlash == 0 ? "/" : path.substr(0, nSlash));
    BeforeCall(Platform::FileCall::SyncFolder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        std::fprintf(stderr, "cannot sync the folder %s: %s\n", folder.c_str(), std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
}

}  // namespace Platform::Internal
