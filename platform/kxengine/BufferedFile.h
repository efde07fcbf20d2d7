// A read-only file object whose bytes are loaded whole on Open: files on disk, and pack members
// that are deflated (they are inflated into memory anyway). Stored members are read in place.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileSystem.h"

namespace kx {

// Nothing a game file holds comes near this; a bigger size announced by a file is refused.
constexpr int64_t kMaxFileSize = 512ll * 1024 * 1024;

// Bytes that are read into at once: growing them leaves the new bytes as they are rather than
// zeroing what the read overwrites.
template <class T>
struct SNoInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = SNoInitAllocator<U>;
    };
    SNoInitAllocator() = default;
    template <class U>
    SNoInitAllocator(const SNoInitAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using FileBytes = std::vector<uint8_t, SNoInitAllocator<uint8_t>>;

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
    virtual bool Load(FileBytes& data) = 0;

private:
    std::string m_strName;
    int64_t m_nAnnouncedLength;
    FileBytes m_data;
    size_t m_nPos = 0;
    bool m_bOpen = false;
};

// Where a seek of nOffset from nOrigin (0 start, 1 nPos, 2 end) lands in a file of nLength
// bytes; false, with nPos untouched, for an unknown origin or a place outside the file.
bool SeekWithin(int64_t& nPos, int64_t nLength, int nOffset, int nOrigin);

// Reads a whole file of a file system; false when it is missing or unreadable.
bool ReadWholeFile(IFileSystem* pFileSystem, const char* szPath, std::vector<uint8_t>& data);

}  // namespace kx
