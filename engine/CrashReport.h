// The engine's crash-report hook: the report being written and the handlers that name its files.
#pragma once

// The report being written when the process crashes; the handler names its files.
class ICrashReport {
public:
    virtual int GetSignal() = 0;
    virtual const char* GetDescription() = 0;
    virtual void SetTextFile(const char* szPath) = 0;
    virtual void SetDumpFile(const char* szPath) = 0;

protected:
    ~ICrashReport() = default;
};

class ICrashReportHandler {
public:
    virtual void OnReport(ICrashReport* pReport) = 0;
    virtual void OnNotify(int nCode, void* pData) = 0;
    virtual int OnQuery(int nCode, void* pData) = 0;

protected:
    ~ICrashReportHandler() = default;
};

class ICrashReporter {
public:
    virtual void AddHandler(ICrashReportHandler* pHandler) = 0;
    virtual void RemoveHandler(ICrashReportHandler* pHandler) = 0;

protected:
    ~ICrashReporter() = default;
};
