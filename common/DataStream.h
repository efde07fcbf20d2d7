// The byte stream through which display objects serialise themselves, maps are read
// and saves are written and read back.
#pragma once
#include <cstdint>

class IDataStream {
public:
    // False when nothing was written; a failed write changes nothing.
    virtual bool Write(const void* pData, int32_t lLen) = 0;
    // False when nothing was read; a failed read changes nothing.
    virtual bool Read(void* pBuffer, int32_t lLen) = 0;
    // The byte at the position, for reading in place.
    virtual uint8_t* GetCurData() = 0;
    // Both return the old position, or -1 when the new one would leave the stream.
    virtual int32_t Seek(int32_t lDelta) = 0;
    virtual int32_t SeekTo(int32_t lPos) = 0;
    virtual int32_t GetPos() = 0;
    virtual int32_t GetLeftSize() = 0;
    virtual ~IDataStream() {}
};

// Little-endian numbers through a stream, byte by byte, so no layout depends on the host. Each
// answers false, having moved nothing, when the stream has no room or no bytes left.
inline bool StreamWriteU8(IDataStream* pStream, uint8_t v)
{
    return pStream->Write(&v, 1);
}

inline bool StreamWriteU16(IDataStream* pStream, uint16_t v)
{
    const uint8_t ab[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return pStream->Write(ab, 2);
}

inline bool StreamWriteU32(IDataStream* pStream, uint32_t v)
{
    const uint8_t ab[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                           static_cast<uint8_t>(v >> 24)};
    return pStream->Write(ab, 4);
}

inline bool StreamReadU8(IDataStream* pStream, uint8_t& v)
{
    return pStream->Read(&v, 1);
}

inline bool StreamReadU16(IDataStream* pStream, uint16_t& v)
{
    uint8_t ab[2];
    if (!pStream->Read(ab, 2))
        return false;
    v = static_cast<uint16_t>(ab[0] | (ab[1] << 8));
    return true;
}

inline bool StreamReadU32(IDataStream* pStream, uint32_t& v)
{
    uint8_t ab[4];
    if (!pStream->Read(ab, 4))
        return false;
    v = ab[0] | (ab[1] << 8) | (ab[2] << 16) | (static_cast<uint32_t>(ab[3]) << 24);
    return true;
}
