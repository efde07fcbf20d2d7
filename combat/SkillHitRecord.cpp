#include "combat/SkillHitRecord.h"

#include <algorithm>

namespace {

// Longer lists would run into the magic id after the array.
void CopyStatus(std::span<const int32_t> ids, int32_t* pOut, int32_t& lNum)
{
    const size_t n = std::min(ids.size(), static_cast<size_t>(HIT_STATUS_MAX));
    std::copy_n(ids.begin(), n, pOut);
    lNum = static_cast<int32_t>(n);
}

}  // namespace

void CSkillHitRecord::SetBadStatus(std::span<const int32_t> ids)
{
    CopyStatus(ids, m_BadStatus, m_lBadStatusNum);
}

void CSkillHitRecord::SetHelpStatus(std::span<const int32_t> ids)
{
    CopyStatus(ids, m_HelpStatus, m_lHelpStatusNum);
}
