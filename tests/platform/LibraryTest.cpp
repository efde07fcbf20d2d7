/*
 * Checks loading a library through the Windows-style calls, and the memory report. A copy of the
 * host's math library is put in a temporary folder as libProbe.so, so that a real file can be
 * loaded, searched for an export and released. The module folder setting outlives a test, so the
 * loading tests set it before LoadLibrary and the fixture resets it after each of them.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/TempDir.h"

namespace {

// A real shared library to copy around: the one that holds cos().
std::string MathLibraryPath()
{
    Dl_info info = {};
    double (*pfnCos)(double) = &std::cos;
    // dladdr answers zero for an address in no loaded object. That and a null name both give an
    // empty string, which the caller rejects before copying.
    if (!dladdr(reinterpret_cast<void*>(pfnCos), &info) || !info.dli_fname)
        return "";
    return info.dli_fname;
}

class LibraryTest : public ::testing::Test {
protected:
    void TearDown() override { Platform::SetModuleFolder(nullptr); }
    test::TempDir m_modules;
};

TEST_F(LibraryTest, RefusesNamesWithAFolder)
{
    Platform::SetModuleFolder(m_modules.Str().c_str());
    const char* names[] = {"", "../KxEngine.dll", "sub/KxEngine.dll", "sub\\KxEngine.dll", "/usr/lib/libm.so.6",
                           "a..b.dll"};
    for (const char* szName : names) {
        SCOPED_TRACE(szName);
        EXPECT_EQ(LoadLibrary(szName), nullptr);
        EXPECT_STRNE(Platform::GetLastLoadError(), "");
    }
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
}

TEST_F(LibraryTest, LoadsFromTheModuleFolderOnly)
{
    std::string lib = MathLibraryPath();
    ASSERT_FALSE(lib.empty());
    // The test asks for Probe.DLL and Probe.dll, so the load works only if the Windows name is
    // turned into lib, stem and .so.
    std::filesystem::copy_file(lib, m_modules.Path() / "libProbe.so");

    Platform::SetModuleFolder(m_modules.Str().c_str());
    EXPECT_STREQ(Platform::GetModuleFolder(), m_modules.Str().c_str());
    HMODULE h = LoadLibrary("Probe.DLL");
    ASSERT_NE(h, nullptr) << Platform::GetLastLoadError();
    EXPECT_STREQ(Platform::GetLastLoadError(), "");
    EXPECT_NE(GetProcAddress(h, "cos"), nullptr);
    EXPECT_EQ(GetProcAddress(h, "NoSuchExport"), nullptr);
    // The successful load left the error text empty, so what is seen here comes from the failed
    // lookup just above.
    EXPECT_STRNE(Platform::GetLastLoadError(), "");
    EXPECT_TRUE(FreeLibrary(h));

    // The library in the current folder is not found once the module folder is elsewhere.
    test::TempDir other;
    test::ScopedCurrentDir cd(m_modules.Path());
    Platform::SetModuleFolder(other.Str().c_str());
    EXPECT_EQ(LoadLibrary("Probe.dll"), nullptr);
    // The message names the file looked for, not the name the caller passed.
    EXPECT_NE(std::string(Platform::GetLastLoadError()).find("libProbe.so"), std::string::npos);
}

TEST_F(LibraryTest, ModuleFolderIsTheExecutablesUnlessSet)
{
    Platform::SetModuleFolder(nullptr);
    EXPECT_EQ(std::string(Platform::GetModuleFolder()),
              std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

TEST(MemoryStatus, ReportsPlausiblePhysicalMemory)
{
    MEMORYSTATUS ms = {};
    GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwLength, sizeof(ms));
    EXPECT_GT(ms.dwTotalPhys, size_t(16) << 20);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
    EXPECT_LE(ms.dwMemoryLoad, 100u);
}

}  // namespace
