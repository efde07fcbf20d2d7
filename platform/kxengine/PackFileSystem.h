// A pack file (.pak): a zip archive read through libzip, its member names indexed at open.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "platform/kxengine/BufferedFile.h"
#include "platform/kxengine/EngineObject.h"

struct zip;
struct zip_file;

namespace kx {

class CPackFileSystem : public CEngineObject, public IFileSystem {
public:
    // Null (with a log line naming the pack) when it is not a readable zip archive.
    static CPackFileSystem* Open(const char* szPath, ILog* pLog);
    // The same from bytes in memory; the bytes are copied.
    static CPackFileSystem* OpenMemory(const void* pData, size_t nSize, ILog* pLog);
    ~CPackFileSystem() override;
    CPackFileSystem(const CPackFileSystem&) = delete;
    CPackFileSystem& operator=(const CPackFileSystem&) = delete;

    // File objects read through the pack: release them before the pack.
    IFileObject* GetFile(const char* szPath) override;
    bool Exists(const char* szPath) override;

    // The indexed members, in archive order, by their lookup names.
    int GetMemberCount() const { return static_cast<int>(m_members.size()); }
    const char* GetMemberName(int nIndex) const;

    // Reads member nIndex of the archive whole; false (logged) when it is damaged.
    bool ReadMember(uint64_t nZipIndex, int64_t nSize, const char* szName, FileBytes& data);
    // The member's bytes to read, or null after a log line.
    struct zip_file* OpenMember(uint64_t nZipIndex, const char* szName);
    // Whether stored member nMember (of the index) is intact: checked on the first call, with a
    // line when it is not; later calls give the same answer.
    bool CheckStored(size_t nMember, const char* szName);
    // Copies stored member nMember whole into pBuffer when the check pass still holds its bytes
    // (the member checked last); false when it must be read from the pack.
    bool TakeChecked(size_t nMember, void* pBuffer, int64_t nSize);
    void LogDamaged(const char* szName, int64_t nDone, int64_t nSize);

private:
    enum class ECheck : uint8_t { Unchecked, Intact, Damaged };
    struct SMember {
        std::string strName;
        uint64_t nZipIndex;
        int64_t nSize;
        bool bStored;
        ECheck check = ECheck::Unchecked;
    };

    CPackFileSystem(struct zip* pZip, std::string strPath, ILog* pLog, std::vector<uint8_t> memory);
    bool BuildIndex();
    const SMember* Lookup(const char* szPath) const;
    bool ReadsIntact(size_t nMember, const char* szName);

    struct zip* m_pZip;
    std::string m_strPath;
    ILog* m_pLog;
    // The archive's bytes when it was opened from memory (libzip reads them in place).
    std::vector<uint8_t> m_memory;
    std::vector<SMember> m_members;
    std::unordered_map<std::string, size_t> m_index;
    // The bytes of the stored member checked last, for its first whole read: the check's one
    // pass through libzip (and its CRC) then also serves the copy. Kept across members, so a
    // load does not fault in fresh pages for each.
    std::vector<uint8_t> m_checked;
    size_t m_nCheckedMember = SIZE_MAX;
};

}  // namespace kx
