/*
 * Packs an operation into a command number and two pointer-sized arguments, and hands back the
 * answer of the view's OnCommand. Plain numbers travel in the arguments themselves, while points,
 * the direction and hit points travel as addresses of locals. Those addresses die when the call
 * returns, so a receiver must copy what it keeps. SetThing goes to the view directly instead.
 */
#include "display/ViewProxy.h"

#include "display/MapItem.h"
#include "display/ViewCmd.h"

int32_t CViewProxy::Send(ViewCmdId eCmd, intptr_t a, intptr_t b)
{
    return m_pView ? m_pView->OnCommand(eCmd, a, b) : 0;
}

// The 1 means only that a view was there; a null pThing is passed on too.
int32_t CViewProxy::SetThing(IMapItemThing* pThing)
{
    if (!m_pView)
        return 0;
    m_pView->SetThing(pThing);
    return 1;
}

int32_t CViewProxy::SetDir(int32_t lDir)
{
    return Send(ViewCmd::SetDir, reinterpret_cast<intptr_t>(&lDir), 0);
}

int32_t CViewProxy::MoveTo(const POINT& ptTile)
{
    // With its own copy, the target stays put even if ptTile refers to a point that changes during
    // the command.
    const POINT pt = ptTile;
    return Send(ViewCmd::MoveTo, reinterpret_cast<intptr_t>(&pt), 0);
}

int32_t CViewProxy::FlyTo(const POINT& ptTile)
{
    const POINT pt = ptTile;
    return Send(ViewCmd::FlyTo, reinterpret_cast<intptr_t>(&pt), 0);
}

int32_t CViewProxy::HurtFlash()
{
    return Send(ViewCmd::HurtFlash, 0, 0);
}

int32_t CViewProxy::Die()
{
    return Send(ViewCmd::Die, 0, 0);
}

int32_t CViewProxy::SetBodyPart(int32_t lPart, int32_t lResId)
{
    return Send(ViewCmd::SetBodyPart, lPart, lResId);
}

int32_t CViewProxy::SetDefaultBodyPart(int32_t lPart, int32_t lResId)
{
    return Send(ViewCmd::SetDefaultBodyPart, lPart, lResId);
}

int32_t CViewProxy::SetBodyPartParam(int32_t lPart, int32_t lPalShift)
{
    return Send(ViewCmd::SetBodyPartParam, lPart, lPalShift);
}

int32_t CViewProxy::ShowAttack(const SActAttackData* pAttack)
{
    return Send(ViewCmd::ShowAttack, reinterpret_cast<intptr_t>(pAttack), 0);
}

int32_t CViewProxy::NoOp(int32_t lValue)
{
    return Send(ViewCmd::NoOp, lValue, 0);
}

int32_t CViewProxy::SetHP(int32_t lHP, int32_t lMaxHP)
{
    return Send(ViewCmd::SetHP, reinterpret_cast<intptr_t>(&lHP), reinterpret_cast<intptr_t>(&lMaxHP));
}

int32_t CViewProxy::HideHP()
{
    return Send(ViewCmd::HideHP, 0, 0);
}

// Fade(false, 0) sends 0 and 0: lStart goes out unadjusted.
int32_t CViewProxy::Fade(bool bFadeIn, int32_t lStart)
{
    return Send(ViewCmd::Fade, bFadeIn ? 1 : 0, lStart);
}
