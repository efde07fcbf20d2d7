// Dynamic libraries. The engine is loaded only from the executable's own folder, under this
// system's name for it ("KxEngine.dll" -> libKxEngine.so), never through the search path.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace {

struct LibraryState {
    std::string sModuleFolder;  // set by Platform::SetModuleFolder, "" when not
    std::string sAnswer;        // what GetModuleFolder last handed out
    std::string sLastError;
};

LibraryState& L()
{
    static LibraryState s;
    return s;
}

std::string ExecutableFolder()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return ".";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool EndsWithNoCase(const std::string& s, const char* szEnd)
{
    size_t n = std::strlen(szEnd);
    return s.size() >= n && strncasecmp(s.c_str() + s.size() - n, szEnd, n) == 0;
}

void SetError(const char* szText)
{
    L().sLastError = szText ? szText : "unknown error";
}

}  // namespace

namespace Platform {

void SetModuleFolder(const char* szFolder)
{
    L().sModuleFolder = szFolder ? NativePath(szFolder) : "";
}

const char* GetModuleFolder()
{
    // Nothing from outside the program (no search path, no environment) decides where the
    // engine is loaded from.
    LibraryState& s = L();
    s.sAnswer = s.sModuleFolder.empty() ? ExecutableFolder() : s.sModuleFolder;
    return s.sAnswer.c_str();
}

const char* GetLastLoadError()
{
    return L().sLastError.c_str();
}

}  // namespace Platform

HMODULE LoadLibrary(LPCSTR szName)
{
    std::string name = szName ? szName : "";
    // A bare name only: no folder can be slipped in.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
        SetError("refused: a library is loaded by bare name from the game's folder only");
        return nullptr;
    }
    if (EndsWithNoCase(name, ".dll"))
        name.resize(name.size() - 4);
    std::string path = std::string(Platform::GetModuleFolder()) + "/lib" + name + ".so";
    void* pLib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pLib) {
        SetError(::dlerror());
        return nullptr;
    }
    L().sLastError.clear();
    return reinterpret_cast<HMODULE>(pLib);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR szName)
{
    if (!hModule || !szName) {
        SetError("no library or no name");
        return nullptr;
    }
    ::dlerror();
    void* pSym = ::dlsym(reinterpret_cast<void*>(hModule), szName);
    if (!pSym) {
        SetError(::dlerror());
        return nullptr;
    }
    L().sLastError.clear();
    return reinterpret_cast<FARPROC>(pSym);
}

BOOL FreeLibrary(HMODULE hModule)
{
    if (!hModule)
        return FALSE;
    return ::dlclose(reinterpret_cast<void*>(hModule)) == 0 ? TRUE : FALSE;
}
