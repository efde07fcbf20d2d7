#include "platform/kxengine/SoundHandles.h"

#include <climits>
#include <cstddef>

namespace kx {

CSoundHandles::CSoundHandles(int nChannels, int nFirstSerial)
    : m_handles(nChannels > 0 ? static_cast<size_t>(nChannels) : 0, -1), m_nSerial(nFirstSerial < 0 ? 0 : nFirstSerial)
{
}

int CSoundHandles::Open(int nChannel)
{
    const int nChannels = GetChannelCount();
    if (nChannel < 0 || nChannel >= nChannels)
        return -1;
    // handle = serial * channels + channel: the channel is found again by division, and the
    // serial makes each play's handle new. The serial starts over before the handle would wrap.
    if (m_nSerial > (INT_MAX - nChannel) / nChannels)
        m_nSerial = 0;
    int nHandle = m_nSerial * nChannels + nChannel;
    ++m_nSerial;
    m_handles[static_cast<size_t>(nChannel)] = nHandle;
    return nHandle;
}

int CSoundHandles::ChannelOf(int nHandle) const
{
    const int nChannels = GetChannelCount();
    if (nHandle < 0 || nChannels == 0)
        return -1;
    int nChannel = nHandle % nChannels;
    return m_handles[static_cast<size_t>(nChannel)] == nHandle ? nChannel : -1;
}

void CSoundHandles::Close(int nChannel)
{
    if (nChannel >= 0 && nChannel < GetChannelCount())
        m_handles[static_cast<size_t>(nChannel)] = -1;
}

void CSoundHandles::CloseAll()
{
    for (int& nHandle : m_handles)
        nHandle = -1;
}

}  // namespace kx
