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
