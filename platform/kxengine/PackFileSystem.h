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

private:
    struct SMember {
        std::string strName;
        uint64_t nZipIndex;
        int64_t nSize;
    };

    CPackFileSystem(struct zip* pZip, std::string strPath, ILog* pLog, std::vector<uint8_t> memory);
    bool BuildIndex();
    const SMember* Lookup(const char* szPath) const;

    struct zip* m_pZip;
    std::string m_strPath;
    ILog* m_pLog;
    // The archive's bytes when it was opened from memory (libzip reads them in place).
    std::vector<uint8_t> m_memory;
    std::vector<SMember> m_members;
    std::unordered_map<std::string, size_t> m_index;
};

}  // namespace kx
