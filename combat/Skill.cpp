/*
 * Holds one skill level's data and answers the questions a cast asks of it. The setters fill the
 * level, then Init turns range, width, direction and sort order into a list of tile offsets; it
 * has to run after them, and the order of that list decides which target is found first. The Find
 * methods walk the offsets and CollectTargets a single tile, all judging creatures through
 * IsValidTarget. Values pass through GetParam and GetParamVec, which apply the slot's enhancements
 * to a copy, so the stored level stays unchanged.
 */
#include "combat/Skill.h"

#include <algorithm>
#include <cstdio>

#include "combat/SkillEnhance.h"
#include "combat/SkillHitRecord.h"
#include "combat/SkillHost.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/SkillKey.h"

namespace {

// GBK: a byte from 0x81 up leads a two-byte character.
void CopyText(char* szDst, size_t uSize, std::string_view src)
{
    // One byte is kept for the terminator. In a 32-byte buffer with 30 bytes taken, a two-byte
    // character would need 32 of the 31 usable ones, so the text ends at 30. A lead byte with
    // nothing after it is dropped too.
    size_t n = 0;
    while (n < src.size() && src[n] != '\0') {
        const size_t uLen = static_cast<unsigned char>(src[n]) >= 0x81 ? 2 : 1;
        if (n + uLen > src.size() || n + uLen > uSize - 1)
            break;
        n += uLen;
    }
    std::copy_n(src.data(), n, szDst);
    szDst[n] = '\0';
}

// The slot's records, at most the slot's ten whatever its count says.
std::span<CSkillEnhance* const> SlotEnhances(const SActHitData* pSlot)
{
    // No slot means no enhancements, so the readers return the stored values.
    if (!pSlot)
        return {};
    const int32_t lCount = std::clamp<int32_t>(pSlot->lEnhanceCount, 0, static_cast<int32_t>(std::size(pSlot->pEnhance)));
    return {pSlot->pEnhance, static_cast<size_t>(lCount)};
}

}  // namespace

void CSkill::SetKey(int32_t lID, int32_t lLv)
{
    m_lID = lID;
    m_lLv = lLv;
    m_lKey = MakeSkillKey(lID, lLv);
}

void CSkill::SetName(std::string_view name)
{
    CopyText(m_szName, sizeof(m_szName), name);
}

void CSkill::SetDesc(std::string_view desc)
{
    CopyText(m_szDesc, sizeof(m_szDesc), desc);
}

void CSkill::SetSubDesc(std::string_view desc)
{
    CopyText(m_szSubDesc, sizeof(m_szSubDesc), desc);
}

void CSkill::SetParam(int32_t lId, int32_t lValue)
{
    // Only the upper end is capped: a negative range must survive, as FindCastTarget takes it to
    // mean the caster itself.
    if (lId == SkillParam::GunShotMax)
        lValue = std::min(lValue, SKILL_GUNSHOT_MAX);
    if (lId >= 0 && lId < SkillParam::Count)
        m_lParam[lId] = lValue;
}

void CSkill::SetParamVec(int32_t lId, std::vector<int32_t> vec)
{
    if (lId >= 0 && lId < SkillList::Count)
        m_vecList[lId] = std::move(vec);
}

void CSkill::SetViewActFrame(std::span<const int32_t> values)
{
    // Cleared first, so a list too short to hold a delay leaves mode 0 and no remains of an
    // earlier call.
    m_ViewActFrame = {};
    if (values.size() <= static_cast<size_t>(SKILL_VIEW_FRAME_HEAD))
        return;
    values = values.first(std::min(values.size(), static_cast<size_t>(SKILL_VIEW_FRAME_MAX)));
    m_ViewActFrame.lMode = 1;
    m_ViewActFrame.lFirstFrame = values[0];
    m_ViewActFrame.lEndFrame = values[1];
    m_ViewActFrame.lHitFrame = values[2];
    std::copy(values.begin() + SKILL_VIEW_FRAME_HEAD, values.end(), m_ViewActFrame.lDelay);
}

bool CSkill::Init()
{
    // The stored range: enhancements never widen the tiles. Both ends are capped, so no file
    // value can negate past int32 or grow the list without bound.
    const int32_t lMax = std::clamp(m_lParam[SkillParam::GunShotMax], -SKILL_GUNSHOT_MAX, SKILL_GUNSHOT_MAX);
    const int32_t lWidth = std::min(m_lParam[SkillParam::GunShotWidth], SKILL_GUNSHOT_WIDTH_MAX);
    int32_t lLow = 0, lHigh = 0;
    // With a range of 3, direction 0 covers columns -3 to -1, 1 covers 1 to 3 and 2 covers -3 to
    // 3, the caster's own included. Another direction leaves just column 0. A negative range puts
    // lLow above lHigh in the first three, so no tiles are made.
    switch (m_lParam[SkillParam::AttackDir]) {
    case 0: lLow = -lMax; lHigh = -1; break;
    case 1: lLow = 1; lHigh = lMax; break;
    case 2: lLow = -lMax; lHigh = lMax; break;
    default: break;
    }
    m_vecAttTile.clear();
    // The centre row comes first, then outward in pairs: a width of 2 gives rows 0, -2, 2, -4, 4.
    // A width of 0 or less gives the centre row alone.
    auto addColumn = [&](int32_t dx) {
        m_vecAttTile.push_back(POINT{dx, 0});
        for (int32_t w = 1; w <= lWidth; ++w) {
            m_vecAttTile.push_back(POINT{dx, -2 * w});
            m_vecAttTile.push_back(POINT{dx, 2 * w});
        }
    };
    // Sort 0 runs from the highest column down, sort 1 from the lowest up. For direction 0, sort 0
    // therefore looks at the nearest column first and sort 1 at the farthest. Another value leaves
    // the list empty, so the tile searches find nobody.
    const int32_t lSort = m_lParam[SkillParam::TargerSort];
    if (lSort == 0) {
        for (int32_t dx = lHigh; dx >= lLow; --dx)
            addColumn(dx);
    } else if (lSort == 1) {
        for (int32_t dx = lLow; dx <= lHigh; ++dx)
            addColumn(dx);
    }
    return true;
}

// The base level has no action of its own: Cast, CastByPlayer and Fire report false unless a
// derived class overrides them.
bool CSkill::Cast(ICreature*, const SActHitData*)
{
    return false;
}

bool CSkill::CastByPlayer(SMapCastData*)
{
    return false;
}

bool CSkill::Fire(SActAttackData*)
{
    return false;
}

CSkill::~CSkill()
{
    ReleaseIcon();
}

void CSkill::ReleaseIcon()
{
    // The host is asked only when an icon is held, so a level whose icon was released earlier can
    // be destroyed without it.
    if (m_pIcon)
        g_pSkillHost->ReleaseImage(m_pIcon);
    m_pIcon = nullptr;
}

IBitmap* CSkill::GetIcon()
{
    // A failed load leaves the pointer null, so the next call tries again.
    if (!m_pIcon) {
        char szName[32];
        std::snprintf(szName, sizeof(szName), "Skill\\%d.tga", m_lID);
        m_pIcon = g_pSkillHost->LoadImage(szName);
    }
    return m_pIcon;
}

int32_t CSkill::GetParam(int32_t lId, const SActHitData* pSlot) const
{
    if (lId < 0 || lId >= SkillParam::Count)
        return 0;
    int32_t lValue = m_lParam[lId];
    // The table maps a parameter to the kind of change that may touch it; a kind of SKILL_CG_KINDS
    // or above marks one that no enhancement alters.
    const int32_t lKind = ST_SkillChangeType_Table[lId];
    if (lKind >= SKILL_CG_KINDS)
        return lValue;
    // Records apply in slot order, each working on the result of the one before.
    for (const CSkillEnhance* pEnhance : SlotEnhances(pSlot)) {
        if (pEnhance)
            pEnhance->Apply(lKind, lValue);
    }
    return lValue;
}

void CSkill::GetParamVec(int32_t lId, std::vector<int32_t>& out, const SActHitData* pSlot) const
{
    out.clear();
    if (lId < 0 || lId >= SkillList::Count)
        return;
    out = m_vecList[lId];
    const int32_t lKind = ST_SkillVecChangeType_Table[lId];
    if (lKind >= SKILL_CG_KINDS)
        return;
    for (const CSkillEnhance* pEnhance : SlotEnhances(pSlot)) {
        if (pEnhance)
            pEnhance->ApplyVec(lKind, out);
    }
}

bool CSkill::IsValidTarget(int32_t lCamp, ICreature* pCrt, const SActHitData* pSlot, bool bUse) const
{
    if (!pCrt)
        return false;
    const int32_t lRelation = GetParam(bUse ? SkillParam::ObjCampUse : SkillParam::ObjCampAttack, pSlot);
    const int32_t lFly = GetParam(bUse ? SkillParam::AttFlyUse : SkillParam::AttFlyAttack, pSlot);
    if (!Fun_CheckCamp(pCrt, lCamp, lRelation))
        return false;
    const CrtMoveState eMove = pCrt->GetMoveState();
    // 0 accepts only creatures on the ground and 1 only those in the air; another value sets no
    // limit.
    if ((lFly == 0 && eMove != CrtMoveState::Ground) || (lFly == 1 && eMove != CrtMoveState::Air))
        return false;
    // The health condition depends on the side: enemies of lCamp are held to one limit, the rest
    // to another.
    const int32_t lHP = Fun_IsEnemyCamp(lCamp, pCrt) ? GetParam(SkillParam::NeedTargerHPEnemy, pSlot)
                                                     : GetParam(SkillParam::NeedTargerHPFriend, pSlot);
    return Fun_CheckHPPercent(pCrt, lHP);
}

ICreature* CSkill::FindCastTarget(int32_t lCamp, ICreature* pCaster, const SActHitData* pSlot) const
{
    if (!pCaster)
        return nullptr;
    // The stored range is used, as in Init, so enhancements do not lengthen the reach. Below 0 the
    // caster is the only candidate, and just its own health is checked.
    const int32_t lMax = m_lParam[SkillParam::GunShotMax];
    if (lMax < 0)
        return Fun_CheckHPPercent(pCaster, GetParam(SkillParam::NeedSelfHP, pSlot)) ? pCaster : nullptr;
    const POINT ptCaster = TileOf(pCaster);
    for (const POINT& off : m_vecAttTile) {
        const POINT ptTile{ptCaster.x + off.x, ptCaster.y + off.y};
        int32_t lIndex = 0;
        while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptTile, lIndex)) {
            // Standing on an attack tile is not enough: the step count from the caster must also
            // lie within the range.
            if (IsValidTarget(lCamp, pCrt, pSlot, true) && Fun_GetThingYSteps(pCaster, pCrt) <= lMax)
                return pCrt;
        }
    }
    return nullptr;
}

// Searches from a given tile rather than a caster, so it has neither the self-cast case nor the
// step limit of FindCastTarget.
ICreature* CSkill::FindFireTarget(int32_t lCamp, int32_t lX, int32_t lY, const SActHitData* pSlot) const
{
    for (const POINT& off : m_vecAttTile) {
        const POINT ptTile{lX + off.x, lY + off.y};
        int32_t lIndex = 0;
        while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptTile, lIndex)) {
            if (IsValidTarget(lCamp, pCrt, pSlot, true))
                return pCrt;
        }
    }
    return nullptr;
}

CTargetList CSkill::CollectTargets(int32_t lCamp, const POINT& ptTile, const SActHitData* pSlot) const
{
    CTargetList vec;
    int32_t lIndex = 0;
    while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptTile, lIndex)) {
        // Judged by the hit's rules, not the cast's, so a creature that could not trigger the
        // skill may still be struck by it.
        if (IsValidTarget(lCamp, pCrt, pSlot, false))
            vec.push_back(pCrt);
    }
    return vec;
}

POINT CSkill::GetAttackPoint(const POINT& ptCaster, const POINT& ptTarget) const
{
    // Type 0 keeps the attack on the caster's row even when the target stands on another one.
    return POINT{ptTarget.x, m_lParam[SkillParam::AttLocType] == 0 ? ptCaster.y : ptTarget.y};
}

void CSkill::FillHitRecord(ICreature* pCaster, CSkillHitRecord& rec, const SActHitData* pSlot) const
{
    rec.m_llDamage = GetParam(SkillParam::Dam, pSlot);
    rec.m_lDamCoeffient = GetParam(SkillParam::DamCoeffient, pSlot);
    rec.m_lDamToCure = GetParam(SkillParam::DamToCureCoeffient, pSlot);
    rec.m_llCure = GetParam(SkillParam::Cure, pSlot);
    rec.m_lCureCoeffient = GetParam(SkillParam::CureCoeffient, pSlot);
    rec.m_lBeHitSound = GetParam(SkillParam::BeHitSound, pSlot);
    // Every shot fills a record: the lists are worked on in one buffer the whole game keeps.
    static std::vector<int32_t> vec;
    // The buffer is refilled for the second list, so the bad statuses must be handed over before
    // that.
    GetParamVec(SkillList::StatusIDBad, vec, pSlot);
    rec.SetBadStatus(vec);
    GetParamVec(SkillList::StatusIDHelp, vec, pSlot);
    rec.SetHelpStatus(vec);
    if (!pCaster)
        return;
    rec.m_lAttackerUID = pCaster->GetUID();
    rec.m_lCamp = pCaster->GetCrtPropNum(CrtProp::Camp);
    // Attack is added from 0 upward: damage 20 with attack 15 gives 35, and 0 gives 15, but -1
    // stays -1.
    if (rec.m_llDamage >= 0)
        rec.m_llDamage += pCaster->GetCrtPropNum(CrtProp::Attack);
}

bool CSkillPassive::Init()
{
    if (!CSkill::Init())
        return false;
    // Set after loading, so the class decides the program type whatever value SetParam stored.
    m_lParam[SkillParam::ProgramType] = SKILL_PROGRAM_PASSIVE;
    return true;
}

bool CSkillPlayer::Init()
{
    if (!CSkill::Init())
        return false;
    m_lParam[SkillParam::ProgramType] = SKILL_PROGRAM_PLAYER;
    return true;
}
