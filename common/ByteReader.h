// Little-endian reads over a byte span, each checked against its end first, and the matching
// writes: the file layouts of the game read and write through these, never by casting.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using ByteSpan = std::span<const uint8_t>;

class CByteReader {
public:
    CByteReader(ByteSpan data, size_t nOffset) : m_data(data), m_nPos(nOffset) {}

    bool Has(size_t nBytes) const { return m_nPos <= m_data.size() && nBytes <= m_data.size() - m_nPos; }
    size_t Pos() const { return m_nPos; }
    void ToEnd() { m_nPos = m_data.size(); }
    // Callers ask Has first.
    uint8_t U8() { return m_data[m_nPos++]; }
    uint16_t U16()
    {
        const uint16_t v = static_cast<uint16_t>(m_data[m_nPos] | (m_data[m_nPos + 1] << 8));
        m_nPos += 2;
        return v;
    }
    uint32_t U32()
    {
        const uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }

private:
    ByteSpan m_data;
    size_t m_nPos;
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
