/*
 * Points a crash report's text and dump files at the Log folder, which is created on demand.
 */
#include "app/CrashReportHandler.h"

#include <cstdio>

#include "platform/win/WinApi.h"

namespace {
bool IsFolder(const char* szPath)
{
    DWORD dwAttr = GetFileAttributes(szPath);
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would accept a missing
    // path.
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

void CCrashReportHandler::OnReport(ICrashReport* pReport)
{
    if (!pReport)
        return;
    if (!IsFolder("Log"))
        CreateDirectory("Log", nullptr);
    // Checked again because CreateDirectory can fail, for instance when a plain file is named Log.
    const char* szFolder = IsFolder("Log") ? "Log" : ".";

    char szPath[256];
    std::snprintf(szPath, sizeof(szPath), "%s\\Report.txt", szFolder);
    pReport->SetTextFile(szPath);
    std::snprintf(szPath, sizeof(szPath), "%s\\Report.dmp", szFolder);
    pReport->SetDumpFile(szPath);
}

void CCrashReportHandler::OnNotify(int, void*) {}

int CCrashReportHandler::OnQuery(int, void*)
{
    return -1;
}
