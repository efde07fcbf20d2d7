/*
 * Works out what one enhancement record does to a skill parameter. Apply changes an integer and
 * ApplyVec a list; both ask IsCovered first, so a kind outside the record or with no values leaves
 * the parameter alone. The change type then picks adding, taking away or replacing.
 */
#include "combat/SkillEnhance.h"

#include <algorithm>
#include <limits>

namespace {

int32_t ClampToInt32(int64_t ll)
{
    return static_cast<int32_t>(std::clamp<int64_t>(ll, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The vector is sized from the clamped member, so m_lKindNum must stay declared ahead of
// m_vecKindValue; a negative count gives a record that covers nothing.
CSkillEnhance::CSkillEnhance(int32_t lKindNum)
    : m_lKindNum(std::max(lKindNum, 0)), m_vecKindValue(static_cast<size_t>(m_lKindNum))
{
}

bool CSkillEnhance::HasSkill(int32_t lSkillID) const
{
    return std::find(m_vecChangeSkill.begin(), m_vecChangeSkill.end(), lSkillID) != m_vecChangeSkill.end();
}

void CSkillEnhance::SetKindValue(int32_t lKind, std::vector<int32_t> vec)
{
    if (lKind >= 0 && lKind < m_lKindNum) {
        m_vecKindValue[static_cast<size_t>(lKind)] = std::move(vec);
    }
}

bool CSkillEnhance::IsCovered(int32_t lKind) const
{
    return lKind >= 0 && lKind < m_lKindNum && !m_vecKindValue[static_cast<size_t>(lKind)].empty();
}

void CSkillEnhance::Apply(int32_t lKind, int32_t& lValue) const
{
    if (!IsCovered(lKind)) {
        return;
    }
    // Large values and large per-mille factors overflow 32 bits; work in 64 and saturate.
    const int64_t llValue = lValue;
    // Only the first value of the list counts for an integer parameter.
    const int64_t llX = m_vecKindValue[static_cast<size_t>(lKind)].front();
    // 150 per mille of 300 is 45, so ADD gives 345; the division drops fractions, so 150 of 5 adds
    // 0.
    const int64_t llDelta = m_lChangeProType != 0 ? llValue * llX / 1000 : llX;
    switch (m_lChangeType) {
    case ENHANCE_ADD:
        lValue = ClampToInt32(llValue + llDelta);
        break;
    case ENHANCE_SUB:
        lValue = ClampToInt32(llValue - llDelta);
        break;
    case ENHANCE_SET:
        // The raw value is taken even when the per-mille flag is set.
        lValue = static_cast<int32_t>(llX);
        break;
    default:
        break;
    }
}

void CSkillEnhance::ApplyVec(int32_t lKind, std::vector<int32_t>& vec) const
{
    if (!IsCovered(lKind)) {
        return;
    }
    const std::vector<int32_t>& vecKind = m_vecKindValue[static_cast<size_t>(lKind)];
    switch (m_lChangeType) {
    case ENHANCE_ADD:
        vec.insert(vec.end(), vecKind.begin(), vecKind.end());
        break;
    case ENHANCE_SUB:
        // Each listed id removes one match: {5, 5, 7} less {5} leaves {5, 7}.
        for (int32_t l : vecKind) {
            auto it = std::find(vec.begin(), vec.end(), l);
            if (it != vec.end()) {
                vec.erase(it);
            }
        }
        break;
    case ENHANCE_SET:
        vec = vecKind;
        break;
    default:
        break;
    }
}
