// Plain files on disk. Writes go to a fresh file beside the target, synced and renamed over
// it, so a crash or a failed write never leaves a half-written save: the old file survives.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kxengine/BufferedFile.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/win/WinPlatform.h"

namespace kx {

PFN_DiskCallHook g_pfnDiskCallHook = nullptr;
PFN_DiskRefuseHook g_pfnDiskRefuseHook = nullptr;

namespace {

// How many of nBytes the next call may take: all of them unless a test's hook splits the write.
// The errno a test's hook fails the call with, 0 to make it.
int Refused(const std::string& path, bool bWrite)
{
    return g_pfnDiskRefuseHook ? g_pfnDiskRefuseHook(path.c_str(), bWrite) : 0;
}

size_t BeforeCall(DiskCall eCall, size_t nBytes = 0)
{
    if (!g_pfnDiskCallHook)
        return nBytes;
    const size_t nAllowed = g_pfnDiskCallHook(eCall, nBytes);
    return nBytes == 0 ? 0 : std::clamp<size_t>(nAllowed, 1, nBytes);
}

class CDiskFile final : public IFileObject {
public:
    CDiskFile(const char* szName, std::string path) : m_name(szName), m_path(std::move(path)) {}
    ~CDiskFile() { Close(); }
    CDiskFile(const CDiskFile&) = delete;
    CDiskFile& operator=(const CDiskFile&) = delete;

    void Release() override { delete this; }
    bool Open(const char* szMode) override;
    int GetLength() override;
    bool Seek(int nOffset, int nOrigin) override;
    int Read(void* pBuffer, int nSize) override;
    const char* GetName() override { return m_name.c_str(); }

private:
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    std::string m_name;
    std::string m_path;
    int m_fd = -1;
    int m_nLength = 0;
    int m_nPos = 0;
};

bool CDiskFile::Open(const char* szMode)
{
    // Files are only ever read through this object; writing is WriteDiskFile's job.
    if (!szMode || (std::strcmp(szMode, "rb") != 0 && std::strcmp(szMode, "r") != 0))
        return false;
    Close();
    // errno says why a file was not opened: the caller tells a file that is not there (ENOENT)
    // from one it may not read.
    if (const int nRefused = Refused(m_path, false)) {
        errno = nRefused;
        return false;
    }
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    int nError = 0;
    if (::fstat(fd, &st) != 0)
        nError = errno;
    else if (!S_ISREG(st.st_mode))
        nError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (st.st_size > INT_MAX)
        nError = EFBIG;
    if (nError != 0) {
        ::close(fd);
        errno = nError;
        return false;
    }
    m_fd = fd;
    m_nLength = static_cast<int>(st.st_size);
    m_nPos = 0;
    return true;
}

int CDiskFile::GetLength()
{
    if (m_fd >= 0)
        return m_nLength;
    struct stat st = {};
    if (::stat(m_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX)
        return 0;
    return static_cast<int>(st.st_size);
}

bool CDiskFile::Seek(int nOffset, int nOrigin)
{
    if (m_fd < 0)
        return false;
    int64_t nPos = m_nPos;
    if (!SeekWithin(nPos, m_nLength, nOffset, nOrigin))
        return false;
    m_nPos = static_cast<int>(nPos);
    return true;
}

int CDiskFile::Read(void* pBuffer, int nSize)
{
    if (m_fd < 0 || !pBuffer || nSize <= 0)
        return 0;
    // The length is the one seen at Open: never read past it, even if the file grew since.
    int nWant = std::min(nSize, m_nLength - m_nPos);
    int nDone = 0;
    while (nDone < nWant) {
        ssize_t n = ::pread(m_fd, static_cast<char*>(pBuffer) + nDone, static_cast<size_t>(nWant - nDone),
                            static_cast<off_t>(m_nPos) + nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nDone += static_cast<int>(n);
    }
    m_nPos += nDone;
    return nDone;
}

bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t nDone = ::write(fd, p, BeforeCall(DiskCall::Write, n));
        if (nDone < 0 && errno == EINTR)
            continue;
        if (nDone <= 0)
            return false;
        p += nDone;
        n -= static_cast<size_t>(nDone);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is told of, though the file
// is written.
void SyncFolderOf(const std::string& path)
{
    size_t nSlash = path.rfind('/');
    std::string folder = nSlash == std::string::npos ? "." : (nSlash == 0 ? "/" : path.substr(0, nSlash));
    BeforeCall(DiskCall::OpenFolder);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "KxEngine: cannot sync the folder of %s: %s\n", path.c_str(), std::strerror(errno));
        return;
    }
    BeforeCall(DiskCall::SyncFolder);
    if (::fsync(fd) != 0)
        std::fprintf(stderr, "KxEngine: cannot sync the folder of %s: %s\n", path.c_str(), std::strerror(errno));
    BeforeCall(DiskCall::CloseFolder);
    ::close(fd);
}

}  // namespace

IFileObject* OpenDiskFile(const char* szPath)
{
    if (!szPath || !*szPath)
        return nullptr;
    return new CDiskFile(szPath, Platform::NativePath(szPath));
}

IFileObject* WriteDiskFile(const char* szPath, const void* pData, int nSize)
{
    if (!szPath || !*szPath || nSize < 0 || (!pData && nSize > 0))
        return nullptr;
    std::string path = Platform::NativePath(szPath);
    std::string tmpName = path + KX_WRITE_TEMP_SUFFIX + std::string(KX_WRITE_TEMP_RANDOM, 'X');
    BeforeCall(DiskCall::OpenTemp);
    const int nRefused = Refused(path, true);
    int fd = nRefused ? -1 : ::mkostemp(tmpName.data(), O_CLOEXEC);
    if (nRefused)
        errno = nRefused;
    if (fd < 0) {
        std::fprintf(stderr, "KxEngine: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    BeforeCall(DiskCall::Chmod);
    bool bOk = ::fchmod(fd, 0644) == 0 && WriteAll(fd, static_cast<const char*>(pData), static_cast<size_t>(nSize));
    if (bOk) {
        BeforeCall(DiskCall::SyncFile);
        bOk = ::fsync(fd) == 0;
    }
    BeforeCall(DiskCall::CloseFile);
    bOk = ::close(fd) == 0 && bOk;
    if (bOk) {
        BeforeCall(DiskCall::Rename);
        bOk = ::rename(tmpName.c_str(), path.c_str()) == 0;
    }
    if (!bOk) {
        std::fprintf(stderr, "KxEngine: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        BeforeCall(DiskCall::Unlink);
        ::unlink(tmpName.c_str());
        return nullptr;
    }
    SyncFolderOf(path);
    return new CDiskFile(szPath, path);
}

}  // namespace kx
