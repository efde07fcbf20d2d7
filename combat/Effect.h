// The working pieces of statuses: each effect id names a class and its integer parameters.
// Effects are started and stopped with their status (or by a passive skill, without one);
// everything a Start takes, its Stop gives back.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/StatusInfo.h"
#include "common/FreeList.h"

class CStatus;
class ICreature;

enum class EffectType : int32_t {
    AddProp = 1,
    MakeMagicEle = 2,
    PushBack = 4,
    RowStatus = 5,
    Landing = 6,
    Summon = 7,
    Uping = 8,
    TimeDie = 9,
    Regenerate = 10,
    AttBack = 11,
    ForbidSkill = 100,
    ForbidAI = 101,
    BlockHit = 102,
    ClearStatusFlag = 103,
    ClearStatus = 104,
    ForbidAtt2 = 105,
    PreventDeath = 106,
};

// The attribute types of AddProp (1..21) and the creature property each one changes.
namespace AttrType {
constexpr int32_t MIN = 1;
constexpr int32_t MAX = 21;
constexpr int32_t PROP_OF[MAX + 1] = {
    -1, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,  // 1..10
    45, 46,                                      // 11, 12
    34, 35, 36, 37, 38, 39, 40, 41, 42,          // 13..21
};
inline int32_t ToCrtProp(int32_t lType) { return lType >= MIN && lType <= MAX ? PROP_OF[lType] : -1; }
}  // namespace AttrType

class IEffect : public CFreeListNew {
public:
    virtual void Release() = 0;
    virtual bool Start(ICreature* pOwner, CStatus* pStatus) = 0;
    virtual bool Stop() = 0;
    virtual int32_t GetID() = 0;

protected:
    virtual ~IEffect() = default;
};

class CEffect : public IEffect {
public:
    CEffect() = default;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    void Release() override;
    bool Start(ICreature* pOwner, CStatus* pStatus) override;
    bool Stop() override;
    int32_t GetID() override;
    virtual bool Init(const ST_EffectInfo* pInfo);

    bool IsStarted() const { return m_bStarted != 0; }
    ICreature* GetOwner() const { return m_pOwner; }

protected:
    ~CEffect() override = default;
    // The count check every class with a fixed count makes after the base Init.
    bool CheckParamNum(bool bOk) const;
    // The base start for a creature: refused without one, before anything is marked
    // started, so a failed start never leaves an effect that can neither stop nor start.
    bool StartOn(ICreature* pOwner, CStatus* pStatus) { return pOwner && CEffect::Start(pOwner, pStatus); }

    int32_t m_bStarted = 0;
    const ST_EffectInfo* m_pInfo = nullptr;
    int32_t m_lParamNum = 0;
    TFreeListVector<int32_t> m_vecParam;
    ICreature* m_pOwner = nullptr;
    CStatus* m_pStatus = nullptr;
};
