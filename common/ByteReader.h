// Little-endian reads over a byte span, each checked against its end, and the matching writes:
// the file layouts of the game read and write through these, never by casting.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

using ByteSpan = std::span<const uint8_t>;

// Reads in order from a position. A read that would pass the end reads nothing: it gives 0 (or
// an empty span), moves to the end and marks the reader failed, so a reader can ask Has before
// each field or read a whole record and ask Failed once.
class CByteReader {
public:
    explicit CByteReader(ByteSpan data, size_t nOffset = 0) : m_data(data), m_nPos(nOffset) {}

    bool Has(size_t nBytes) const { return m_nPos <= m_data.size() && nBytes <= m_data.size() - m_nPos; }
    size_t Pos() const { return m_nPos; }
    size_t Size() const { return m_data.size(); }
    // Bytes from the position to the end (0 when the position lies past it).
    size_t Left() const { return m_nPos <= m_data.size() ? m_data.size() - m_nPos : 0; }
    bool Failed() const { return m_bFailed; }
    void ToEnd() { m_nPos = m_data.size(); }
    // False, and the reader failed, when the position would lie past the end.
    bool Seek(size_t nPos)
    {
        if (nPos > m_data.size())
            return Fail();
        m_nPos = nPos;
        return true;
    }
    bool Skip(size_t nBytes)
    {
        if (!Has(nBytes))
            return Fail();
        m_nPos += nBytes;
        return true;
    }

    uint8_t U8() { return Has(1) ? m_data[m_nPos++] : Fail(); }
    uint16_t U16()
    {
        if (!Has(2))
            return Fail();
        const uint16_t v = static_cast<uint16_t>(m_data[m_nPos] | (m_data[m_nPos + 1] << 8));
        m_nPos += 2;
        return v;
    }
    uint32_t U32()
    {
        if (!Has(4))
            return Fail();
        const uint32_t v = m_data[m_nPos] | (m_data[m_nPos + 1] << 8) | (m_data[m_nPos + 2] << 16) |
                           (static_cast<uint32_t>(m_data[m_nPos + 3]) << 24);
        m_nPos += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // An IEEE single stored as its 32 bits.
    float F32()
    {
        const uint32_t dwBits = U32();
        float f;
        std::memcpy(&f, &dwBits, sizeof(f));
        return f;
    }
    // The next nBytes as a span into the data.
    ByteSpan Bytes(size_t nBytes)
    {
        if (!Has(nBytes)) {
            Fail();
            return {};
        }
        const ByteSpan out = m_data.subspan(m_nPos, nBytes);
        m_nPos += nBytes;
        return out;
    }

private:
    bool Fail()
    {
        m_bFailed = true;
        ToEnd();
        return false;
    }

    ByteSpan m_data;
    size_t m_nPos;
    bool m_bFailed = false;
};

inline void PutU8(std::vector<uint8_t>& out, uint8_t v)
{
    out.push_back(v);
}

inline void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

inline void PutBytes(std::vector<uint8_t>& out, ByteSpan bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}
