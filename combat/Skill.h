// One level of one skill, as Skill.res gives it: texts, 37 integers, seven lists, the attack
// tiles its range makes and the block that tells the caster's view how to play the attack.
// Every read goes through the caster's skill slot when one is given, so passives that enhance
// a skill change it for their hero alone. Levels are filled once by the script reader and then
// only read; they live as long as the skill manager.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "combat/SkillParam.h"
#include "combat/TargetList.h"
#include "common/FreeList.h"
#include "display/ViewCmd.h"
#include "platform/win/WinTypes.h"

class CSkillHitRecord;
class IBitmap;
class ICreature;
struct SMapCastData;

// Classes of level, by ProgramType.
constexpr int32_t SKILL_PROGRAM_ACTIVE_BASIC = 0;  // active, in place of a hero's basic attack
constexpr int32_t SKILL_PROGRAM_PASSIVE = 1;
constexpr int32_t SKILL_PROGRAM_PLAYER = 2;
constexpr int32_t SKILL_PROGRAM_ACTIVE = 3;

// The widest range a level may have, in columns.
constexpr int32_t SKILL_GUNSHOT_MAX = 32;
// The most rows its attack tiles reach on each side of the caster's row.
constexpr int32_t SKILL_GUNSHOT_WIDTH_MAX = 32;
// ViewActFrame: first frame, end frame, hit frame, then per-frame delays.
constexpr int32_t SKILL_VIEW_FRAME_HEAD = 3;
constexpr int32_t SKILL_VIEW_FRAME_MAX = SKILL_VIEW_FRAME_HEAD + 30;

class CSkill : public CFreeListNew {
public:
    CSkill() = default;
    virtual ~CSkill();
    CSkill(const CSkill&) = delete;
    CSkill& operator=(const CSkill&) = delete;

    // Builds the attack tiles from the stored range; false fails the load.
    virtual bool Init();
    virtual bool Cast(ICreature* pCaster, const SActHitData* pSlot);
    virtual bool CastByPlayer(SMapCastData* pCast);
    // At each hit the caster's attack delivers; the record is the view's copy.
    virtual bool Fire(SActAttackData* pAttack);

    // Filled by the script reader.
    void SetKey(int32_t lID, int32_t lLv);
    // Cut to 31 and 499 bytes, never inside a two-byte character.
    void SetName(std::string_view name);
    void SetDesc(std::string_view desc);
    void SetSubDesc(std::string_view desc);
    // Ids outside the tables are ignored.
    void SetParam(int32_t lId, int32_t lValue);
    void SetParamVec(int32_t lId, std::vector<int32_t> vec);
    // More than three values: mode 1, the three frames and at most 30 delays; else all zero.
    void SetViewActFrame(std::span<const int32_t> values);

    int32_t GetKey() const { return m_lKey; }
    int32_t GetID() const { return m_lID; }
    int32_t GetLv() const { return m_lLv; }
    const char* GetName() const { return m_szName; }
    const char* GetDesc() const { return m_szDesc; }
    const char* GetSubDesc() const { return m_szSubDesc; }
    const SActSkillData& GetViewActFrame() const { return m_ViewActFrame; }
    const std::vector<POINT>& GetAttTiles() const { return m_vecAttTile; }
    // "Skill\<id>.tga", loaded on first success and kept until ReleaseIcon.
    IBitmap* GetIcon();
    // The icon back to the skill host, whose interface may be going; the next GetIcon loads it
    // again.
    void ReleaseIcon();

    // The stored value passed through the slot's enhancement records; 0 for an unknown id.
    int32_t GetParam(int32_t lId, const SActHitData* pSlot = nullptr) const;
    void GetParamVec(int32_t lId, std::vector<int32_t>& out, const SActHitData* pSlot = nullptr) const;

    ICreature* FindCastTarget(int32_t lCamp, ICreature* pCaster, const SActHitData* pSlot) const;
    ICreature* FindFireTarget(int32_t lCamp, int32_t lX, int32_t lY, const SActHitData* pSlot) const;
    // Everything on the tile the skill's object may hit.
    CTargetList CollectTargets(int32_t lCamp, const POINT& ptTile, const SActHitData* pSlot) const;
    // The use flag picks the cast's rules, else the hit's.
    bool IsValidTarget(int32_t lCamp, ICreature* pCrt, const SActHitData* pSlot, bool bUse) const;
    POINT GetAttackPoint(const POINT& ptCaster, const POINT& ptTarget) const;
    void FillHitRecord(ICreature* pCaster, CSkillHitRecord& rec, const SActHitData* pSlot) const;

protected:
    int32_t m_lKey = 0;
    int32_t m_lID = 0;
    int32_t m_lLv = 0;
    char m_szName[32] = {};
    char m_szDesc[500] = {};
    char m_szSubDesc[500] = {};
    IBitmap* m_pIcon = nullptr;  // the image loader's
    std::vector<int32_t> m_vecList[SkillList::Count];
    int32_t m_lParam[SkillParam::Count] = {};
    std::vector<POINT> m_vecAttTile;
    SActSkillData m_ViewActFrame = {};
};

class CSkillPassive : public CSkill {
public:
    bool Init() override;
};

class CSkillPlayer : public CSkill {
public:
    bool Init() override;
    bool CastByPlayer(SMapCastData* pCast) override;
};

class CSkillActive : public CSkill {
public:
    bool Cast(ICreature* pCaster, const SActHitData* pSlot) override;
    bool Fire(SActAttackData* pAttack) override;

protected:
    // Next to the caster, two columns on, rows alternating out from its own.
    void Summon(ICreature* pCaster);
};
