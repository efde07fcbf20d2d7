// The handler that names the crash report files.
#pragma once
#include "engine/CrashReport.h"

// Names the crash report files: Log\Report.txt and Log\Report.dmp, or the current folder
// when Log cannot be made.
class CCrashReportHandler : public ICrashReportHandler {
public:
    void OnReport(ICrashReport* pReport) override;
    void OnNotify(int nCode, void* pData) override;
    int OnQuery(int nCode, void* pData) override;
};
