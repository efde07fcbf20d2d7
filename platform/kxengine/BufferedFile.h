// A read-only file object whose bytes are loaded whole on Open: pack members are inflated
// into memory anyway, and the game reads its files start to end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FileSystem.h"

namespace kx {

// Nothing a game file holds comes near this; a bigger size announced by a file is refused.
constexpr int64_t kMaxFileSize = 512ll * 1024 * 1024;

class CBufferedFile : public IFileObject {
public:
    explicit CBufferedFile(std::string strName, int64_t nAnnouncedLength);

    void Release() override;
    bool Open(const char* szMode) override;
    int GetLength() override;
    bool Seek(int nOffset, int nOrigin) override;
    int Read(void* pBuffer, int nSize) override;
    const char* GetName() override;

protected:
    virtual ~CBufferedFile() = default;
    // Fills the bytes; false (after logging why) when the file cannot be read whole.
    virtual bool Load(std::vector<uint8_t>& data) = 0;

private:
    std::string m_strName;
    int64_t m_nAnnouncedLength;
    std::vector<uint8_t> m_data;
    size_t m_nPos = 0;
    bool m_bOpen = false;
};

// Reads a whole file of a file system; false when it is missing or unreadable.
bool ReadWholeFile(IFileSystem* pFileSystem, const char* szPath, std::vector<uint8_t>& data);

}  // namespace kx
