// One game at a time in a run folder: an exclusive flock on a file in it. The lock belongs to
// the open file, so it goes when the process does, however it ends; forked children (a message
// box's) close their copy at once, so a box left behind never holds the folder.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win/WinPlatform.h"

namespace {

const char LOCK_FILE[] = "Corvane.lock";

int g_nHeldFd = -1;

void InForkedChild()
{
    if (g_nHeldFd >= 0)
        ::close(g_nHeldFd);
    g_nHeldFd = -1;
}

// Never follows a link planted at the name. A file another user made is locked through a
// read-only open: a lock needs no write.
int OpenLockFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

}  // namespace

namespace Platform {

bool HoldRunFolder(const char* szFolder)
{
    static const bool bRegistered = pthread_atfork(nullptr, nullptr, InForkedChild) == 0;
    (void)bRegistered;
    ReleaseRunFolder();
    const std::string folder = NativePath(szFolder);
    int fd = OpenLockFile(folder + "/" + LOCK_FILE);
    // A folder where no file can be made (read-only): the folder itself is locked.
    if (fd < 0)
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool bHeld = errno == EWOULDBLOCK;
        ::close(fd);
        return !bHeld;
    }
    g_nHeldFd = fd;
    return true;
}

void ReleaseRunFolder()
{
    if (g_nHeldFd >= 0)
        ::close(g_nHeldFd);
    g_nHeldFd = -1;
}

}  // namespace Platform
