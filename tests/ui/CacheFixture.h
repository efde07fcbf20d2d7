// The picture and font cache tests: a headless engine, the UI pack as files in memory, and a
// few files that refuse to open or read short. The caches are process-wide, so each test ends
// by destroying them before the engine goes.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/FileSystem.h"
#include "tests/support/EngineTest.h"
#include "tools/MemFileSystem.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"

namespace test {

// Names that fail on purpose, whatever the name ends with.
inline const char* const kRefuseOpenPrefix = "RefuseOpen\\";
inline const char* const kShortReadPrefix = "ShortRead\\";

class CFaultyFile final : public IFileObject {
public:
    CFaultyFile(std::string strName, bool bRefuseOpen) : m_strName(std::move(strName)), m_bRefuseOpen(bRefuseOpen) {}
    void Release() override { delete this; }
    bool Open(const char*) override { return !m_bRefuseOpen; }
    int GetLength() override { return 64; }
    bool Seek(int, int) override { return true; }
    // Half of what the length promised.
    int Read(void* pBuffer, int nSize) override
    {
        const int n = nSize / 2;
        std::memset(pBuffer, 'B', static_cast<size_t>(n));
        return n;
    }
    const char* GetName() override { return m_strName.c_str(); }

private:
    ~CFaultyFile() = default;
    std::string m_strName;
    bool m_bRefuseOpen;
};

class CFaultyFileSystem : public IFileSystem {
public:
    explicit CFaultyFileSystem(IFileSystem* pInner) : m_pInner(pInner) {}
    IFileObject* GetFile(const char* szPath) override
    {
        const std::string strPath = szPath;
        for (const char* szPrefix : {kRefuseOpenPrefix, kShortReadPrefix})
            if (strPath.find(szPrefix) != std::string::npos)
                return new CFaultyFile(strPath, szPrefix == kRefuseOpenPrefix);
        return m_pInner->GetFile(szPath);
    }
    bool Exists(const char* szPath) override { return m_pInner->Exists(szPath); }

private:
    IFileSystem* m_pInner;
};

class CacheTest : public EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        g_pFileSystem[FS_UI] = &m_faulty;
    }
    void TearDown() override
    {
        CImageLoader::Destroy();
        CImageLoaderEx::Destroy();
        XFontCreate::Destroy();
        StopEngine();
    }
    // Error lines written so far that contain the text.
    int CountErrors(const std::string& strText) const
    {
        int n = 0;
        for (const std::string& strLine : m_log.errors)
            n += strLine.find(strText) != std::string::npos ? 1 : 0;
        return n;
    }

    tools::MemFileSystem m_fs;
    CFaultyFileSystem m_faulty{&m_fs};
};

}  // namespace test
