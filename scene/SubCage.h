// The running state of one sub-cage: its own second counter, the budget its rate fills each
// second and the entries' delays. It picks what to send and has the stage queue it; the stage
// makes one when the sub-cage's second comes and deletes it when the next one starts.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "scene/SceneInfo.h"

class CSceneMgrCage;

class CSubCage {
public:
    CSubCage(CSceneMgrCage& stage, const SubCageInfo& info);
    CSubCage(const CSubCage&) = delete;
    CSubCage& operator=(const CSubCage&) = delete;

    // Its rate, the stage's flags it sets and the entries' first delays.
    void Start();
    // Sends its first step once the story lets it; then tells the story. The story may start
    // another sub-cage from there, which deletes this one.
    void Begin();
    // One of its seconds: the budget grows and another step is sent, until its send limit.
    void OnSecond();

    const SubCageInfo& Info() const { return m_Info; }
    int32_t GetId() const { return m_Info.m_lId; }
    bool IsStarted() const { return m_bStarted; }
    bool IsDone() const { return m_bDone; }
    int32_t GetSecond() const { return m_lSecond; }
    float GetBudget() const { return m_fBudget; }

private:
    void SendStep();
    // Fits when lLimit is below 1 or the entry costs no more. A first send, then an entry whose
    // delay has come, then one without a delay; -1 when none fits.
    int32_t PickMonster(int32_t lLimit);
    bool Fits(int32_t lEntry, int32_t lLimit) const;
    // A uniform choice among the listed candidates; -1 when there is none.
    static int32_t PickAmong(std::span<const int32_t> vWeights, int32_t nCandidates);

    CSceneMgrCage& m_Stage;
    const SubCageInfo& m_Info;
    int32_t m_lSecond = 0;
    float m_fBudget = 0;
    float m_fRate = 0;
    bool m_bStarted = false;
    bool m_bDone = false;
    std::vector<int32_t> m_vFirstSend;  // entries of no first delay not yet sent
    std::vector<int32_t> m_vNextReady;  // per entry: the second it may go again; 0 or less, no delay
    std::vector<int32_t> m_vWeights;    // a pick's, kept so a send makes no list
};
