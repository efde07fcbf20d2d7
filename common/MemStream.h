// A stream over a caller's fixed buffer: it never allocates, never grows, and refuses
// any access that would pass the end.
#pragma once
#include <cstdint>

#include "common/DataStream.h"

class CMemStream : public IDataStream {
public:
    CMemStream(void* pBuffer = nullptr, int32_t lSize = 0);

    // Ignored for a null buffer or a size <= 0, so a stream never points at nothing.
    void Attach(void* pBuffer, int32_t lSize);

    bool Write(const void* pData, int32_t lLen) override;
    bool Read(void* pBuffer, int32_t lLen) override;
    uint8_t* GetCurData() override;
    int32_t Seek(int32_t lDelta) override;
    int32_t SeekTo(int32_t lPos) override;
    int32_t GetPos() override;
    int32_t GetLeftSize() override;
    ~CMemStream() override;

private:
    bool CanTransfer(const void* pData, int32_t lLen) const;
    // Taken in 64 bits so that position + delta cannot overflow before the range check.
    int32_t MoveTo(int64_t llPos);

    int32_t m_lPos;
    uint8_t* m_pBuffer;
    int32_t m_lSize;
};

// Saves are written into this stream and loaded saves read back from it.
constexpr int32_t SAVE_STREAM_SIZE = 1048576;
extern CMemStream g_SaveStream;
