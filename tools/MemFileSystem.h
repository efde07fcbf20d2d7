// A file system over files held in memory, for the tools, tests and benchmarks that read back
// what the writers make. It counts reads, so a caller can tell when a file was read again.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/FileSystem.h"

namespace tools {

class MemFileSystem : public IFileSystem {
public:
    MemFileSystem() = default;
    MemFileSystem(const MemFileSystem&) = delete;
    MemFileSystem& operator=(const MemFileSystem&) = delete;

    // Replaces a file of the same name. Names match exactly.
    void Add(const std::string& strName, std::vector<uint8_t> bytes);
    void Remove(const std::string& strName);

    // Each file object is released by its user; it keeps its own copy of the bytes.
    IFileObject* GetFile(const char* szPath) override;
    bool Exists(const char* szPath) override;

    // Read calls that returned bytes, over all files handed out.
    int GetReadCount() const { return m_nReads; }
    // File objects handed out and not yet released.
    int GetOpenCount() const { return m_nOpen; }

private:
    friend class MemFileObject;
    std::map<std::string, std::vector<uint8_t>> m_files;
    int m_nReads = 0;
    int m_nOpen = 0;
};

}  // namespace tools
