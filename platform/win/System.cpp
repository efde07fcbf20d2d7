// Memory status from /proc/meminfo, and the debugger output line (stderr here).
#include <cstdio>
#include <cstring>

#include "platform/win/WinApi.h"

namespace {

// Used when /proc/meminfo cannot be read: a modest machine with half its memory free.
constexpr size_t DEFAULT_TOTAL = size_t(2) << 30;
constexpr size_t DEFAULT_AVAIL = size_t(1) << 30;

}  // namespace

// Reads the file once, picking out four counts in kB, then turns them into bytes; a null pStatus
// is left alone.
void GlobalMemoryStatus(MEMORYSTATUS* pStatus)
{
    if (!pStatus)
        return;
    size_t uTotalKb = 0;
    size_t uAvailKb = 0;
    size_t uSwapTotalKb = 0;
    size_t uSwapFreeKb = 0;
    // Tells a missing MemAvailable line from one that reads 0: only the missing line brings in the
    // defaults.
    bool bAvail = false;
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        while (std::fgets(line, sizeof(line), f)) {
            char key[64];
            unsigned long long uKb = 0;
            // The width 63 leaves room in key for the terminator; lines without a number after the
            // colon are skipped.
            if (std::sscanf(line, "%63[^:]: %llu", key, &uKb) != 2)
                continue;
            if (std::strcmp(key, "MemTotal") == 0) {
                uTotalKb = uKb;
            } else if (std::strcmp(key, "MemAvailable") == 0) {
                uAvailKb = uKb;
                bAvail = true;
            } else if (std::strcmp(key, "SwapTotal") == 0) {
                uSwapTotalKb = uKb;
            } else if (std::strcmp(key, "SwapFree") == 0) {
                uSwapFreeKb = uKb;
            }
        }
        std::fclose(f);
    }
    size_t uTotal = uTotalKb * 1024;
    size_t uAvail = uAvailKb * 1024;
    // Both figures are replaced together, so below the subtraction cannot wrap and the divisor is
    // never zero.
    if (uTotal == 0 || !bAvail || uAvail > uTotal) {
        uTotal = DEFAULT_TOTAL;
        uAvail = DEFAULT_AVAIL;
    }
    pStatus->dwLength = sizeof(MEMORYSTATUS);
    pStatus->dwTotalPhys = uTotal;
    pStatus->dwAvailPhys = uAvail;
    // Percentage in use, rounded down: 8 GiB with 2 GiB available gives 75, the defaults 50.
    pStatus->dwMemoryLoad = static_cast<DWORD>((uTotal - uAvail) * 100 / uTotal);
    // Physical memory plus swap; without swap it equals the physical figure.
    pStatus->dwTotalPageFile = uTotal + uSwapTotalKb * 1024;
    pStatus->dwAvailPageFile = uAvail + uSwapFreeKb * 1024;
    pStatus->dwTotalVirtual = uTotal;
    pStatus->dwAvailVirtual = uAvail;
}

void OutputDebugString(LPCSTR szText)
{
    // Null prints nothing; no newline is added.
    if (szText)
        std::fputs(szText, stderr);
}
