/*
 * Links an AI skill to its part, and takes it off that part's list on destruction.
 */
#include "world/AISkill.h"

#include "world/AIPart.h"

bool CAISkill::Create(const void* /*pParams*/, int32_t /*lSize*/)
{
    return Register();
}

void CAISkill::AttachTo(CAIPart* pPart)
{
    m_pAIPart = pPart;
    m_pOwner = pPart ? pPart->GetOwner() : nullptr;
    // Must stay last, since OnDetach may delete the skill.
    if (!pPart)
        OnDetach();
}

CAISkill::~CAISkill()
{
    if (m_pAIPart)
        m_pAIPart->RemoveAISkill(this);
}
