// Files the system refuses, as it does another user's file or folder, a full disk or a failing
// drive: while a refusal lives, the engine's open of a file to read, its new file for a write, or
// a move of a file, fails with the errno for every file whose name ends as given.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kxengine/EngineParts.h"
#include "platform/win/WinPlatform.h"

namespace test {

class RefusedFile {
public:
    enum class Call { Read, Write, Move };

    RefusedFile(Call eCall, std::string strNameEnd, int nErrno)
        : m_eCall(eCall),
          m_strEnd(std::move(strNameEnd)),
          m_nErrno(nErrno)
    {
        All().push_back(this);
        kx::g_pfnDiskRefuseHook = [](const char* szPath, bool bWrite) {
            return Answer(bWrite ? Call::Write : Call::Read, szPath);
        };
        Platform::g_pfnMoveRefuseHook = [](const char* szFrom) { return Answer(Call::Move, szFrom); };
    }
    ~RefusedFile()
    {
        All().erase(std::find(All().begin(), All().end(), this));
        if (All().empty()) {
            kx::g_pfnDiskRefuseHook = nullptr;
            Platform::g_pfnMoveRefuseHook = nullptr;
        }
    }
    RefusedFile(const RefusedFile&) = delete;
    RefusedFile& operator=(const RefusedFile&) = delete;

private:
    static std::vector<RefusedFile*>& All()
    {
        static std::vector<RefusedFile*> s_all;
        return s_all;
    }
    static int Answer(Call eCall, std::string_view path)
    {
        for (const RefusedFile* p : All()) {
            if (p->m_eCall == eCall && path.size() >= p->m_strEnd.size() &&
                path.substr(path.size() - p->m_strEnd.size()) == p->m_strEnd)
                return p->m_nErrno;
        }
        return 0;
    }

    Call m_eCall;
    std::string m_strEnd;
    int m_nErrno;
};

}  // namespace test
