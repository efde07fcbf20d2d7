// The numbered parameters of a skill level and of a skill-object record, and which of them an
// enhancement record may change. A record changes a parameter through its kind: kind k is the
// k-th name of the kind's name table, which is also the record's script key. The value one past
// the last kind marks a parameter that nothing ever changes.
#pragma once
#include <cstdint>
#include <iterator>

// The integer parameters of a skill level, named after their Skill.res keys.
namespace SkillParam {
enum SkillParamId : int32_t {
    ProgramType = 0,
    ConsumeMp = 1,
    ObjCampUse = 2,
    ObjCampAttack = 3,
    AttFlyUse = 4,
    AttFlyAttack = 5,
    Icon = 6,
    AttackDir = 7,
    TargerSort = 8,
    AttLocType = 9,
    FlyAtt = 10,
    NeedSelfHP = 11,
    NeedTargerHPEnemy = 12,
    NeedTargerHPFriend = 13,
    GunShotWidth = 14,
    GunShotMin = 15,
    GunShotMax = 16,
    ViewActID = 17,
    NoShowAct = 18,
    ViewBlade = 19,
    AttackNum = 20,
    AddFreq = 21,
    SkillObjID = 22,
    AttackSound = 23,
    BeHitSound = 24,
    LvUpCost = 25,
    OneTime = 26,
    StoryNoUse = 27,
    BeginColdTime = 28,
    ColdTime = 29,
    Time = 30,
    Dam = 31,
    DamCoeffient = 32,
    DamToCureCoeffient = 33,
    Cure = 34,
    CureCoeffient = 35,
    AISkill = 36,
    Count = 37,
};
}  // namespace SkillParam
using SkillParamId = SkillParam::SkillParamId;

// The list parameters of a skill level, in script order each.
namespace SkillList {
enum SkillListId : int32_t {
    SelfStatusID = 0,
    StatusIDBad = 1,
    StatusIDHelp = 2,
    EffectList = 3,
    SkillAddEffList = 4,
    SkillObjAddEffList = 5,
    SummonMst = 6,
    Count = 7,
};
}  // namespace SkillList
using SkillListId = SkillList::SkillListId;

// The 21 integers of a SkillObj.res record, by index.
constexpr int32_t SKILL_OBJ_PARAMS = 21;

// Kinds of skill enhancement records; SKILL_CG_KINDS itself means "never changed".
constexpr int32_t SKILL_CG_KINDS = 16;
// Kinds of skill-object enhancement records; SKILL_OBJ_CG_KINDS itself means "never changed".
constexpr int32_t SKILL_OBJ_CG_KINDS = 14;

// Script keys of SkillAddEff.res by kind: 0..12 change integers, 13..15 lists.
inline constexpr const char* ST_strSkillCGParamName[] = {
    "ObjCampUse", "ObjCampAttack", "NeedTargerHPEnemy", "NeedTargerHPFriend",
    "GunShotWidth", "GunShotMin", "GunShotMax", "ColdTime",
    "Time", "Dam", "DamCoeffient", "Cure",
    "CureCoeffient", "SelfStatusID", "StatusIDBad", "StatusIDHelp",
};

// Script keys of SkillObjAddEff.res by kind.
inline constexpr const char* ST_strSkillObjCGParamName[] = {
    "MagicIDRun", "MagicIDExplode", "MagicIDBeHit", "MagicIDBeHelp",
    "Fly_PierceProEnemy", "Fly_PierceProFriend", "Fly_TailMagicID", "Fly_LeaveMagicID",
    "Fly_BeginType", "Fly_TimeTile", "Fly_AddTime", "Fly_MagicDis",
    "Fly_JumpDis", "Fly_MagicFrameRand",
};

// Kind of each integer parameter, by SkillParamId.
inline constexpr int32_t ST_SkillChangeType_Table[] = {
    16, 16, 0,  1,  16, 16, 16, 16, 16, 16, 16, 16, 2,  3,  4,  5,  6,  16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 7,  8,  9,  10, 16, 11, 12, 16,
};

// Kind of each list parameter, by SkillListId.
inline constexpr int32_t ST_SkillVecChangeType_Table[] = {13, 14, 15, 16, 16, 16, 16};

// Kind of each skill-object record integer, by its index.
inline constexpr int32_t ST_SkillObjChangeType_Table[] = {
    14, 14, 14, 14, 0, 1, 2, 3, 14, 14, 14, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
};

// The start-up checks of the tables' sizes, made once here.
static_assert(std::size(ST_SkillChangeType_Table) == SkillParam::Count);
static_assert(std::size(ST_SkillVecChangeType_Table) == SkillList::Count);
static_assert(std::size(ST_strSkillCGParamName) == SKILL_CG_KINDS);
static_assert(std::size(ST_strSkillObjCGParamName) == SKILL_OBJ_CG_KINDS);
static_assert(std::size(ST_SkillObjChangeType_Table) == SKILL_OBJ_PARAMS);
