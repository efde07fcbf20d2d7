// The quit signals: an atomic flag for the queue and a pipe for a sleeping wait, both safe
// to touch from a signal handler.
#include "platform/win/QuitSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

std::atomic<int> g_nPending{0};
int g_aPipe[2] = {-1, -1};
bool g_bCaught = false;

void OnQuitSignal(int nSignal)
{
    const int nSavedErrno = errno;
    if (g_nPending.exchange(nSignal) != 0) {
        // Still untaken: nothing pumps messages. The default action ends the process once
        // this handler returns.
        std::signal(nSignal, SIG_DFL);
        std::raise(nSignal);
    }
    if (g_aPipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = write(g_aPipe[1], &c, 1);
    }
    errno = nSavedErrno;
}

void Catch(int nSignal)
{
    struct sigaction old = {};
    if (sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    struct sigaction sa = {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(nSignal, &sa, nullptr);
}

}  // namespace

namespace Platform::Internal {

void CatchQuitSignals()
{
    if (g_bCaught)
        return;
    g_bCaught = true;
    if (pipe2(g_aPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        g_aPipe[0] = g_aPipe[1] = -1;
    Catch(SIGINT);
    Catch(SIGTERM);
    // The starting terminal closing: the same clean leave as the others.
    Catch(SIGHUP);
}

bool TakeQuitSignal()
{
    if (g_nPending.load() == 0)
        return false;
    char buf[16];
    while (g_aPipe[0] >= 0 && read(g_aPipe[0], buf, sizeof(buf)) > 0) {
    }
    return g_nPending.exchange(0) != 0;
}

int QuitSignalFd()
{
    return g_aPipe[0];
}

}  // namespace Platform::Internal
