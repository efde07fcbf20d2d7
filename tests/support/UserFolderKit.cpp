#include "tests/support/UserFolderKit.h"

#include <filesystem>

#include "common/EngineGlobals.h"
#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/win/WinPlatform.h"

namespace test {

IFileObject* CDiskOnlyEngine::CreateFileObject(const char* szPath, const void* pData, int nSize)
{
    // Null data with size 0 means open for reading, so writing an empty file takes a non-null
    // pointer.
    if (pData || nSize > 0)
        return m_bRefuseWrites ? nullptr : kx::WriteDiskFile(szPath, pData, nSize);
    return kx::OpenDiskFile(szPath);
}

void UserFolderTest::SetUp()
{
    // No window, and no message boxes heard before this test.
    Platform::Reset();
    Platform::SetHeadless(true);
    std::filesystem::create_directories(m_dir.Path() / "UserData");
    m_pOldEngine = g_pEngine;
    m_pOldLog = g_pLog;
    // Kept as a string copy, because the buffer itself is overwritten below.
    m_strOldUserFolder = g_GlobalSetting.m_szUserFolder;
    m_OldUser = g_GlobalSetting.m_CurUser;
    g_pEngine = &m_engine;
    g_pLog = &m_log;
    Fun_StrCopy(g_GlobalSetting.m_szUserFolder, (m_dir.Str() + "\\UserData").c_str(),
                sizeof(g_GlobalSetting.m_szUserFolder));
    g_GlobalSetting.m_CurUser.Clear();
}

void UserFolderTest::TearDown()
{
    // The engine and log are members destroyed after TearDown, so the globals must let go of them
    // here.
    g_pEngine = m_pOldEngine;
    g_pLog = m_pOldLog;
    Fun_StrCopy(g_GlobalSetting.m_szUserFolder, m_strOldUserFolder.c_str(), sizeof(g_GlobalSetting.m_szUserFolder));
    g_GlobalSetting.m_CurUser = m_OldUser;
}

std::string UserFolderTest::UserFile(const std::string& name) const
{
    return std::string(g_GlobalSetting.m_szUserFolder) + "\\" + name;
}

std::string UserFolderTest::ReadUserFile(const std::string& name) const
{
    return HasUserFile(name) ? m_dir.Read("UserData/" + name) : std::string();
}

void UserFolderTest::WriteUserFile(const std::string& name, const std::string& bytes) const
{
    // Replaces the whole file, as Write truncates it.
    m_dir.Write("UserData/" + name, bytes);
}

bool UserFolderTest::HasUserFile(const std::string& name) const
{
    return std::filesystem::exists(m_dir.Path() / "UserData" / name);
}

}  // namespace test
