// The numbers through which things, skills and statuses drive a creature view without knowing
// its class: view commands, item properties, actions and directions, and the records handed to
// the views' action states.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"

class CSkill;
class CSkillEnhance;

// Arguments travel as the two pointer-sized arguments of OnCommand: a value, or a pointer to
// the value as the command says.
enum class ViewCmd : int32_t {
    SetDir = 1,              // a: pointer to a direction
    HurtFlash = 2,
    Die = 3,
    SetBodyPart = 4,         // a: part, b: resource id
    SetDefaultBodyPart = 5,  // a: part, b: resource id
    MoveTo = 6,              // a: pointer to a tile point
    ShowStatus = 7,          // a: add flag, b: status-view id
    SetHP = 8,               // a: pointer to HP, b: pointer to max HP
    HideHP = 9,
    SetBodyPartParam = 10,  // a: part, b: palette-shift number
    SetBodyPartAlpha = 11,  // a: part, b: alpha
    ShowAttack = 12,        // a: pointer to an SActAttackData
    NoOp = 13,
    SetFlag = 14,
    ShowMagic = 15,     // a: magic id, b: mode (0 attached, else free on the map)
    DoAction = 16,      // a: action, b: flag
    Fade = 17,          // a: fade-in flag, b: start value
    SetSkillLook = 18,  // a: place, b: image
    AfterImage = 19,    // a: alpha, b: life
    FlyTo = 20,         // a: pointer to a tile point
    Count = 21,
};
using ViewCmdId = ViewCmd;

constexpr int32_t ToInt(ViewCmd eCmd)
{
    return static_cast<int32_t>(eCmd);
}

enum class ViewProp : int32_t {
    Facing = 0,       // 0..7
    Action = 1,       // 0..30
    MoveSpeed = 2,    // sets the move delay
    Posture = 3,      // 1: the alternative idle and walk actions
    AttackSpeed = 4,  // per mille
    Height = 5,       // pixels above the place
    Alpha = 6,        // overrides every part; 0 none
    WalkFrozen = 7,   // non-zero stops the walk's position updates
    Count = 8,
};
using ViewItemPropId = ViewProp;

constexpr int32_t ToInt(ViewProp eProp)
{
    return static_cast<int32_t>(eProp);
}

// A view's item properties, indexed by their names; the view checks an index from outside
// before it gets here.
struct SViewProps {
    int32_t lValue[ToInt(ViewProp::Count)];

    int32_t& operator[](ViewProp eProp) { return lValue[ToInt(eProp)]; }
    int32_t operator[](ViewProp eProp) const { return lValue[ToInt(eProp)]; }
};

constexpr int32_t VIEW_PARTS = 22;
constexpr int32_t VIEW_ACTIONS = 31;
constexpr int32_t VIEW_DIRS = 8;  // 0 up the screen, clockwise: 2 right, 4 down, 6 left

// The parts whose sprite group gives the frame count, in the order they are asked.
constexpr int32_t VIEW_FRAME_PARTS[3] = {1, 3, 12};

// A creature's skill slot, copied whole into attack records.
struct SActHitData {
    CSkill* pSkill;  // null for an empty slot
    int32_t lReadyTime;
    int32_t lEnhanceCount;
    CSkillEnhance* pEnhance[10];
    int32_t lObjEnhanceCount;
    CSkillEnhance* pObjEnhance[10];
};

// The attack record a skill builds when it is cast; the view carries it to Fire unchanged.
struct SActAttackData {
    CSkill* pSkill;
    SActHitData HitData;
    int32_t lCasterUID;
    int32_t lTargetUID;
    POINT ptCasterTile;
    POINT ptTargetTile;
    int32_t lCasterCamp;
    int32_t lAttackDir;
};

// A skill's ViewActFrame block.
struct SActSkillData {
    int32_t lMode;        // 1: per-frame delays
    int32_t lFirstFrame;  // from 1
    int32_t lEndFrame;    // from 1
    int32_t lHitFrame;
    int32_t lDelay[30];  // ms of frames 0..29
};
static_assert(sizeof(SActSkillData) == 34 * 4);

// What an action state is started with.
struct SActParam {
    int32_t lHits;       // hits still to deliver; -1 when none were given
    int32_t lNoShowAct;  // the skill's NoShowAct
    int32_t bHitDone;    // the hit of the current cycle has been delivered
    int32_t lForceFlag;  // the flag of a forced action; no state acts on it
    SActSkillData SkillData;
    SActAttackData AttackData;
};

// A fresh record: all zero, no hits given.
inline SActParam MakeActParam()
{
    SActParam p{};
    p.lHits = -1;
    return p;
}

// What a creature view shows: copied whole by afterimages.
struct SViewFrame {
    int32_t lLookType;
    int32_t lFrameCount;  // of the current action
    int32_t lFrame;       // 0-based
    int32_t lAction;      // 0..30
    int32_t lDir;         // drawn direction 0..7
};
static_assert(sizeof(SViewFrame) == 20);
