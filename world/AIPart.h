// The AI parts: what makes a creature act by itself. Every AI part can throw its creature
// along an arc to a tile and keeps the creature's AI skills; the monster's part also walks it
// down its line and casts its skills on a 10 ms tick.
#pragma once
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"
#include "world/CreaturePart.h"

class CAIObj;
class CAISkill;
class ISkillPartMonster;

class CAIPart : public IAIPart, public ITimerHandler {
public:
    CAIPart() = default;

    bool Create(ICreature* pOwner, int32_t lArg1, int32_t lArg2) override;
    CrtPartType GetPartType() override { return CrtPartType::AI; }
    ICreature* GetOwner() override { return m_pOwner; }
    void Forbid(bool /*bForbid*/) override {}
    bool CanUseAISkill(int32_t lType) override;
    bool UseAISkill(int32_t lType) override;
    void Jump(int32_t lX, int32_t lY, bool bKeepAI) override;
    void OnTimer(int nTimerId) override;

    // Only while a jump runs.
    void JumpEnd();
    // Called by the AI skill's destructor.
    void RemoveAISkill(CAISkill* pSkill);
    // Null when none of that type was asked for.
    CAISkill* FindAISkill(int32_t lType) const;

    bool IsJumping() const { return m_bJumping != 0; }
    const std::vector<int32_t>& GetJumpHeights() const { return m_vecJumpHeight; }
    const std::vector<POINT>& GetJumpPositions() const { return m_vecJumpPos; }

protected:
    static constexpr int TIMER_JUMP = 1;
    static constexpr int JUMP_STEP_MS = 25;

    // Detaches the AI skills and stops the jump.
    ~CAIPart() override;

    // False when the owner went during the last call (and this part with it). Registered
    // owners are looked up again by UID, which is never reused.
    static bool OwnerStillThere(int32_t lOwnerUID);

    ICreature* m_pOwner = nullptr;
    std::vector<CAISkill*> m_vecAISkill;
    std::vector<int32_t> m_vecJumpHeight;
    std::vector<POINT> m_vecJumpPos;
    int32_t m_lJumpStep = 0;
    int32_t m_bJumpKeepAI = 0;
    int32_t m_bJumping = 0;

private:
    CTimer m_JumpTimer{&g_pTimeAxis, this, TIMER_JUMP};
};

// Heroes are never paused through their AI part.
class CAIPartActor : public CAIPart {};
