// Pack and folder file systems: the same names answer the same way from both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
    // Separators become single forward slashes, "." parts and a trailing slash drop out, and ASCII
    // letters go to lower case. In the GBK cases bytes D5 5C form one character, so only the
    // second 5C turns into a slash, and 81 41 keeps its 'A' while ".TXT" is lowered. A drive
    // letter is refused even behind "./", since dropping that prefix would bring it to the front.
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
        {"./a:/b.txt", nullptr},
        {".\\\\C:\\x", nullptr},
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
    // The lookup test takes the last entry by index 3, so the order matters. That entry starts
    // with a zero byte and therefore needs its length of 10 spelled out.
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
    // Writes the same sample files in the form the parameter names, then opens them through the
    // one factory, so that each test body runs unchanged against each backend.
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
        // A null result means not found; an empty file gives a string of length 0 instead, which
        // lets callers tell the two apart.
        IFileObject* pFile = m_pFs->GetFile(szPath);
        if (!pFile)
            return nullptr;
        auto out = std::make_unique<std::string>();
        EXPECT_TRUE(pFile->Open("rb")) << szPath;
        // The length is asked for only after Open, and the read has to deliver exactly that many
        // bytes, 0 for an empty file.
        out->resize(static_cast<size_t>(pFile->GetLength()));
        EXPECT_EQ(pFile->Read(out->data(), static_cast<int>(out->size())), static_cast<int>(out->size()));
        pFile->Release();
        return out;
    }

    // Declared first and so destroyed last: the file system goes before the log it was given and
    // before the directory it reads from.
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
        // Exists and GetFile have to agree on each name, whether it is found, missing or refused.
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
    // The name comes back as the caller spelled it, backslash included, not in its normalised
    // form.
    EXPECT_STREQ(pFile->GetName(), "data\\foo.tga");
    char buf[32] = {};
    EXPECT_EQ(pFile->Read(buf, 4), 0) << "read before Open";
    // A refused write mode leaves the object usable: the read open that follows must succeed.
    EXPECT_FALSE(pFile->Open("wb"));
    ASSERT_TRUE(pFile->Open("rb"));
    EXPECT_EQ(pFile->GetLength(), 9);

    EXPECT_EQ(pFile->Read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "foo-");
    // Four of the nine bytes are gone, so asking for 32 yields the remaining 5, and the next read
    // yields 0.
    EXPECT_EQ(pFile->Read(buf, 32), 5) << "never past the end";
    EXPECT_EQ(std::string(buf, 5), "bytes");
    EXPECT_EQ(pFile->Read(buf, 32), 0);

    struct SSeekCase {
        int nOffset, nOrigin;
        bool bOk;
        char cNext;  // the byte read after the seek, 0 for none
    };
    // Origins 0, 1 and 2 count from the start, the current position and the end. Each case begins
    // at position 1 of "foo-bytes": {3, 1} lands on 4, 'b', and {-1, 2} on 8, 's'. Position 9, the
    // very end, is allowed but leaves nothing to read; 10 and -1 are refused, as is origin 3, and
    // the next byte is then still the 'o' at position 1.
    const SSeekCase seeks[] = {
        {0, 0, true, 'f'}, {3, 1, true, 'b'},  {-1, 2, true, 's'}, {0, 2, true, 0},
        {-9, 2, true, 'f'}, {10, 0, false, 'o'}, {-1, 0, false, 'o'}, {1, 2, false, 'o'},
        {-10, 2, false, 'o'}, {0, 3, false, 'o'},
    };
    for (const auto& s : seeks) {
        // A refused seek leaves the position where it was: after the first byte.
        ASSERT_TRUE(pFile->Seek(1, 0));
        EXPECT_EQ(pFile->Seek(s.nOffset, s.nOrigin), s.bOk) << s.nOffset << "," << s.nOrigin;
        // Cleared for each case, so a read that delivers nothing leaves the 0 the table expects.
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
                             // These become part of the test names, which googletest limits to
                             // letters, digits and underscores.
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
    // Starts as a non-null dummy, so the null check below proves that a failed open clears the
    // caller's pointer.
    IFileSystem* pFs = reinterpret_cast<IFileSystem*>(1);
    EXPECT_EQ(kx::NewFileSystem(pack.c_str(), true, &log, &pFs), nullptr);
    EXPECT_EQ(pFs, nullptr);
    EXPECT_TRUE(log.HasError("Nothing.pak"));

    // The file exists here but is no archive; that is refused with a log line just as a missing
    // one is.
    std::string notZip = dir.Write("Text.pak", "this is no zip archive at all");
    EXPECT_EQ(kx::NewFileSystem(notZip.c_str(), true, &log, &pFs), nullptr);
    EXPECT_TRUE(log.HasError("Text.pak"));

    std::string folder = (dir.Path() / "NoFolder").string();
    EXPECT_EQ(kx::NewFileSystem(folder.c_str(), false, &log, &pFs), nullptr);
    EXPECT_TRUE(log.HasError("NoFolder"));
    // Without a log nothing is written and nothing breaks.
    EXPECT_EQ(kx::NewFileSystem(pack.c_str(), true, nullptr, &pFs), nullptr);
}

// Stored members in the layouts zip tools write when they cannot seek back to fill in a
// member's head (piped output: a data descriptor after the data) or when sizes may pass
// 4 GB (Zip64 fields and end records), laid out byte by byte as libzip's writer never does
// for small files.
struct SZipForm {
    const char* szName;
    bool bDescriptor;
    bool bZip64;
};

// The damage test picks forms 0, 1 and 2 by index, so new ones belong at the end.
const SZipForm kZipForms[] = {
    {"plain", false, false},
    {"data descriptor", true, false},
    {"Zip64", false, true},
    {"Zip64 with data descriptor", true, true},
};

// The CRC-32 zip uses, worked bit by bit from the low end. 0 - (crc & 1) is all ones when the
// lowest bit is set and 0 otherwise, so the polynomial is applied without a branch. Empty data
// gives 0.
uint32_t Crc32(const std::string& data)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Appends the low nBytes of v, lowest byte first, as zip stores its numbers: 0x04034B50 in 4 bytes
// comes out as 50 4B 03 04, the letters "PK" and then 3 and 4. Higher bytes are dropped, and
// nBytes must not exceed 8, the width of v.
void Put(std::string& out, uint64_t v, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

// Builds the archive in one pass over the files: local heads and data go to out, while the
// matching directory entries gather in central and are appended once all data is placed. The end
// records follow, with the Zip64 pair before the classic one. Members are stored uncompressed, so
// both size fields carry the same number.
std::string ZipBytes(const test::FileList& files, const SZipForm& form)
{
    const uint32_t kAll = 0xFFFFFFFF;  // "see the Zip64 field"
    const int nVersion = form.bZip64 ? 45 : 20;
    // Bit 3 of the flags announces a data descriptor after the member's data.
    const int nFlags = form.bDescriptor ? 8 : 0;
    const uint32_t dwTime = 0x5D8F7BF2;  // a DOS time and date
    std::string out, central;
    for (const auto& [name, data] : files) {
        // Taken before the local head is written, because the directory entry has to point at that
        // head.
        const uint64_t nOffset = out.size();
        const uint32_t crc = Crc32(data);
        Put(out, 0x04034B50, 4);
        Put(out, nVersion, 2);
        Put(out, nFlags, 2);
        Put(out, 0, 2);  // stored
        Put(out, dwTime, 4);
        // Writing to a pipe, zip leaves the CRC to the descriptor but fills in the sizes.
        Put(out, form.bDescriptor ? 0 : crc, 4);
        Put(out, form.bZip64 ? kAll : data.size(), 4);
        Put(out, form.bZip64 ? kAll : data.size(), 4);
        Put(out, name.size(), 2);
        // Length of the Zip64 extra field written below: 2 bytes of id, 2 of length and two 8-byte
        // sizes, 20 in all.
        Put(out, form.bZip64 ? 20 : 0, 2);
        out += name;
        if (form.bZip64) {
            Put(out, 1, 2);
            Put(out, 16, 2);
            Put(out, data.size(), 8);
            Put(out, data.size(), 8);
        }
        out += data;
        if (form.bDescriptor) {
            Put(out, 0x08074B50, 4);
            Put(out, crc, 4);
            // The descriptor's sizes widen to 8 bytes in the Zip64 form; a reader has to know
            // which form it is in to step over them.
            Put(out, data.size(), form.bZip64 ? 8 : 4);
            Put(out, data.size(), form.bZip64 ? 8 : 4);
        }
        Put(central, 0x02014B50, 4);
        // The high byte 3 marks the entry as made on Unix, which gives the file mode in the
        // attributes below its meaning.
        Put(central, 0x0300 | nVersion, 2);
        Put(central, nVersion, 2);
        Put(central, nFlags, 2);
        Put(central, 0, 2);
        Put(central, dwTime, 4);
        Put(central, crc, 4);
        Put(central, form.bZip64 ? kAll : data.size(), 4);
        Put(central, form.bZip64 ? kAll : data.size(), 4);
        Put(central, name.size(), 2);
        // The directory's extra field also carries the member's offset: 4 bytes of head and three
        // 8-byte values, 28 in all.
        Put(central, form.bZip64 ? 28 : 0, 2);
        Put(central, 0, 6);  // comment length, disk, internal attributes
        // Unix mode of a regular file, rw-r--r--, in the upper half of the external attributes.
        Put(central, 0100644u << 16, 4);
        Put(central, form.bZip64 ? kAll : nOffset, 4);
        central += name;
        if (form.bZip64) {
            Put(central, 1, 2);
            Put(central, 24, 2);
            Put(central, data.size(), 8);
            Put(central, data.size(), 8);
            Put(central, nOffset, 8);
        }
    }
    const uint64_t nCentralAt = out.size();
    out += central;
    const uint64_t nCount = files.size();
    if (form.bZip64) {
        // The locator further down has to give this position, so it is noted before the record is
        // appended.
        const uint64_t nEnd64At = out.size();
        Put(out, 0x06064B50, 4);
        // Size of the rest of this record, not counting the signature and this field: 2 + 2 + 8 +
        // 8 + 8 + 8 + 8 = 44.
        Put(out, 44, 8);
        Put(out, 45, 2);
        Put(out, 45, 2);
        Put(out, 0, 8);  // this disk, the central directory's disk
        Put(out, nCount, 8);
        Put(out, nCount, 8);
        Put(out, central.size(), 8);
        Put(out, nCentralAt, 8);
        // The Zip64 locator sits directly before the classic end record and leads from there back
        // to the Zip64 record.
        Put(out, 0x07064B50, 4);
        Put(out, 0, 4);
        Put(out, nEnd64At, 8);
        Put(out, 1, 4);
    }
    Put(out, 0x06054B50, 4);
    Put(out, 0, 4);
    // All ones in a count, size or offset sends the reader to the Zip64 record for the real value.
    Put(out, form.bZip64 ? 0xFFFF : nCount, 2);
    Put(out, form.bZip64 ? 0xFFFF : nCount, 2);
    Put(out, form.bZip64 ? kAll : central.size(), 4);
    Put(out, form.bZip64 ? kAll : nCentralAt, 4);
    Put(out, 0, 2);
    return out;
}

// Reads a member whole. bOpened is reported apart from the text, because an empty member and a
// refused one both give an empty string.
std::string ReadMemberText(IFileSystem* pFs, const char* szName, bool& bOpened)
{
    std::string text;
    IFileObject* pFile = pFs->GetFile(szName);
    bOpened = pFile && pFile->Open("rb");
    if (bOpened) {
        text.resize(static_cast<size_t>(pFile->GetLength()));
        // Cuts the text to what was really read, so a short read shows up as a difference; a
        // negative result counts as 0.
        text.resize(static_cast<size_t>(std::max(0, pFile->Read(text.data(), static_cast<int>(text.size())))));
    }
    if (pFile)
        pFile->Release();
    return text;
}

TEST(PackFileSystem, OpensTheFormsZipToolsWriteForLargeOrPipedInput)
{
    // One name inside a folder, one member longer than a few bytes and one empty, which has sizes
    // and CRC of 0.
    const test::FileList files = {{"Data/a.txt", "first member"}, {"b.bin", std::string(700, 'q')}, {"e.txt", ""}};
    test::TempDir dir;
    for (const SZipForm& form : kZipForms) {
        const std::string bytes = ZipBytes(files, form);
        const std::string path = dir.Write("Form.pak", bytes);
        // Both ways in, memory and file, have to accept the same bytes.
        for (bool bFromFile : {false, true}) {
            test::CaptureLog log;
            IFileSystem* pFs = nullptr;
            std::unique_ptr<kx::CEngineObject> pPack(
                bFromFile ? kx::NewFileSystem(path.c_str(), true, &log, &pFs)
                          : kx::CPackFileSystem::OpenMemory(bytes.data(), bytes.size(), &log));
            ASSERT_NE(pPack, nullptr) << form.szName << (log.errors.empty() ? "" : ": " + log.errors[0]);
            // OpenMemory has no out parameter, so the interface is taken from the object itself.
            if (!bFromFile)
                pFs = static_cast<kx::CPackFileSystem*>(pPack.get());
            for (const auto& [name, data] : files) {
                bool bOpened = false;
                EXPECT_EQ(ReadMemberText(pFs, name.c_str(), bOpened), data) << form.szName << ": " << name;
                EXPECT_TRUE(bOpened) << form.szName << ": " << name;
            }
            // The message is evaluated only when the check fails, that is, when there is an
            // errors[0] to print.
            EXPECT_TRUE(log.errors.empty()) << form.szName << ": " << log.errors[0];
        }
    }
}

// What a sprite reads: its head, then pieces further on, never one run to the end.
std::string ReadMemberPieces(IFileSystem* pFs, const char* szName, bool& bOpened)
{
    std::string text;
    IFileObject* pFile = pFs->GetFile(szName);
    bOpened = pFile && pFile->Open("rb");
    if (bOpened) {
        const int nLength = pFile->GetLength();
        // For a member of 354 bytes this reads 0 to 15, then 88 bytes from 177, then back to 16
        // for 32 more. The last byte is not reached, so a check made only at the end of a full
        // read would not run.
        const struct {
            int nAt, nLength;
        } pieces[] = {{0, 16}, {nLength / 2, nLength / 4}, {16, 32}};
        for (const auto& p : pieces) {
            std::string piece(static_cast<size_t>(p.nLength), '\0');
            // A refused seek contributes nothing, and a short read only what it delivered.
            piece.resize(pFile->Seek(p.nAt, 0) ? static_cast<size_t>(std::max(0, pFile->Read(piece.data(), p.nLength)))
                                               : 0);
            text += piece;
        }
    }
    if (pFile)
        pFile->Release();
    return text;
}

TEST(PackFileSystem, DamagedMemberIsRefusedOnOpenAndTheRestServed)
{
    // Member a.txt is damaged; b.txt stays readable, so the pack itself is not refused.
    std::string text;
    // Repetitive lines, 354 bytes together, long enough that byte 20 of the data exists in the
    // deflated form too.
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i * i) + "\n";
    const test::FileList files = {{"a.txt", text}, {"b.txt", "intact"}};
    // Changes one bit at byte 20 of the first member's data. The low bytes of the name length (at
    // 26) and extra length (at 28) suffice, as both are under 256. In the plain hand-built form
    // the data starts at 30 + 5 + 0 = 35, so byte 55 changes; with the 20-byte Zip64 field it is
    // byte 75. The archive is passed by value, so the original stays intact for other cases.
    auto flipBit = [&](std::string bytes) {
        // The data starts after the first local head: 30 bytes, the name and the extra field.
        const size_t nAt = 30 + (bytes[26] & 0xFF) + (bytes[28] & 0xFF);
        bytes[nAt + 20] ^= 0x08;
        return bytes;
    };
    // Both sizes in a.txt's central head.
    auto setSizes = [&](std::string bytes, uint32_t nStored, uint32_t nSize) {
        // The first directory entry is a.txt's because the files are written in list order. Its
        // stored size lies at offset 20 and its full size at 24.
        const size_t nAt = bytes.find(std::string("PK\1\2", 4));
        for (int i = 0; i < 4; ++i) {
            bytes[nAt + 20 + i] = static_cast<char>(nStored >> (8 * i));
            bytes[nAt + 24 + i] = static_cast<char>(nSize >> (8 * i));
        }
        return bytes;
    };
    auto lieAboutSize = [&](std::string bytes, int nBy) {
        // Both sizes move together, so they still agree with each other as a stored member's
        // should: 354 becomes 353 or 355, and only the data can give the lie away.
        const uint32_t n = static_cast<uint32_t>(text.size() + nBy);
        return setSizes(std::move(bytes), n, n);
    };
    // Where a.txt's bytes lie: its head's offset in the central directory, or the length of the
    // extra field in its local head, sent past the end of the pack.
    auto headPastEnd = [&](std::string bytes) {
        // Offset 42 of a directory entry holds the position of the member's local head.
        const size_t nAt = bytes.find(std::string("PK\1\2", 4)) + 42;
        for (int i = 0; i < 4; ++i)
            bytes[nAt + i] = static_cast<char>(0x7FFFFFF0u >> (8 * i));
        return bytes;
    };
    auto extraPastEnd = [&](std::string bytes) {
        // Makes the local head claim 65535 bytes of extra field, more than the whole pack holds,
        // so the data would start beyond its end.
        bytes[28] = bytes[29] = static_cast<char>(0xFF);
        return bytes;
    };
    // However a member is read, whole or in pieces as a sprite reads it, a damaged one is
    // refused on open with a line naming it, and nothing of it is served.
    struct SCase {
        const char* szName;
        std::string bytes;
    };
    const std::string stored = test::PackBytes(files, test::PackCompression::Store);
    // The cases fall into three groups: changed data under a true CRC, sizes that disagree with
    // the data or with each other, and positions outside the pack. In each of them the directory
    // stays readable, so the pack opens and the fault belongs to a.txt alone.
    const SCase cases[] = {
        {"stored, a bit changed", flipBit(stored)},
        {"deflated, a bit changed", flipBit(test::PackBytes(files, test::PackCompression::Deflate))},
        {"data descriptor, a bit changed", flipBit(ZipBytes(files, kZipForms[1]))},
        {"Zip64, a bit changed", flipBit(ZipBytes(files, kZipForms[2]))},
        {"size one short", lieAboutSize(ZipBytes(files, kZipForms[0]), -1)},
        {"size one long", lieAboutSize(ZipBytes(files, kZipForms[0]), 1)},
        {"stored, size one long", lieAboutSize(stored, 1)},
        {"stored, 0 bytes stored and 1 long", setSizes(stored, 0, 1)},
        {"stored, all its bytes stored and 1 long", setSizes(stored, static_cast<uint32_t>(text.size()), 1)},
        {"stored, local head past the end", headPastEnd(stored)},
        {"stored, extra field past the end", extraPastEnd(stored)},
    };
    test::TempDir dir;
    for (const SCase& c : cases) {
        const std::string path = dir.Write("Damaged.pak", c.bytes);
        // From memory, and from the file.
        for (bool bFromFile : {false, true}) {
            for (bool bInPieces : {false, true}) {
                const std::string strCase = std::string(c.szName) + (bFromFile ? ", from the file" : ", from memory")
                                            + (bInPieces ? ", in pieces" : ", whole");
                test::CaptureLog log;
                IFileSystem* pFs = nullptr;
                std::unique_ptr<kx::CEngineObject> pPack(
                    bFromFile ? kx::NewFileSystem(path.c_str(), true, &log, &pFs)
                              : kx::CPackFileSystem::OpenMemory(c.bytes.data(), c.bytes.size(), &log));
                ASSERT_NE(pPack, nullptr) << strCase;
                if (!bFromFile)
                    pFs = static_cast<kx::CPackFileSystem*>(pPack.get());
                // Starts as true, so the check below holds only if the open was really tried and
                // refused.
                bool bOpened = true;
                EXPECT_EQ(bInPieces ? ReadMemberPieces(pFs, "A.TXT", bOpened) : ReadMemberText(pFs, "A.TXT", bOpened),
                          "")
                    << strCase;
                EXPECT_FALSE(bOpened) << strCase;
                // The line has to name the member as the caller asked for it, here in capitals.
                EXPECT_TRUE(log.HasError("A.TXT")) << strCase;
                // Read from the same pack after the refusal: one bad member must not spoil its
                // neighbour.
                EXPECT_EQ(ReadMemberText(pFs, "b.txt", bOpened), "intact") << strCase;
                EXPECT_TRUE(bOpened) << strCase;
            }
        }
    }
}

// Sprites read a stored member in pieces, in any order, long after opening it; its CRC is
// checked once, on its first open, however long it is.
TEST(PackFileSystem, StoredMemberIsCheckedOnFirstOpenThenReadInPieces)
{
    std::string big(300000, '\0');
    // Varying bytes rather than a constant fill, so that a piece read from the wrong place differs
    // from the one expected.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    const std::string intact = test::PackBytes({{"big.bin", big}, {"b.txt", "next"}}, test::PackCompression::Store);
    std::string damaged = intact;
    damaged[30 + 7 + 200000] ^= 0x01;  // after the local head and its 7-letter name
    test::TempDir dir;
    struct SPiece {
        int nAt, nLength;
    };
    // Out of order and overlapping, with one piece ending exactly at the last byte. The damaged
    // byte at 200000 lies only in the final piece, so a check limited to the bytes being read
    // would let the earlier ones through.
    const SPiece pieces[] = {{250000, 40000}, {0, 16}, {299990, 10}, {70000, 100000}, {16, 100}, {0, 300000}};
    for (bool bDamaged : {false, true}) {
        const std::string path = dir.Write("Big.pak", bDamaged ? damaged : intact);
        test::CaptureLog log;
        IFileSystem* pFs = nullptr;
        std::unique_ptr<kx::CEngineObject> pPack(kx::NewFileSystem(path.c_str(), true, &log, &pFs));
        ASSERT_NE(pPack, nullptr);
        // A second file object of the member, and a second open of each, get the first answer.
        for (int nObject = 0; nObject < 2; ++nObject) {
            IFileObject* pFile = pFs->GetFile("big.bin");
            ASSERT_NE(pFile, nullptr);
            for (int nOpen = 0; nOpen < 2; ++nOpen) {
                // The second open of the same object must answer as the first did, for the damaged
                // member too.
                ASSERT_EQ(pFile->Open("rb"), !bDamaged);
                std::string got(big.size(), '\0');
                for (const SPiece& p : pieces) {
                    EXPECT_EQ(pFile->Seek(p.nAt, 0), !bDamaged);
                    const int nRead = pFile->Read(got.data(), p.nLength);
                    // After a refused open a read gives 0 bytes, and the comparison below then
                    // covers an empty range and holds.
                    ASSERT_EQ(nRead, bDamaged ? 0 : p.nLength) << p.nAt;
                    EXPECT_EQ(got.compare(0, nRead, big, p.nAt, nRead), 0) << p.nAt;
                }
            }
            pFile->Release();
        }
        // One line for four opens: the refusal is remembered and not logged again.
        ASSERT_EQ(log.errors.size(), bDamaged ? 1u : 0u);
        if (bDamaged) {
            EXPECT_TRUE(log.HasError("big.bin is damaged")) << log.errors[0];
        }
    }
}

// The check on first open keeps only the last member's bytes for a whole read after it: members
// opened together, or reopened after another was checked, still read whole as their own, the
// one past what the check keeps included.
TEST(PackFileSystem, StoredMembersOpenedTogetherEachReadWholeAsTheirOwn)
{
    // The seed shifts the pattern, so a.bin and b.bin have the same size but different bytes, and
    // mixing them up would show.
    auto bytes = [](size_t nSize, int nSeed) {
        std::string s(nSize, '\0');
        for (size_t i = 0; i < nSize; ++i)
            s[i] = static_cast<char>((i * 31 + static_cast<size_t>(nSeed) * 977) >> 2);
        return s;
    };
    const test::FileList files = {{"a.bin", bytes(5000, 1)},
                                  {"b.bin", bytes(5000, 2)},
                                  {"huge.bin", bytes(4 * 1024 * 1024 + 3, 3)}};
    test::TempDir dir;
    const std::string path = dir.Write("Many.pak", test::PackBytes(files, test::PackCompression::Store));
    test::CaptureLog log;
    IFileSystem* pFs = nullptr;
    std::unique_ptr<kx::CEngineObject> pPack(kx::NewFileSystem(path.c_str(), true, &log, &pFs));
    ASSERT_NE(pPack, nullptr);
    // Opens and whole reads interleaved: a read right after its member's check, one after another
    // member of the same size was checked, one of a member too long to keep, and second objects
    // of members checked long before.
    struct SStep {
        bool bOpen;
        size_t nFile;  // opening: the member; reading: the object, in opening order
    };
    // Objects are numbered as they are opened: 0 and 1 are a.bin, 2 is b.bin, 3 is huge.bin and 4
    // is b.bin again. The read of object 1 comes after b.bin was opened, and that of object 3
    // after object 4 was opened.
    const SStep steps[] = {{true, 0}, {false, 0}, {true, 0}, {true, 1}, {false, 1},
                           {false, 2}, {true, 2}, {true, 1}, {false, 3}, {false, 4}};
    std::vector<IFileObject*> objects;
    // Runs parallel to objects and tells which member each one was opened on.
    std::vector<size_t> members;
    for (const SStep& step : steps) {
        if (step.bOpen) {
            IFileObject* pFile = pFs->GetFile(files[step.nFile].first.c_str());
            ASSERT_NE(pFile, nullptr);
            ASSERT_TRUE(pFile->Open("rb"));
            objects.push_back(pFile);
            members.push_back(step.nFile);
            continue;
        }
        IFileObject* pFile = objects[step.nFile];
        const std::string& want = files[members[step.nFile]].second;
        std::string got(static_cast<size_t>(pFile->GetLength()), '\0');
        ASSERT_EQ(pFile->Read(got.data(), static_cast<int>(got.size())), static_cast<int>(want.size()));
        // Compared as a plain condition, so a mismatch names the object and member instead of
        // printing megabytes of data.
        EXPECT_TRUE(got == want) << "object " << step.nFile << ", " << files[members[step.nFile]].first;
    }
    // Released only after the last step, so that all the objects are open at the same time.
    for (IFileObject* pFile : objects)
        pFile->Release();
    EXPECT_TRUE(log.errors.empty());
}

TEST(PackFileSystem, TruncatedPackNeverReadsOutOfBounds)
{
    std::string bytes = test::PackBytes({{"one.txt", "first file"}, {"Two/two.bin", std::string(300, 'z')}});
    ASSERT_FALSE(bytes.empty());
    // Tries each shorter length, from nothing at all up to one byte missing.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::unique_ptr<kx::CPackFileSystem> pPack(kx::CPackFileSystem::OpenMemory(bytes.data(), n, nullptr));
        // Refusing a cut pack outright is a valid answer; only a pack that opens has to keep its
        // promises below.
        if (!pPack)
            continue;
        for (int i = 0; i < pPack->GetMemberCount(); ++i) {
            IFileObject* pFile = pPack->GetFile(pPack->GetMemberName(i));
            ASSERT_NE(pFile, nullptr);
            // A member may be refused on open, but one that opens has to deliver its full length.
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
    // Of the four names, the first climbs out, the second hides a drive letter behind "./", and
    // the last equals the third once lower-cased, which leaves one entry.
    std::string bytes =
        test::PackBytes({{"../evil.txt", "x"}, {"./a:/b.txt", "z"}, {"ok.txt", "y"}, {"OK.TXT", "second"}});
    std::unique_ptr<kx::CPackFileSystem> pPack(kx::CPackFileSystem::OpenMemory(bytes.data(), bytes.size(), &log));
    ASSERT_NE(pPack, nullptr);
    // Every name listed is one a lookup finds.
    ASSERT_EQ(pPack->GetMemberCount(), 1);
    EXPECT_STREQ(pPack->GetMemberName(0), "ok.txt");
    // The refused member is not indexed under what remains of its name once "../" is cut off
    // either.
    EXPECT_FALSE(pPack->Exists("evil.txt"));
    EXPECT_TRUE(log.HasError("../evil.txt"));
    EXPECT_TRUE(log.HasError("./a:/b.txt"));
    // Two members under one lookup name: the first one is served.
    IFileObject* pFile = pPack->GetFile("ok.txt");
    ASSERT_NE(pFile, nullptr);
    ASSERT_TRUE(pFile->Open("rb"));
    char c = 0;
    EXPECT_EQ(pFile->Read(&c, 1), 1);
    // 'y' is the content of ok.txt; the later OK.TXT would have given 's'.
    EXPECT_EQ(c, 'y');
    pFile->Release();
}

TEST(FolderFileSystem, LinksLeavingTheFolderAreNotFollowed)
{
    test::TempDir dir;
    // Outside lies next to Root, not under it, and both must exist before links can be placed in
    // Root.
    test::WriteFolder(dir.Str(), {{"Outside/secret.txt", "secret"}, {"Root/Inside/real.txt", "real"}});
    namespace fs = std::filesystem;
    // With an error code the calls report failure instead of throwing, and the test stops where a
    // link cannot be made.
    std::error_code ec;
    fs::create_symlink(dir.Path() / "Outside/secret.txt", dir.Path() / "Root/leak.txt", ec);
    ASSERT_FALSE(ec);
    fs::create_directory_symlink(dir.Path() / "Outside", dir.Path() / "Root/OutDir", ec);
    ASSERT_FALSE(ec);
    fs::create_symlink(dir.Path() / "Root/Inside/real.txt", dir.Path() / "Root/alias.txt", ec);
    ASSERT_FALSE(ec);

    // Only Root is opened, so whatever resolves into Outside counts as leaving the folder.
    std::unique_ptr<kx::CFolderFileSystem> pFs(kx::CFolderFileSystem::Open((dir.Path() / "Root").c_str(), nullptr));
    ASSERT_NE(pFs, nullptr);
    EXPECT_FALSE(pFs->Exists("leak.txt"));
    EXPECT_EQ(pFs->GetFile("LEAK.TXT"), nullptr);
    // The file is reached through a linked directory here, so checking the last part of the path
    // alone would miss it.
    EXPECT_FALSE(pFs->Exists("outdir/secret.txt"));
    // A link whose target stays inside Root is followed, and its name matches in either case as a
    // plain file's does.
    EXPECT_TRUE(pFs->Exists("ALIAS.txt"));
    EXPECT_TRUE(pFs->Exists("inside\\REAL.TXT"));
}

}  // namespace
