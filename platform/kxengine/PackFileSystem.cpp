#include "platform/kxengine/PackFileSystem.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kxengine/BufferedFile.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/FileName.h"
#include "platform/kxengine/FolderFileSystem.h"
#include "platform/win/WinPlatform.h"

namespace kx {

namespace {

// Not ZIP_CHECKCONS: it holds every local head to its central entry and refuses the whole
// pack on a difference that zip tools write as a matter of course (piped output leaves the
// CRC to a data descriptor; Zip64 fields). What matters, each member's size and CRC, is
// checked when the member is read.
constexpr int kOpenFlags = ZIP_RDONLY;
// What a member's announced size may claim before its bytes arrive: more than any sprite.
constexpr int64_t kFirstReserve = 16ll * 1024 * 1024;
// The check of a stored member reads it in chunks of this size; a member up to kKeepChecked
// long is kept whole for its first whole read, a longer one through one chunk's buffer.
constexpr int64_t kCheckChunk = 64 * 1024;
constexpr int64_t kKeepChecked = 4ll * 1024 * 1024;

class CPackFile final : public CBufferedFile {
public:
    CPackFile(CPackFileSystem* pPack, std::string strName, uint64_t nZipIndex, int64_t nSize)
        : CBufferedFile(std::move(strName), nSize), m_pPack(pPack), m_nZipIndex(nZipIndex), m_nSize(nSize)
    {
    }

protected:
    bool Load(FileBytes& data) override
    {
        return m_pPack->ReadMember(m_nZipIndex, m_nSize, GetName(), data);
    }

private:
    CPackFileSystem* m_pPack;
    uint64_t m_nZipIndex;
    int64_t m_nSize;
};

// A stored member is read where it lies in the pack, only as far as it is asked for: a sprite
// reads its head and then just the frames it draws, and a whole-file reader gets its copy
// straight into its own buffer. Reads out of order never let libzip see a whole run, so the
// pack checks the member's CRC in one pass of its own the first time it is opened; a whole
// read right after takes its bytes from that pass rather than from a second one.
class CStoredPackFile final : public IFileObject {
public:
    CStoredPackFile(CPackFileSystem* pPack, std::string strName, size_t nMember, uint64_t nZipIndex, int64_t nSize)
        : m_pPack(pPack), m_strName(std::move(strName)), m_nMember(nMember), m_nZipIndex(nZipIndex), m_nSize(nSize)
    {
    }

    void Release() override { delete this; }

    bool Open(const char* szMode) override
    {
        if (!szMode || (std::strcmp(szMode, "rb") != 0 && std::strcmp(szMode, "r") != 0))
            return false;
        // Refused here, before a reader sets aside the length the member announces.
        if (!m_bOpen && !m_bDamaged) {
            if (m_pPack->CheckStored(m_nMember, m_strName.c_str()))
                m_bOpen = true;
            else
                m_bDamaged = true;
        }
        m_nPos = 0;
        return m_bOpen && !m_bDamaged;
    }

    int GetLength() override { return static_cast<int>(m_nSize); }

    bool Seek(int nOffset, int nOrigin) override { return m_bOpen && SeekWithin(m_nPos, m_nSize, nOffset, nOrigin); }

    int Read(void* pBuffer, int nSize) override
    {
        if (!m_bOpen || m_bDamaged || !pBuffer || nSize <= 0)
            return 0;
        const int64_t nCount = std::min<int64_t>(nSize, m_nSize - m_nPos);
        if (nCount <= 0)
            return 0;
        if (!m_pFile && m_nPos == 0 && nCount == m_nSize && m_pPack->TakeChecked(m_nMember, pBuffer, nCount)) {
            m_nPos = nCount;
            return static_cast<int>(nCount);
        }
        if (!m_pFile) {
            m_pFile = m_pPack->OpenMember(m_nZipIndex, m_strName.c_str());
            m_nStreamPos = 0;
            if (!m_pFile) {
                // Its open logged why.
                m_bDamaged = true;
                return 0;
            }
        }
        if (m_nStreamPos != m_nPos && zip_fseek(m_pFile, m_nPos, SEEK_SET) != 0)
            return Fail(m_nPos);
        int64_t nDone = 0;
        while (nDone < nCount) {
            const zip_int64_t nRead =
                zip_fread(m_pFile, static_cast<uint8_t*>(pBuffer) + nDone, static_cast<zip_uint64_t>(nCount - nDone));
            if (nRead <= 0)
                return Fail(m_nPos + nDone);
            nDone += nRead;
        }
        m_nPos += nDone;
        m_nStreamPos = m_nPos;
        return static_cast<int>(nDone);
    }

    const char* GetName() override { return m_strName.c_str(); }

private:
    ~CStoredPackFile() { Close(); }

    void Close()
    {
        if (m_pFile)
            zip_fclose(m_pFile);
        m_pFile = nullptr;
    }

    // Logs once and serves nothing more: what was read may not be what the pack holds.
    int Fail(int64_t nDone)
    {
        Close();
        if (!m_bDamaged)
            m_pPack->LogDamaged(m_strName.c_str(), nDone, m_nSize);
        m_bDamaged = true;
        return 0;
    }

    CPackFileSystem* m_pPack;
    std::string m_strName;
    size_t m_nMember;
    uint64_t m_nZipIndex;
    int64_t m_nSize;
    zip_file_t* m_pFile = nullptr;
    int64_t m_nPos = 0;
    // Where libzip's reading stands in the member.
    int64_t m_nStreamPos = 0;
    bool m_bOpen = false;
    bool m_bDamaged = false;
};

}  // namespace

CPackFileSystem::CPackFileSystem(zip_t* pZip, std::string strPath, ILog* pLog, std::vector<uint8_t> memory)
    : m_pZip(pZip), m_strPath(std::move(strPath)), m_pLog(pLog), m_memory(std::move(memory))
{
}

CPackFileSystem::~CPackFileSystem()
{
    // Read-only: nothing to write back.
    zip_discard(m_pZip);
}

CPackFileSystem* CPackFileSystem::Open(const char* szPath, ILog* pLog)
{
    if (!szPath)
        return nullptr;
    int nError = 0;
    zip_t* pZip = zip_open(Platform::NativePath(szPath).c_str(), kOpenFlags, &nError);
    if (!pZip) {
        zip_error_t error;
        zip_error_init_with_code(&error, nError);
        if (pLog)
            pLog->WriteError("Cannot open pack %s: %s", szPath, zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    auto* pPack = new CPackFileSystem(pZip, szPath, pLog, {});
    if (!pPack->BuildIndex()) {
        delete pPack;
        return nullptr;
    }
    return pPack;
}

CPackFileSystem* CPackFileSystem::OpenMemory(const void* pData, size_t nSize, ILog* pLog)
{
    std::vector<uint8_t> memory(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + nSize);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* pSource = zip_source_buffer_create(memory.data(), memory.size(), 0, &error);
    zip_t* pZip = pSource ? zip_open_from_source(pSource, kOpenFlags, &error) : nullptr;
    if (!pZip) {
        if (pLog)
            pLog->WriteError("Cannot open pack %s: %s", "(memory)", zip_error_strerror(&error));
        if (pSource)
            zip_source_free(pSource);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    // Moving the vector keeps its buffer where libzip reads it.
    auto* pPack = new CPackFileSystem(pZip, "(memory)", pLog, std::move(memory));
    if (!pPack->BuildIndex()) {
        delete pPack;
        return nullptr;
    }
    return pPack;
}

bool CPackFileSystem::BuildIndex()
{
    zip_int64_t nEntries = zip_get_num_entries(m_pZip, 0);
    if (nEntries < 0) {
        if (m_pLog)
            m_pLog->WriteError("Cannot read the members of pack %s", m_strPath.c_str());
        return false;
    }
    std::string strName;
    for (zip_int64_t i = 0; i < nEntries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Raw names: ours are GBK, which libzip would otherwise read as CP437.
        if (zip_stat_index(m_pZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0
            || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE) || !st.name) {
            if (m_pLog)
                m_pLog->WriteError("Pack %s: member %d unreadable", m_strPath.c_str(), static_cast<int>(i));
            continue;
        }
        std::string_view raw(st.name);
        if (!raw.empty() && (raw.back() == '/' || raw.back() == '\\'))
            continue;  // a folder entry
        if (!NormaliseFileName(raw, strName)) {
            if (m_pLog)
                m_pLog->WriteError("Pack %s: member name %s refused", m_strPath.c_str(), st.name);
            continue;
        }
        if (st.size > static_cast<zip_uint64_t>(kMaxFileSize)) {
            if (m_pLog)
                m_pLog->WriteError("Pack %s: member %s is too large", m_strPath.c_str(), st.name);
            continue;
        }
        // Two members under one lookup name: the first one wins.
        if (m_index.count(strName))
            continue;
        m_index.emplace(strName, m_members.size());
        // Stored members are read in place, but only when the pack holds as many bytes of theirs
        // as their size; any other member is read whole, which refuses sizes that differ.
        const bool bStored = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE
                             && (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method == ZIP_EM_NONE)
                             && (st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size == st.size;
        m_members.push_back({strName, static_cast<uint64_t>(i), static_cast<int64_t>(st.size), bStored});
    }
    return true;
}

const char* CPackFileSystem::GetMemberName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetMemberCount())
        return nullptr;
    return m_members[static_cast<size_t>(nIndex)].strName.c_str();
}

const CPackFileSystem::SMember* CPackFileSystem::Lookup(const char* szPath) const
{
    std::string strName;
    if (!szPath || !NormaliseFileName(szPath, strName))
        return nullptr;
    auto it = m_index.find(strName);
    return it == m_index.end() ? nullptr : &m_members[it->second];
}

IFileObject* CPackFileSystem::GetFile(const char* szPath)
{
    const SMember* pMember = Lookup(szPath);
    if (!pMember)
        return nullptr;
    if (pMember->bStored)
        return new CStoredPackFile(this, szPath, static_cast<size_t>(pMember - m_members.data()), pMember->nZipIndex,
                                   pMember->nSize);
    return new CPackFile(this, szPath, pMember->nZipIndex, pMember->nSize);
}

bool CPackFileSystem::Exists(const char* szPath)
{
    return Lookup(szPath) != nullptr;
}

zip_file_t* CPackFileSystem::OpenMember(uint64_t nZipIndex, const char* szName)
{
    zip_file_t* pFile = zip_fopen_index(m_pZip, nZipIndex, 0);
    if (!pFile && m_pLog)
        m_pLog->WriteError("Pack %s: cannot open %s: %s", m_strPath.c_str(), szName, zip_strerror(m_pZip));
    return pFile;
}

bool CPackFileSystem::CheckStored(size_t nMember, const char* szName)
{
    SMember& member = m_members[nMember];
    if (member.check == ECheck::Unchecked)
        member.check = ReadsIntact(nMember, szName) ? ECheck::Intact : ECheck::Damaged;
    return member.check == ECheck::Intact;
}

bool CPackFileSystem::TakeChecked(size_t nMember, void* pBuffer, int64_t nSize)
{
    if (nMember != m_nCheckedMember || static_cast<int64_t>(m_checked.size()) != nSize)
        return false;
    std::memcpy(pBuffer, m_checked.data(), static_cast<size_t>(nSize));
    return true;
}

bool CPackFileSystem::ReadsIntact(size_t nMember, const char* szName)
{
    const SMember& member = m_members[nMember];
    const int64_t nSize = member.nSize;
    m_nCheckedMember = SIZE_MAX;
    zip_file_t* pFile = OpenMember(member.nZipIndex, szName);
    if (!pFile)
        return false;
    // From the first byte to the end in one run, where libzip compares the CRC and the size.
    // The buffer grows with what arrives, one chunk past the size to meet the end.
    const bool bKeep = nSize <= kKeepChecked;
    m_checked.clear();
    int64_t nDone = 0;
    zip_int64_t nRead;
    do {
        const size_t nAt = bKeep ? static_cast<size_t>(nDone) : 0;
        const size_t nChunk = static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(nSize - nDone, 0), kCheckChunk)) + 1;
        m_checked.resize(nAt + nChunk);
        nRead = zip_fread(pFile, m_checked.data() + nAt, nChunk);
        if (nRead > 0)
            nDone += nRead;
    } while (nRead > 0 && nDone <= nSize);
    zip_fclose(pFile);
    const bool bIntact = nRead == 0 && nDone == nSize;
    m_checked.resize(bIntact && bKeep ? static_cast<size_t>(nSize) : 0);
    if (bIntact && bKeep)
        m_nCheckedMember = nMember;
    if (!bIntact)
        LogDamaged(szName, nDone, nSize);
    return bIntact;
}

void CPackFileSystem::LogDamaged(const char* szName, int64_t nDone, int64_t nSize)
{
    if (m_pLog)
        m_pLog->WriteError("Pack %s: %s is damaged (%lld of %lld bytes)", m_strPath.c_str(), szName,
                           static_cast<long long>(nDone), static_cast<long long>(nSize));
}

bool CPackFileSystem::ReadMember(uint64_t nZipIndex, int64_t nSize, const char* szName, FileBytes& data)
{
    zip_file_t* pFile = OpenMember(nZipIndex, szName);
    if (!pFile)
        return false;
    // Grow with what really arrives: a damaged head may announce far more than the member holds,
    // so only a first chunk's worth is set aside before the bytes come.
    data.clear();
    if (nSize > 0)
        data.reserve(static_cast<size_t>(nSize < kFirstReserve ? nSize : kFirstReserve));
    int64_t nDone = 0;
    bool bOk = true;
    while (nDone < nSize) {
        int64_t nChunk = nSize - nDone < 65536 ? nSize - nDone : 65536;
        data.resize(static_cast<size_t>(nDone + nChunk));
        zip_int64_t nRead = zip_fread(pFile, data.data() + nDone, static_cast<zip_uint64_t>(nChunk));
        if (nRead <= 0) {
            bOk = false;
            break;
        }
        nDone += nRead;
    }
    data.resize(static_cast<size_t>(nDone));
    // One more read reaches the end, where libzip checks the CRC; nothing may follow.
    uint8_t extra;
    if (bOk && zip_fread(pFile, &extra, 1) != 0)
        bOk = false;
    if (!bOk)
        LogDamaged(szName, nDone, nSize);
    zip_fclose(pFile);
    if (!bOk)
        data.clear();
    return bOk;
}

CEngineObject* NewFileSystem(const char* szPath, bool bPacked, ILog* pLog, IFileSystem** ppOut)
{
    if (ppOut)
        *ppOut = nullptr;
    if (bPacked) {
        CPackFileSystem* pPack = CPackFileSystem::Open(szPath, pLog);
        if (pPack && ppOut)
            *ppOut = pPack;
        return pPack;
    }
    CFolderFileSystem* pFolder = CFolderFileSystem::Open(szPath, pLog);
    if (pFolder && ppOut)
        *ppOut = pFolder;
    return pFolder;
}

}  // namespace kx
