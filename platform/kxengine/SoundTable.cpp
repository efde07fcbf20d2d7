#include "platform/kxengine/SoundTable.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kx {

namespace {

int ClampPercent(int nValue)
{
    return std::clamp(nValue, 0, 100);
}

}  // namespace

void CSoundTable::Load(IResScript* pScript, ILog* pLog)
{
    m_records.clear();
    if (!pScript || !pScript->GetRoot())
        return;
    // Breadth first, so the shallowest node of an id is met first.
    std::vector<IResNode*> queue{pScript->GetRoot()};
    for (size_t i = 0; i < queue.size(); ++i) {
        IResNode* pNode = queue[i];
        for (int c = 0; c < pNode->GetChildCount(); ++c) {
            if (IResNode* pChild = pNode->GetChild(c))
                queue.push_back(pChild);
        }
        int nId = pNode->GetID();
        if (nId == 0 || m_records.count(nId))
            continue;
        const char* szSrc = pNode->GetString("src");
        if (!szSrc || !*szSrc) {
            if (pLog)
                pLog->WriteError("Sound.res: sound %d has no src", nId);
            continue;
        }
        SSoundRecord rec;
        rec.nId = nId;
        rec.strSrc = szSrc;
        rec.nVolume = ClampPercent(pNode->GetValue("volume", 100));
        rec.bMusic = pNode->GetValue("music", 0) != 0;
        m_records.emplace(nId, std::move(rec));
    }
    // An empty or damaged script would otherwise leave the game silent without a word.
    if (m_records.empty() && pLog)
        pLog->WriteError("Sound.res: no sounds, the game runs silent");
}

const SSoundRecord* CSoundTable::Find(int nId) const
{
    auto it = m_records.find(nId);
    return it == m_records.end() ? nullptr : &it->second;
}

int CSoundTable::MixerVolume(int nMaster, int nOwn)
{
    // Rounded to the nearest step, so 50 % of full is exactly half the mixer's range.
    return (ClampPercent(nMaster) * ClampPercent(nOwn) * kMixerMax + 5000) / 10000;
}

}  // namespace kx
