/*
 * Serves files from memory through the IFileObject interface. GetFile hands out a separate object
 * with its own copy of the bytes, so a later Add or Remove doesn't disturb it. The caller must
 * Open the object before reading and end with Release. Objects report back to the file system's
 * counters, so it must outlive them.
 */
#include "tools/MemFileSystem.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace tools {

class MemFileObject final : public IFileObject {
public:
    MemFileObject(MemFileSystem& owner, std::string strName, std::vector<uint8_t> bytes)
        : m_owner(owner), m_strName(std::move(strName)), m_bytes(std::move(bytes))
    {
        // Counts objects handed out and not yet released, whether or not Open was called.
        ++m_owner.m_nOpen;
    }

    void Release() override
    {
        --m_owner.m_nOpen;
        delete this;
    }
    bool Open(const char* szMode) override
    {
        // Sizes above INT_MAX are refused because GetLength returns an int. Opening again rewinds
        // to the start, and a failed Open leaves the object closed.
        m_bOpen = szMode && std::strcmp(szMode, "rb") == 0 && m_bytes.size() <= INT_MAX;
        m_nPos = 0;
        return m_bOpen;
    }
    int GetLength() override { return m_bOpen ? static_cast<int>(m_bytes.size()) : 0; }
    bool Seek(int nOffset, int nOrigin) override
    {
        if (!m_bOpen)
            return false;
        // Origins are 0 for start, 1 for current position, 2 for end. In 10 bytes at position 4,
        // origin 1 with offset -3 goes to 1, while origin 2 with offset 1 gives 11 and is refused.
        int64_t nBase = nOrigin == 0 ? 0 : nOrigin == 1 ? static_cast<int64_t>(m_nPos)
                                                        : static_cast<int64_t>(m_bytes.size());
        const int64_t nTo = nBase + nOffset;
        // The end itself is a valid target, and a refused seek leaves the position unchanged.
        if (nOrigin < 0 || nOrigin > 2 || nTo < 0 || nTo > static_cast<int64_t>(m_bytes.size()))
            return false;
        m_nPos = static_cast<size_t>(nTo);
        return true;
    }
    int Read(void* pBuffer, int nSize) override
    {
        if (!m_bOpen || nSize <= 0 || !pBuffer)
            return 0;
        // Can't wrap, as Seek and Read keep m_nPos within the size. At position 8 of 10, asking
        // for 5 gives 2, then 0.
        const size_t n = std::min(static_cast<size_t>(nSize), m_bytes.size() - m_nPos);
        if (n > 0) {
            std::memcpy(pBuffer, m_bytes.data() + m_nPos, n);
            // Reads that deliver no bytes are not counted.
            ++m_owner.m_nReads;
        }
        m_nPos += n;
        return static_cast<int>(n);
    }
    const char* GetName() override { return m_strName.c_str(); }

private:
    // Private, so outside code has to go through Release, which keeps m_nOpen balanced.
    ~MemFileObject() = default;

    MemFileSystem& m_owner;
    std::string m_strName;
    std::vector<uint8_t> m_bytes;
    size_t m_nPos = 0;
    bool m_bOpen = false;
};

void MemFileSystem::Add(const std::string& strName, std::vector<uint8_t> bytes)
{
    // Adding an existing name replaces its bytes.
    m_files[strName] = std::move(bytes);
}

void MemFileSystem::Remove(const std::string& strName)
{
    m_files.erase(strName);
}

IFileObject* MemFileSystem::GetFile(const char* szPath)
{
    auto it = szPath ? m_files.find(szPath) : m_files.end();
    if (it == m_files.end())
        return nullptr;
    return new MemFileObject(*this, it->first, it->second);
}

bool MemFileSystem::Exists(const char* szPath)
{
    return szPath && m_files.count(szPath) != 0;
}

}  // namespace tools
