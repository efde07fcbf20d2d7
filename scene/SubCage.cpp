#include "scene/SubCage.h"

#include "common/FunRandom.h"
#include "scene/SceneMgrCage.h"

namespace {

constexpr int32_t MODE_BURST = -1;
constexpr int32_t MODE_SINGLE = 0;
constexpr int32_t CANDIDATE = 100;
constexpr int32_t NOT_CANDIDATE = -1;

}  // namespace

CSubCage::CSubCage(CSceneMgrCage& stage, const SubCageInfo& info) : m_Stage(stage), m_Info(info) {}

void CSubCage::Start()
{
    m_fRate = static_cast<float>(m_Info.m_lRate);
    if (m_Info.m_bReset)
        m_Stage.ResetLineLoads();
    if (m_Info.m_bWait)
        m_Stage.SetWaitForClear();
    // A last wave with nothing to send ends the level's sending by itself.
    if (m_Info.m_vMonsters.empty() && m_Info.m_lEndFlag)
        m_Stage.SetFinal();
    m_vNextReady.assign(m_Info.m_vMonsters.size(), 0);
    for (size_t i = 0; i < m_Info.m_vMonsters.size(); ++i) {
        m_vNextReady[i] = m_Info.m_vMonsters[i].m_lDelay;
        if (m_vNextReady[i] == 0)
            m_vFirstSend.push_back(static_cast<int32_t>(i));
    }
}

void CSubCage::Begin()
{
    if (m_bStarted || !m_Stage.Story().CanStartCage(m_Info.m_lId))
        return;
    m_bStarted = true;
    SendStep();
    // Last: the story may start another sub-cage, and this one goes with it.
    m_Stage.Story().OnStartCage(m_Info.m_lId);
}

void CSubCage::OnSecond()
{
    if (!m_bStarted || m_bDone)
        return;
    ++m_lSecond;
    if (m_Info.m_lSendLimit >= 1 && m_lSecond > m_Info.m_lSendLimit) {
        m_bDone = true;
        return;
    }
    m_fBudget += m_fRate;
    m_fRate += m_Info.m_fRateIncrease;
    SendStep();
}

void CSubCage::SendStep()
{
    if (m_fBudget < 0)
        return;
    const std::vector<CageMonsterInfo>& vEntries = m_Info.m_vMonsters;
    if (m_Info.m_lMode == MODE_BURST) {
        // The whole send limit at once, the second counter moving on with the spawns' time.
        m_bDone = true;
        const int64_t llEnd = static_cast<int64_t>(m_Info.m_lSendLimit) * 1000;
        int64_t llSum = 0;
        while (llSum < llEnd) {
            const int32_t lEntry = PickMonster(0);
            // An entry that takes no time would never fill the limit.
            if (lEntry < 0 || vEntries[static_cast<size_t>(lEntry)].m_lTimeCost <= 0)
                break;
            llSum += vEntries[static_cast<size_t>(lEntry)].m_lTimeCost;
            m_lSecond = static_cast<int32_t>(llSum / 1000);
        }
        return;
    }
    if (m_Info.m_lMode == MODE_SINGLE) {
        PickMonster(0);
    } else {
        // A group: as many as the group budget buys, the counter moved on only while it is sent.
        const int32_t lSaved = m_lSecond;
        int64_t llGroup = m_Info.m_lMode;
        int64_t llSum = static_cast<int64_t>(m_lSecond) * 1000;
        while (llGroup > 0) {
            const int32_t lEntry = PickMonster(static_cast<int32_t>(llGroup));
            if (lEntry < 0)
                break;
            const CageMonsterInfo& entry = vEntries[static_cast<size_t>(lEntry)];
            llGroup -= entry.m_lCost;
            llSum += entry.m_lTimeCost;
            m_lSecond = static_cast<int32_t>(llSum / 1000);
        }
        m_lSecond = lSaved;
    }
    if (m_fRate <= 0)
        m_bDone = true;
}

bool CSubCage::Fits(int32_t lEntry, int32_t lLimit) const
{
    return lLimit < 1 || m_Info.m_vMonsters[static_cast<size_t>(lEntry)].m_lCost <= lLimit;
}

int32_t CSubCage::PickAmong(std::span<const int32_t> vWeights, int32_t nCandidates)
{
    // The weighted pick answers for a list without a candidate too (0 for a list of one, the
    // end of the program for a longer one), so it is asked only when there is one.
    if (nCandidates < 1)
        return -1;
    return Fun_RandomWeighted(vWeights, CANDIDATE);
}

int32_t CSubCage::PickMonster(int32_t lLimit)
{
    const int32_t nEntries = static_cast<int32_t>(m_Info.m_vMonsters.size());
    std::vector<int32_t>& vWeights = m_vWeights;
    vWeights.clear();
    int32_t lEntry = -1;

    int32_t nCandidates = 0;
    for (int32_t lQueued : m_vFirstSend) {
        const bool bFits = Fits(lQueued, lLimit);
        vWeights.push_back(bFits ? CANDIDATE : NOT_CANDIDATE);
        nCandidates += bFits;
    }
    const int32_t lAt = PickAmong(vWeights, nCandidates);
    if (lAt >= 0) {
        lEntry = m_vFirstSend[static_cast<size_t>(lAt)];
        m_vFirstSend.erase(m_vFirstSend.begin() + lAt);
    }

    // Then an entry whose delay has come, then one that has none.
    for (int nTry = 0; lEntry < 0 && nTry < 2; ++nTry) {
        vWeights.assign(static_cast<size_t>(nEntries), NOT_CANDIDATE);
        nCandidates = 0;
        for (int32_t i = 0; i < nEntries; ++i) {
            const int32_t lReady = m_vNextReady[static_cast<size_t>(i)];
            const bool bReady = nTry == 0 ? lReady >= 1 && lReady <= m_lSecond : lReady <= 0;
            if (bReady && Fits(i, lLimit)) {
                vWeights[static_cast<size_t>(i)] = CANDIDATE;
                ++nCandidates;
            }
        }
        lEntry = PickAmong(vWeights, nCandidates);
    }
    if (lEntry < 0)
        return -1;

    const CageMonsterInfo& entry = m_Info.m_vMonsters[static_cast<size_t>(lEntry)];
    m_Stage.SendMonster(*this, lEntry);
    m_fBudget -= static_cast<float>(entry.m_lCost);
    int32_t& lReady = m_vNextReady[static_cast<size_t>(lEntry)];
    lReady = 0;
    if (entry.m_lRepeatMin > 0 || entry.m_lRepeatMax > 0)
        lReady = m_lSecond + Fun_RandomRange(entry.m_lRepeatMin, entry.m_lRepeatMax);
    return lEntry;
}
