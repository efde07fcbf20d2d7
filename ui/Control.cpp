/*
 * Passes mouse calls to the control the desktop holds as hovered and keys to the focused child,
 * and leaves the mouse to the base when there is no such target.
 */
#include "ui/Control.h"

#include "ui/Desktop.h"

XControlBase* XControl::InputTarget()
{
    XControlBase* pHover = GetDesktop()->GetHoverCtrl();
    // Without the test against this, a hovered container would call its own handler without end. A
    // disabled hover control is passed over too, and the base's handler then takes the mouse.
    return pHover && pHover != this && pHover->IsEnabled() ? pHover : nullptr;
}

int XControl::OnMouseDown(int nButton, int nMods, int x, int y)
{
    if (XControlBase* pTarget = InputTarget())
        return pTarget->OnMouseDown(nButton, nMods, x, y);
    return XControlBase::OnMouseDown(nButton, nMods, x, y);
}

int XControl::OnMouseUp(int nButton, int nMods, int x, int y)
{
    if (XControlBase* pTarget = InputTarget())
        return pTarget->OnMouseUp(nButton, nMods, x, y);
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

int XControl::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    if (XControlBase* pTarget = InputTarget())
        return pTarget->OnMouseMove(nButtons, nMods, x, y);
    return XControlBase::OnMouseMove(nButtons, nMods, x, y);
}

int XControl::OnKeyDown(int nKey, int nMods)
{
    return m_pFocusChild ? m_pFocusChild->OnKeyDown(nKey, nMods) : -1;
}

int XControl::OnKeyUp(int nKey, int nMods)
{
    return m_pFocusChild ? m_pFocusChild->OnKeyUp(nKey, nMods) : -1;
}

int XControl::OnChar(int nChar)
{
    return m_pFocusChild ? m_pFocusChild->OnChar(nChar) : -1;
}
