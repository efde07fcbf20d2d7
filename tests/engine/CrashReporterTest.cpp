/*
 * Forks a child that registers a handler and raises a fatal signal, then checks from the parent
 * that the child died by that signal and left a text report and a dump on disk. The handler may
 * choose the file names during the report; otherwise the files are looked for under default names
 * in the child's working directory. A separate test stays in one process and compares the
 * installed signal handlers before, during and after registration.
 */
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/CrashReport.h"
#include "platform/kxengine/EngineParts.h"
#include "tests/support/TempDir.h"

namespace {

// Names the files the way the game's handler does, with '\' separators, or leaves the defaults.
class CNamingHandler : public ICrashReportHandler {
public:
    CNamingHandler(std::string folder, int nExpectSignal) : m_folder(std::move(folder)), m_nExpect(nExpectSignal) {}
    void OnReport(ICrashReport* pReport) override
    {
        if (pReport->GetSignal() != m_nExpect || !pReport->GetDescription())
            return;  // a wrong signal leaves the defaults, and the test sees it
        if (m_folder.empty())
            return;
        pReport->SetTextFile((m_folder + "\\Report.txt").c_str());
        pReport->SetDumpFile((m_folder + "\\Report.dmp").c_str());
    }
    void OnNotify(int, void*) override {}
    int OnQuery(int, void*) override { return -1; }

private:
    // Empty means the handler sets no names and the reporter's defaults stand.
    std::string m_folder;
    int m_nExpect;
};

struct SCrashCase {
    int nSignal;
    const char* szName;
    bool bHandlerNamesFiles;
};

class CrashReporterTest : public ::testing::TestWithParam<SCrashCase> {};

TEST_P(CrashReporterTest, WritesTheReportAndDiesByTheSignal)
{
    const SCrashCase& c = GetParam();
    test::TempDir dir;
    // The folder is made before the fork, so it exists by the time the child's report is written
    // there.
    std::filesystem::create_directory(dir.Path() / "Log");
    // The signal ends the process that raises it, so it is raised in a child and the test runner
    // survives to look at the result.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Default file names are relative, so the child moves into the temporary folder first. It
        // leaves through _exit, which skips destructors and the rest of the test run that it
        // inherited from the parent.
        if (::chdir(dir.Str().c_str()) != 0)
            ::_exit(3);
        CNamingHandler handler(c.bHandlerNamesFiles ? dir.Str() + "/Log" : "", c.nSignal);
        kx::GetProcessCrashReporter()->AddHandler(&handler);
        ::raise(c.nSignal);
        ::_exit(0);  // only reached when the report failed to end the process
    }
    int nStatus = 0;
    // Waiting for the child to end also ensures that its files are finished before they are read
    // below.
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    // A child that exits normally fails here; on Linux the _exit(3) above would show as status
    // 768, which is 3 shifted left by 8.
    ASSERT_TRUE(WIFSIGNALED(nStatus)) << "status " << nStatus;
    EXPECT_EQ(WTERMSIG(nStatus), c.nSignal);

    std::string folder = c.bHandlerNamesFiles ? "Log/" : "";
    std::string text = dir.Read(folder + "Report.txt");
    // On Linux the SIGSEGV case looks for "Signal: 11 SIGSEGV".
    EXPECT_NE(text.find(std::string("Signal: ") + std::to_string(c.nSignal) + " " + c.szName), std::string::npos)
        << text;
    EXPECT_NE(text.find("Time: "), std::string::npos);
    EXPECT_NE(text.find("Backtrace:\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / (folder + "Report.dmp")));
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReporterTest,
                         ::testing::Values(SCrashCase{SIGSEGV, "SIGSEGV", true}, SCrashCase{SIGABRT, "SIGABRT", true},
                                           SCrashCase{SIGFPE, "SIGFPE", false}, SCrashCase{SIGILL, "SIGILL", false}),
                         [](const auto& info) {
                             // Yields test names such as SIGFPE_DefaultFiles, using just the
                             // letters, digits and underscores that the framework accepts.
                             return std::string(info.param.szName) +
                                    (info.param.bHandlerNamesFiles ? "_NamedFiles" : "_DefaultFiles");
                         });

// Passing a null new action makes sigaction a pure query, so looking at the handler does not
// change it.
void* CurrentHandler(int nSignal)
{
    struct sigaction action = {};
    ::sigaction(nSignal, nullptr, &action);
    return reinterpret_cast<void*>(action.sa_sigaction);
}

TEST(CrashReporterInstallTest, HandlersStayWhileAnyIsRegisteredAndOldOnesComeBack)
{
    // The starting handlers are saved rather than assumed to be the system default, since the test
    // runner or a sanitizer may have installed its own.
    void* pOldSegv = CurrentHandler(SIGSEGV);
    void* pOldAbrt = CurrentHandler(SIGABRT);
    CNamingHandler first("", SIGSEGV);
    CNamingHandler second("", SIGSEGV);
    ICrashReporter* pReporter = kx::GetProcessCrashReporter();
    pReporter->AddHandler(&first);
    void* pOurs = CurrentHandler(SIGSEGV);
    EXPECT_NE(pOurs, pOldSegv);
    EXPECT_EQ(CurrentHandler(SIGABRT), pOurs);
    pReporter->AddHandler(&second);
    // Adding the same handler twice counts once: the single removal further down is enough to
    // bring the old signal handlers back.
    pReporter->AddHandler(&second);
    pReporter->RemoveHandler(&first);
    // One handler is still registered here, so the reporter must keep its hold on the signal.
    EXPECT_EQ(CurrentHandler(SIGSEGV), pOurs);
    pReporter->RemoveHandler(&second);
    EXPECT_EQ(CurrentHandler(SIGSEGV), pOldSegv);
    EXPECT_EQ(CurrentHandler(SIGABRT), pOldAbrt);
    pReporter->RemoveHandler(&second);  // not registered: harmless
}

}  // namespace
