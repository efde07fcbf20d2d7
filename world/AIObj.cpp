/*
 * Ties an AI object to its part and caches that part's owner, which may be null.
 */
#include "world/AIObj.h"

#include "world/AIPart.h"

bool CAIObj::Start(CAIPart* pPart)
{
    if (!pPart)
        return false;
    m_pAIPart = pPart;
    m_pOwner = pPart->GetOwner();
    return true;
}
