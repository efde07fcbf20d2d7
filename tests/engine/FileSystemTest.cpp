// Pack and folder file systems: the same names answer the same way from both.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/FileName.h"
#include "platform/kxengine/FolderFileSystem.h"
#include "platform/kxengine/PackFileSystem.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TempDir.h"

namespace {

struct SNameCase {
    const char* szIn;
    const char* szOut;  // null: refused
};

TEST(FileName, NormalisesOrRefuses)
{
    const SNameCase cases[] = {
        {"Data\\Foo.TGA", "data/foo.tga"},
        {"data/foo.tga", "data/foo.tga"},
        {"Data//Sub\\\\x.BIN", "data/sub/x.bin"},
        {"./Data/Foo", "data/foo"},
        {"Data/./Foo", "data/foo"},
        {"Data/Foo/", "data/foo"},
        // A GBK character whose trail byte is '\' or 'A' stays one character.
        {"\xd5\\\\b", "\xd5\\/b"},
        {"\x81" "A.TXT", "\x81" "A.txt"},
        {"..\\x", nullptr},
        {"Data/../Foo", nullptr},
        {"Data\\..", nullptr},
        {"/Data/Foo", nullptr},
        {"\\Data\\Foo", nullptr},
        {"C:\\Data\\Foo", nullptr},
        {"c:foo", nullptr},
        {"", nullptr},
        {"./", nullptr},
    };
    for (const auto& c : cases) {
        std::string out;
        bool bOk = kx::NormaliseFileName(c.szIn, out);
        if (c.szOut) {
            EXPECT_TRUE(bOk) << c.szIn;
            EXPECT_EQ(out, c.szOut) << c.szIn;
        } else {
            EXPECT_FALSE(bOk) << c.szIn << " gave " << out;
        }
    }
}

enum class Backend { PackStored, PackDeflated, Folder };

const test::FileList& SampleFiles()
{
    static const test::FileList files = {
        {"Data/Foo.TGA", "foo-bytes"},
        {"Script/Sound.res", "Sound #1 {\n}\n"},
        {"Empty.txt", ""},
        {"Deep/A/B/c.bin", std::string("\0\1\2\3\4\5\6\7\x08\x09", 10)},
    };
    return files;
}

class FileSystemBackends : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        std::string path;
        switch (GetParam()) {
        case Backend::PackStored:
        case Backend::PackDeflated:
            path = (m_dir.Path() / "Test.pak").string();
            ASSERT_TRUE(test::WritePack(path, SampleFiles(),
                                        GetParam() == Backend::PackStored ? test::PackCompression::Store
                                                                          : test::PackCompression::Deflate));
            break;
        case Backend::Folder:
            path = (m_dir.Path() / "Test").string();
            ASSERT_TRUE(test::WriteFolder(path, SampleFiles()));
            break;
        }
        m_pObject.reset(kx::NewFileSystem(path.c_str(), GetParam() != Backend::Folder, &m_log, &m_pFs));
        ASSERT_NE(m_pObject, nullptr);
        ASSERT_NE(m_pFs, nullptr);
    }

    // The whole file, or null when it is not found.
    std::unique_ptr<std::string> ReadAll(const char* szPath)
    {
        IFileObject* pFile = m_pFs->GetFile(szPath);
        if (!pFile)
            return nullptr;
        auto out = std::make_unique<std::string>();
        EXPECT_TRUE(pFile->Open("rb")) << szPath;
        out->resize(static_cast<size_t>(pFile->GetLength()));
        EXPECT_EQ(pFile->Read(out->data(), static_cast<int>(out->size())), static_cast<int>(out->size()));
        pFile->Release();
        return out;
    }

    test::TempDir m_dir;
    test::CaptureLog m_log;
    std::unique_ptr<kx::CEngineObject> m_pObject;
    IFileSystem* m_pFs = nullptr;
};

TEST_P(FileSystemBackends, AnswersLookupsAlike)
{
    struct SLookup {
        const char* szIn;
        bool bFound;
        std::string content;
    };
    const SLookup cases[] = {
        {"Data/Foo.TGA", true, "foo-bytes"},
        {"data/foo.tga", true, "foo-bytes"},
        {"DATA\\FOO.tga", true, "foo-bytes"},
        {"Data//Foo.TGA", true, "foo-bytes"},
        {"Data\\\\Foo.TGA", true, "foo-bytes"},
        {"./Data/Foo.TGA", true, "foo-bytes"},
        {"script\\SOUND.RES", true, "Sound #1 {\n}\n"},
        {"deep\\a\\b\\C.BIN", true, SampleFiles()[3].second},
        {"Empty.txt", true, ""},
        {"..\\Data\\Foo.TGA", false, ""},
        {"Data/../Data/Foo.TGA", false, ""},
        {"/Data/Foo.TGA", false, ""},
        {"\\Data\\Foo.TGA", false, ""},
        {"C:\\Data\\Foo.TGA", false, ""},
        {"Data/Missing.tga", false, ""},
        {"Data", false, ""},  // a folder is not a file
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_pFs->Exists(c.szIn), c.bFound) << c.szIn;
        auto content = ReadAll(c.szIn);
        if (c.bFound) {
            ASSERT_NE(content, nullptr) << c.szIn;
            EXPECT_EQ(*content, c.content) << c.szIn;
        } else {
            EXPECT_EQ(content, nullptr) << c.szIn;
        }
    }
    EXPECT_EQ(m_pFs->GetFile(nullptr), nullptr);
    EXPECT_FALSE(m_pFs->Exists(nullptr));
}

TEST_P(FileSystemBackends, FileObjectReadsAndSeeksWithinBounds)
{
    IFileObject* pFile = m_pFs->GetFile("data\\foo.tga");
    ASSERT_NE(pFile, nullptr);
    EXPECT_STREQ(pFile->GetName(), "data\\foo.tga");
    char buf[32] = {};
    EXPECT_EQ(pFile->Read(buf, 4), 0) << "read before Open";
    EXPECT_FALSE(pFile->Open("wb"));
    ASSERT_TRUE(pFile->Open("rb"));
    EXPECT_EQ(pFile->GetLength(), 9);

    EXPECT_EQ(pFile->Read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "foo-");
    EXPECT_EQ(pFile->Read(buf, 32), 5) << "never past the end";
    EXPECT_EQ(std::string(buf, 5), "bytes");
    EXPECT_EQ(pFile->Read(buf, 32), 0);

    struct SSeekCase {
        int nOffset, nOrigin;
        bool bOk;
        char cNext;  // the byte read after the seek, 0 for none
    };
    const SSeekCase seeks[] = {
        {0, 0, true, 'f'}, {3, 1, true, 'b'},  {-1, 2, true, 's'}, {0, 2, true, 0},
        {-9, 2, true, 'f'}, {10, 0, false, 'o'}, {-1, 0, false, 'o'}, {1, 2, false, 'o'},
        {-10, 2, false, 'o'}, {0, 3, false, 'o'},
    };
    for (const auto& s : seeks) {
        // A refused seek leaves the position where it was: after the first byte.
        ASSERT_TRUE(pFile->Seek(1, 0));
        EXPECT_EQ(pFile->Seek(s.nOffset, s.nOrigin), s.bOk) << s.nOffset << "," << s.nOrigin;
        char c = 0;
        int nRead = pFile->Read(&c, 1);
        EXPECT_EQ(nRead, s.cNext ? 1 : 0) << s.nOffset << "," << s.nOrigin;
        EXPECT_EQ(c, s.cNext) << s.nOffset << "," << s.nOrigin;
    }
    pFile->Release();

    IFileObject* pEmpty = m_pFs->GetFile("empty.txt");
    ASSERT_NE(pEmpty, nullptr);
    ASSERT_TRUE(pEmpty->Open("rb"));
    EXPECT_EQ(pEmpty->GetLength(), 0);
    EXPECT_EQ(pEmpty->Read(buf, 8), 0);
    pEmpty->Release();
}

INSTANTIATE_TEST_SUITE_P(AllBackends, FileSystemBackends,
                         testing::Values(Backend::PackStored, Backend::PackDeflated, Backend::Folder),
                         [](const testing::TestParamInfo<Backend>& info) {
                             switch (info.param) {
                             case Backend::PackStored: return std::string("PackStored");
                             case Backend::PackDeflated: return std::string("PackDeflated");
                             default: return std::string("Folder");
                             }
                         });

TEST(FileSystem, MissingPackOrFolderIsNullWithALogLine)
{
    test::TempDir dir;
    test::CaptureLog log;
    std::string pack = (dir.Path() / "Nothing.pak").string();
    IFileSystem* pFs = reinterpret_cast<IFileSystem*>(1);
    EXPECT_EQ(kx::NewFileSystem(pack.c_str(), true, &log, &pFs), nullptr);
    EXPECT_EQ(pFs, nullptr);
    EXPECT_TRUE(log.HasError("Nothing.pak"));

    std::string notZip = dir.Write("Text.pak", "this is no zip archive at all");
    EXPECT_EQ(kx::NewFileSystem(notZip.c_str(), true, &log, &pFs), nullptr);
    EXPECT_TRUE(log.HasError("Text.pak"));

    std::string folder = (dir.Path() / "NoFolder").string();
    EXPECT_EQ(kx::NewFileSystem(folder.c_str(), false, &log, &pFs), nullptr);
    EXPECT_TRUE(log.HasError("NoFolder"));
    // Without a log nothing is written and nothing breaks.
    EXPECT_EQ(kx::NewFileSystem(pack.c_str(), true, nullptr, &pFs), nullptr);
}

TEST(PackFileSystem, DamagedMemberIsRefusedOnOpen)
{
    const std::string payload(200, 'x');
    std::string bytes = test::PackBytes({{"a.txt", payload}}, test::PackCompression::Store);
    size_t nAt = bytes.find(payload);
    ASSERT_NE(nAt, std::string::npos);
    bytes[nAt + 100] = 'y';  // the CRC no longer matches

    test::CaptureLog log;
    std::unique_ptr<kx::CPackFileSystem> pPack(kx::CPackFileSystem::OpenMemory(bytes.data(), bytes.size(), &log));
    ASSERT_NE(pPack, nullptr);
    IFileObject* pFile = pPack->GetFile("A.TXT");
    ASSERT_NE(pFile, nullptr);
    EXPECT_FALSE(pFile->Open("rb"));
    char c;
    EXPECT_EQ(pFile->Read(&c, 1), 0);
    pFile->Release();
    EXPECT_TRUE(log.HasError("A.TXT"));
}

TEST(PackFileSystem, TruncatedPackNeverReadsOutOfBounds)
{
    std::string bytes = test::PackBytes({{"one.txt", "first file"}, {"Two/two.bin", std::string(300, 'z')}});
    ASSERT_FALSE(bytes.empty());
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::unique_ptr<kx::CPackFileSystem> pPack(kx::CPackFileSystem::OpenMemory(bytes.data(), n, nullptr));
        if (!pPack)
            continue;
        for (int i = 0; i < pPack->GetMemberCount(); ++i) {
            IFileObject* pFile = pPack->GetFile(pPack->GetMemberName(i));
            ASSERT_NE(pFile, nullptr);
            if (pFile->Open("rb")) {
                std::string data(static_cast<size_t>(pFile->GetLength()), '\0');
                EXPECT_EQ(pFile->Read(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
            }
            pFile->Release();
        }
    }
}

TEST(PackFileSystem, MemberNamesLeavingThePackAreNotIndexed)
{
    test::CaptureLog log;
    std::string bytes = test::PackBytes({{"../evil.txt", "x"}, {"ok.txt", "y"}, {"OK.TXT", "second"}});
    std::unique_ptr<kx::CPackFileSystem> pPack(kx::CPackFileSystem::OpenMemory(bytes.data(), bytes.size(), &log));
    ASSERT_NE(pPack, nullptr);
    ASSERT_EQ(pPack->GetMemberCount(), 1);
    EXPECT_STREQ(pPack->GetMemberName(0), "ok.txt");
    EXPECT_FALSE(pPack->Exists("evil.txt"));
    EXPECT_TRUE(log.HasError("../evil.txt"));
    // Two members under one lookup name: the first one is served.
    IFileObject* pFile = pPack->GetFile("ok.txt");
    ASSERT_NE(pFile, nullptr);
    ASSERT_TRUE(pFile->Open("rb"));
    char c = 0;
    EXPECT_EQ(pFile->Read(&c, 1), 1);
    EXPECT_EQ(c, 'y');
    pFile->Release();
}

TEST(FolderFileSystem, LinksLeavingTheFolderAreNotFollowed)
{
    test::TempDir dir;
    test::WriteFolder(dir.Str(), {{"Outside/secret.txt", "secret"}, {"Root/Inside/real.txt", "real"}});
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_symlink(dir.Path() / "Outside/secret.txt", dir.Path() / "Root/leak.txt", ec);
    ASSERT_FALSE(ec);
    fs::create_directory_symlink(dir.Path() / "Outside", dir.Path() / "Root/OutDir", ec);
    ASSERT_FALSE(ec);
    fs::create_symlink(dir.Path() / "Root/Inside/real.txt", dir.Path() / "Root/alias.txt", ec);
    ASSERT_FALSE(ec);

    std::unique_ptr<kx::CFolderFileSystem> pFs(kx::CFolderFileSystem::Open((dir.Path() / "Root").c_str(), nullptr));
    ASSERT_NE(pFs, nullptr);
    EXPECT_FALSE(pFs->Exists("leak.txt"));
    EXPECT_EQ(pFs->GetFile("LEAK.TXT"), nullptr);
    EXPECT_FALSE(pFs->Exists("outdir/secret.txt"));
    EXPECT_TRUE(pFs->Exists("ALIAS.txt"));
    EXPECT_TRUE(pFs->Exists("inside\\REAL.TXT"));
}

}  // namespace
