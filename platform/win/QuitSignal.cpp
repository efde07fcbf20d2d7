// The quit signals: an atomic flag for the queue and a pipe for a sleeping wait, both safe
// to touch from a signal handler.
#include "platform/win/QuitSignal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <new>

namespace {

std::atomic<int> g_nPending{0};
int g_aPipe[2] = {-1, -1};
bool g_bCaught = false;

// The box's child is made by a fork the game does not make itself, so the child writes its own
// id where the game's handler can read it: a page shared across the fork.
struct SBoxChild {
    std::atomic<pid_t> pid;
    std::atomic<int> bQuit;  // a quit signal came while the box showed
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
SBoxChild* g_pBoxChild = nullptr;
std::atomic<bool> g_bBoxShowing{false};

void OnQuitSignal(int nSignal)
{
    const int nSavedErrno = errno;
    if (g_nPending.exchange(nSignal) != 0) {
        // Still untaken: nothing pumps messages. The default action ends the process once
        // this handler returns.
        std::signal(nSignal, SIG_DFL);
        std::raise(nSignal);
    }
    if (g_bBoxShowing.load() && g_pBoxChild) {
        g_pBoxChild->bQuit.store(1);
        const pid_t pid = g_pBoxChild->pid.load();
        if (pid > 0)
            kill(pid, SIGKILL);
    }
    if (g_aPipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = write(g_aPipe[1], &c, 1);
    }
    errno = nSavedErrno;
}

// In every forked child: one forked for a box says who it is, and is no game: the signals end
// it as they end any program. A box asked for after the quit came never shows.
void InForkedChild()
{
    if (!g_bBoxShowing.load())
        return;
    g_bBoxShowing.store(false);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    g_pBoxChild->pid.store(getpid());
    if (g_pBoxChild->bQuit.load())
        _exit(1);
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
    void* pPage = mmap(nullptr, sizeof(SBoxChild), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (pPage != MAP_FAILED) {
        g_pBoxChild = new (pPage) SBoxChild{};
        pthread_atfork(nullptr, nullptr, InForkedChild);
    }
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

bool BeginBox()
{
    if (g_nPending.load() != 0)
        return false;
    if (g_pBoxChild) {
        g_pBoxChild->pid.store(0);
        g_pBoxChild->bQuit.store(0);
    }
    g_bBoxShowing.store(true);
    // A signal between the check and the flag: the box would wait for ever.
    if (g_nPending.load() != 0) {
        g_bBoxShowing.store(false);
        return false;
    }
    return true;
}

bool EndBox()
{
    g_bBoxShowing.store(false);
    const bool bQuit = g_pBoxChild && g_pBoxChild->bQuit.load() != 0;
    if (g_pBoxChild)
        g_pBoxChild->pid.store(0);
    return bQuit;
}

}  // namespace Platform::Internal
