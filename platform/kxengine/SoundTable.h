// The sounds of "Sound.res": one node per sound, its id the sound id, "src" the file in the
// VSound pack, an optional own "volume" (0..100) and "music = 1" for tracks that stream.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/ResMgr.h"

namespace kx {

struct SSoundRecord {
    int nId = 0;
    std::string strSrc;
    int nVolume = 100;
    bool bMusic = false;
};

class CSoundTable {
public:
    // The mixer's full volume.
    static constexpr int kMixerMax = 128;

    // Reads every node with an id and a "src", anywhere in the tree; when two nodes share an
    // id the shallower one holds, as IResScript::GetNode finds it. A node with an id but no
    // file is skipped with an error line.
    void Load(IResScript* pScript, ILog* pLog);
    // Null for an id the script does not name.
    const SSoundRecord* Find(int nId) const;
    int GetCount() const { return static_cast<int>(m_records.size()); }

    // A master volume and a sound's own volume (both 0..100, held in range) as a mixer volume.
    static int MixerVolume(int nMaster, int nOwn);

private:
    std::unordered_map<int, SSoundRecord> m_records;
};

}  // namespace kx
