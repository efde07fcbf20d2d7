// The process's crash reporter. On a fatal signal the registered handlers name the report
// files; the text report (signal, time, backtrace) and a minimal dump are written with plain
// system calls only, then the signal is raised again with its default action.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/kxengine/EngineParts.h"

namespace kx {

namespace {

// Fixed limits let the handlers, frames and paths live in arrays, so reporting a crash needs no
// heap for them.
constexpr int MAX_HANDLERS = 16;
constexpr int MAX_FRAMES = 64;
constexpr size_t PATH_SIZE = 512;
// The position in this list is also the index into m_old, where the previous action of each signal
// is kept.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int SIGNAL_COUNT = sizeof(FATAL_SIGNALS) / sizeof(FATAL_SIGNALS[0]);

const char* SignalName(int nSignal)
{
    switch (nSignal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

const char* SignalDescription(int nSignal)
{
    switch (nSignal) {
    case SIGSEGV: return "invalid memory access";
    case SIGBUS: return "bus error";
    case SIGFPE: return "arithmetic fault";
    case SIGILL: return "illegal instruction";
    case SIGABRT: return "aborted";
    default: return "fatal signal";
    }
}

// What a signal handler may use: no allocation, no stdio.
class CSignalText {
public:
    explicit CSignalText(int fd) : m_fd(fd) {}
    CSignalText& Str(const char* sz)
    {
        // A write may take only part of the text, so the loop goes on from where it stopped. An
        // interrupted call is repeated; on any other failure the rest of the text is dropped.
        size_t n = std::strlen(sz);
        while (n > 0) {
            ssize_t nDone = ::write(m_fd, sz, n);
            if (nDone < 0 && errno == EINTR)
                continue;
            if (nDone <= 0)
                break;
            sz += nDone;
            n -= static_cast<size_t>(nDone);
        }
        return *this;
    }
    // Digits come out lowest first and are reversed into out. The do loop runs at least once, so 0
    // prints as "0"; nWidth pads with leading zeros, so 7 with width 2 gives "07". A 64-bit value
    // needs at most 20 decimal digits, which fits the buffer for base 10 and 16.
    CSignalText& Num(uint64_t u, int nWidth = 0, int nBase = 10)
    {
        char buf[24];
        int n = 0;
        do {
            buf[n++] = "0123456789abcdef"[u % static_cast<uint64_t>(nBase)];
            u /= static_cast<uint64_t>(nBase);
        } while (u && n < 23);
        while (n < nWidth && n < 23)
            buf[n++] = '0';
        char out[24];
        for (int i = 0; i < n; ++i)
            out[i] = buf[n - 1 - i];
        out[n] = 0;
        return Str(out);
    }

private:
    int m_fd;
};

// UTC date from seconds since 1970, by the civil calendar (gmtime is not signal-safe).
void WriteUtcTime(CSignalText& out, int64_t t)
{
    // Rounds down for times before 1970 too: t = -1 gives day -1 and second 86399, which is
    // 23:59:59 on the day before.
    int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    int64_t secs = t - days * 86400;
    // Counts days from 1 March of year 0, so that a leap day falls at the end of its year, and
    // splits them into 400-year eras of 146097 days. For t = 0, z is 719468, era 4 and doe 135080.
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. Day 135080 of the era gives year 369 and day
    // 306 of that year.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day 306 gives mp = 10 and d = 1, which the next line turns
    // into month 1, January.
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the year that began the March before, hence the extra 1: 369
    // + 1600 + 1 = 1970.
    int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    out.Num(static_cast<uint64_t>(y), 4).Str("-").Num(static_cast<uint64_t>(m), 2).Str("-");
    out.Num(static_cast<uint64_t>(d), 2).Str(" ").Num(static_cast<uint64_t>(secs / 3600), 2).Str(":");
    out.Num(static_cast<uint64_t>(secs / 60 % 60), 2).Str(":").Num(static_cast<uint64_t>(secs % 60), 2);
    out.Str(" UTC");
}

class CCrashReport : public ICrashReport {
public:
    // Called before the handlers run, so a report whose names no handler sets still goes to these
    // default files.
    void Reset(int nSignal)
    {
        m_nSignal = nSignal;
        Copy(m_szText, "Report.txt");
        Copy(m_szDump, "Report.dmp");
    }
    int GetSignal() override { return m_nSignal; }
    const char* GetDescription() override { return SignalDescription(m_nSignal); }
    void SetTextFile(const char* szPath) override { Copy(m_szText, szPath); }
    void SetDumpFile(const char* szPath) override { Copy(m_szDump, szPath); }
    const char* TextFile() const { return m_szText; }
    const char* DumpFile() const { return m_szDump; }

private:
    // The game names files with '\'; converted here without allocating.
    static void Copy(char (&dst)[PATH_SIZE], const char* szSrc)
    {
        // A null or empty path leaves the name already there, so the defaults survive it.
        if (!szSrc || !*szSrc)
            return;
        // Stops one short of the array to leave room for the terminator; a longer path is cut to
        // 511 characters. "Logs\a.txt" becomes "Logs/a.txt".
        size_t i = 0;
        for (; szSrc[i] && i + 1 < PATH_SIZE; ++i)
            dst[i] = szSrc[i] == '\\' ? '/' : szSrc[i];
        dst[i] = 0;
    }

    int m_nSignal = 0;
    char m_szText[PATH_SIZE] = {};
    char m_szDump[PATH_SIZE] = {};
};

// The signal actions are in place only while at least one handler is registered: the first
// AddHandler installs them and removing the last handler puts the old ones back.
class CCrashReporter : public ICrashReporter {
public:
    void AddHandler(ICrashReportHandler* pHandler) override;
    void RemoveHandler(ICrashReportHandler* pHandler) override;

    static void OnSignal(int nSignal, siginfo_t* pInfo, void* pContext);

private:
    void Install();
    void Uninstall();
    void Report(int nSignal, const siginfo_t* pInfo);

    ICrashReportHandler* m_handlers[MAX_HANDLERS] = {};
    int m_nHandlers = 0;
    bool m_bInstalled = false;
    struct sigaction m_old[SIGNAL_COUNT] = {};
    stack_t m_oldStack = {};
    CCrashReport m_report;
};

CCrashReporter g_reporter;
// Set on the first fatal signal and not cleared again, since the process is meant to end there.
volatile sig_atomic_t g_bReporting = 0;
// The handler runs here, so a stack overflow can still be reported.
alignas(16) char g_altStack[64 * 1024];

void CCrashReporter::AddHandler(ICrashReportHandler* pHandler)
{
    if (!pHandler)
        return;
    // A handler is held once however often it is added, so one RemoveHandler is enough. Past 16
    // handlers a new one is ignored without notice.
    for (int i = 0; i < m_nHandlers; ++i) {
        if (m_handlers[i] == pHandler)
            return;
    }
    if (m_nHandlers >= MAX_HANDLERS)
        return;
    m_handlers[m_nHandlers++] = pHandler;
    if (!m_bInstalled)
        Install();
}

void CCrashReporter::RemoveHandler(ICrashReportHandler* pHandler)
{
    for (int i = 0; i < m_nHandlers; ++i) {
        if (m_handlers[i] == pHandler) {
            // Closing the gap keeps the others in the order they were added, which is the order
            // Report calls them in.
            for (int k = i + 1; k < m_nHandlers; ++k)
                m_handlers[k - 1] = m_handlers[k];
            m_handlers[--m_nHandlers] = nullptr;
            break;
        }
    }
    if (m_nHandlers == 0 && m_bInstalled)
        Uninstall();
}

void CCrashReporter::Install()
{
    // backtrace() loads its unwinder on first use, which allocates: do it now, not in the crash.
    void* frames[2];
    ::backtrace(frames, 2);

    stack_t stack = {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    ::sigaltstack(&stack, &m_oldStack);

    struct sigaction action = {};
    action.sa_sigaction = &CCrashReporter::OnSignal;
    // SA_SIGINFO passes the siginfo_t that holds the fault address; SA_ONSTACK makes the handler
    // run on the alternate stack set above.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        ::sigaction(FATAL_SIGNALS[i], &action, &m_old[i]);
    m_bInstalled = true;
}

void CCrashReporter::Uninstall()
{
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        ::sigaction(FATAL_SIGNALS[i], &m_old[i], nullptr);
    // Give the old alternate stack back only if ours is still the one in place.
    stack_t current = {};
    // The system refuses to change an alternate stack while code is running on it, hence the
    // SS_ONSTACK test.
    if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == g_altStack && !(current.ss_flags & SS_ONSTACK)) {
        // There was no alternate stack before Install, so ours is switched off rather than
        // replaced.
        if (m_oldStack.ss_flags & SS_DISABLE) {
            stack_t off = {};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        } else {
            ::sigaltstack(&m_oldStack, nullptr);
        }
    }
    m_bInstalled = false;
}

void CCrashReporter::Report(int nSignal, const siginfo_t* pInfo)
{
    m_report.Reset(nSignal);
    // Handlers run before either file is opened because they choose the names through the report
    // object.
    for (int i = 0; i < m_nHandlers; ++i) {
        if (m_handlers[i])
            m_handlers[i]->OnReport(&m_report);
    }

    void* frames[MAX_FRAMES];
    // Taken once and used for both files, so the text report and the dump list the same frames.
    int nFrames = ::backtrace(frames, MAX_FRAMES);

    int fd = ::open(m_report.TextFile(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A file that cannot be opened is skipped, and the dump is still tried when the text report
    // fails.
    if (fd >= 0) {
        CSignalText out(fd);
        out.Str("Crash report\n");
        out.Str("Signal: ").Num(static_cast<uint64_t>(nSignal)).Str(" ").Str(SignalName(nSignal));
        out.Str(" (").Str(SignalDescription(nSignal)).Str(")\n");
        // For these two signals si_addr is the address whose access faulted.
        if (pInfo && (nSignal == SIGSEGV || nSignal == SIGBUS))
            out.Str("Address: 0x").Num(reinterpret_cast<uintptr_t>(pInfo->si_addr), 0, 16).Str("\n");
        out.Str("Time: ");
        WriteUtcTime(out, static_cast<int64_t>(::time(nullptr)));
        out.Str("\nBacktrace:\n");
        ::backtrace_symbols_fd(frames, nFrames, fd);
        ::fsync(fd);
        ::close(fd);
    }

    // Minimal dump: the signal and the raw return addresses, enough to symbolise offline.
    fd = ::open(m_report.DumpFile(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        CSignalText out(fd);
        out.Str("KXDUMP 1\nsignal ").Num(static_cast<uint64_t>(nSignal)).Str("\n");
        for (int i = 0; i < nFrames; ++i)
            out.Str("0x").Num(reinterpret_cast<uintptr_t>(frames[i]), 0, 16).Str("\n");
        ::fsync(fd);
        ::close(fd);
    }
}

void CCrashReporter::OnSignal(int nSignal, siginfo_t* pInfo, void*)
{
    // A crash inside the report itself goes straight to the default action.
    if (!g_bReporting) {
        // Must be set before Report, or a crash in a handler would start the report over again.
        g_bReporting = 1;
        int nSavedErrno = errno;
        g_reporter.Report(nSignal, pInfo);
        errno = nSavedErrno;
    }
    // The default action has to be back before the raise, or the signal would come straight back
    // here.
    struct sigaction deflt = {};
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    ::sigaction(nSignal, &deflt, nullptr);
    // A signal is blocked while its own handler runs, so without unblocking it the raise would
    // only stay pending until the return.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, nSignal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(nSignal);
    // A fault re-executes on return and now meets the default action.
}

}  // namespace

ICrashReporter* GetProcessCrashReporter()
{
    // The one static reporter is shared by the whole process; callers do not own it and must not
    // delete it.
    return &g_reporter;
}

}  // namespace kx
