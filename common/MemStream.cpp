/*
 * Bounded reads and writes over a byte buffer that the caller keeps, and the one static buffer
 * behind the save stream. Write, Read and the seeks share a single position, so a stream just
 * written has to be moved back before its bytes can be read. A transfer either goes through whole
 * and advances the position, or fails and changes nothing.
 */
#include "common/MemStream.h"

#include <cstring>

namespace {
uint8_t s_abySaveBuffer[SAVE_STREAM_SIZE];
}

CMemStream g_SaveStream(s_abySaveBuffer, SAVE_STREAM_SIZE);

CMemStream::CMemStream(void* pBuffer, int32_t lSize) : m_lPos(0), m_pBuffer(nullptr), m_lSize(0)
{
    Attach(pBuffer, lSize);
}

CMemStream::~CMemStream() {}

void CMemStream::Attach(void* pBuffer, int32_t lSize)
{
    // A refused call leaves the earlier buffer, size and position as they were.
    if (!pBuffer || lSize <= 0)
        return;
    m_pBuffer = static_cast<uint8_t*>(pBuffer);
    m_lSize = lSize;
    m_lPos = 0;
}

bool CMemStream::CanTransfer(const void* pData, int32_t lLen) const
{
    // Compared against what is left, so a huge length cannot wrap past the check.
    return pData && m_pBuffer && lLen > 0 && lLen <= m_lSize - m_lPos;
}

bool CMemStream::Write(const void* pData, int32_t lLen)
{
    if (!CanTransfer(pData, lLen))
        return false;
    std::memmove(m_pBuffer + m_lPos, pData, static_cast<size_t>(lLen));
    m_lPos += lLen;
    return true;
}

bool CMemStream::Read(void* pBuffer, int32_t lLen)
{
    if (!CanTransfer(pBuffer, lLen))
        return false;
    std::memmove(pBuffer, m_pBuffer + m_lPos, static_cast<size_t>(lLen));
    m_lPos += lLen;
    return true;
}

uint8_t* CMemStream::GetCurData()
{
    return m_pBuffer ? m_pBuffer + m_lPos : nullptr;
}

int32_t CMemStream::MoveTo(int64_t llPos)
{
    // The size itself is a valid target: the end, with nothing left to transfer. Success answers
    // the position before the move, so 0 is a success and only -1 a failure.
    if (llPos < 0 || llPos > m_lSize)
        return -1;
    int32_t lOld = m_lPos;
    m_lPos = static_cast<int32_t>(llPos);
    return lOld;
}

int32_t CMemStream::Seek(int32_t lDelta)
{
    return MoveTo(static_cast<int64_t>(m_lPos) + lDelta);
}

int32_t CMemStream::SeekTo(int32_t lPos)
{
    return MoveTo(lPos);
}

int32_t CMemStream::GetPos()
{
    return m_lPos;
}

int32_t CMemStream::GetLeftSize()
{
    return m_lSize - m_lPos;
}
