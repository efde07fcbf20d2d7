// The creation block most display objects are made from: one 32-bit resource id, given by
// code as a buffer or read from a map file's stream.
#pragma once
#include <cstdint>
#include <cstring>

#include "common/DataStream.h"

// False when the buffer is missing or too short.
inline bool ReadItemBlockId(const void* pData, int32_t lLen, int32_t& lId)
{
    if (!pData || lLen < static_cast<int32_t>(sizeof(int32_t)))
        return false;
    std::memcpy(&lId, pData, sizeof(lId));
    return true;
}

// False when fewer than 4 bytes are left; otherwise the stream is moved past the id.
inline bool ReadItemBlockId(IDataStream* pStream, int32_t& lId)
{
    if (!pStream || pStream->GetLeftSize() < static_cast<int32_t>(sizeof(int32_t)))
        return false;
    std::memcpy(&lId, pStream->GetCurData(), sizeof(lId));
    pStream->Seek(sizeof(int32_t));
    return true;
}
