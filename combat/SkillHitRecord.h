// One hit on its way from whoever deals it to the hit queue, which resolves it against one
// target. The same 144 bytes are the data of the target's Hit event, so listeners read this
// exact layout: copied by value, byte for byte, never through owners.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "world/CrtPropValue.h"

constexpr int32_t HIT_STATUS_MAX = 10;

class CSkillHitRecord {
public:
    // All zero, but for the player's camp and both factors at 1000 per mille.
    CSkillHitRecord() = default;

    // Copy the first ids of a status list, at most HIT_STATUS_MAX of them, with their count.
    void SetBadStatus(std::span<const int32_t> ids);
    void SetHelpStatus(std::span<const int32_t> ids);

    int32_t m_lAttackerUID = 0;  // 0: no creature deals it
    int32_t m_lTargetUID = 0;    // written when the hit is queued
    int32_t m_lCamp = static_cast<int32_t>(CrtCamp::Player);  // the dealer's: enemies are damaged, friends cured
    int32_t m_lReserved = 0;
    int64_t m_llDamage = 0;  // 0 or less: no damage; the resolved damage afterwards
    int32_t m_lDamCoeffient = 1000;
    int32_t m_lDamToCure = 0;  // per mille of the resolved damage turned into healing souls
    int32_t m_lBadStatusNum = 0;
    int32_t m_BadStatus[HIT_STATUS_MAX] = {};
    int32_t m_lHitMagic = 0;  // played on an enemy target; 0 or less: none
    int64_t m_llCure = 0;     // 0 or less: no cure; the resolved cure afterwards
    int32_t m_lCureCoeffient = 1000;
    int32_t m_lHelpStatusNum = 0;
    int32_t m_HelpStatus[HIT_STATUS_MAX] = {};
    int32_t m_lHelpMagic = 0;  // played on a friendly target; 0 or less: none
    int32_t m_lBeHitSound = 0;
};

static_assert(std::is_standard_layout_v<CSkillHitRecord>);
static_assert(std::is_trivially_copyable_v<CSkillHitRecord>);
static_assert(offsetof(CSkillHitRecord, m_lAttackerUID) == 0);
static_assert(offsetof(CSkillHitRecord, m_lTargetUID) == 4);
static_assert(offsetof(CSkillHitRecord, m_lCamp) == 8);
static_assert(offsetof(CSkillHitRecord, m_lReserved) == 12);
static_assert(offsetof(CSkillHitRecord, m_llDamage) == 16);
static_assert(offsetof(CSkillHitRecord, m_lDamCoeffient) == 24);
static_assert(offsetof(CSkillHitRecord, m_lDamToCure) == 28);
static_assert(offsetof(CSkillHitRecord, m_lBadStatusNum) == 32);
static_assert(offsetof(CSkillHitRecord, m_BadStatus) == 36);
static_assert(offsetof(CSkillHitRecord, m_lHitMagic) == 76);
static_assert(offsetof(CSkillHitRecord, m_llCure) == 80);
static_assert(offsetof(CSkillHitRecord, m_lCureCoeffient) == 88);
static_assert(offsetof(CSkillHitRecord, m_lHelpStatusNum) == 92);
static_assert(offsetof(CSkillHitRecord, m_HelpStatus) == 96);
static_assert(offsetof(CSkillHitRecord, m_lHelpMagic) == 136);
static_assert(offsetof(CSkillHitRecord, m_lBeHitSound) == 140);
static_assert(sizeof(CSkillHitRecord) == 144);
