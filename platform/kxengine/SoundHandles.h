// Play handles: unique per play, not just the channel number, so a handle kept past the end of
// its sound can never stop a later sound that happens to get the same channel.
#pragma once
#include <vector>

namespace kx {

class CSoundHandles {
public:
    // nFirstSerial lets tests start near the wrap-around.
    explicit CSoundHandles(int nChannels, int nFirstSerial = 0);

    // A new handle (>= 0) for a play that started on the channel; -1 for a channel out of range.
    int Open(int nChannel);
    // The channel whose latest play has this handle, or -1 when the handle is stale or unknown.
    int ChannelOf(int nHandle) const;
    void Close(int nChannel);
    void CloseAll();
    int GetChannelCount() const { return static_cast<int>(m_handles.size()); }

private:
    // Channel -> the handle of its latest play, -1 when none.
    std::vector<int> m_handles;
    int m_nSerial;
};

}  // namespace kx
