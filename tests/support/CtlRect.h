// Where a control stands, in screen points, for tests that place or press controls.
#pragma once
#include "platform/win/WinTypes.h"
#include "ui/ControlBase.h"

namespace test {

// Empty for no control.
inline RECT RectOf(XControlBase* pCtl)
{
    RECT rc{};
    if (pCtl)
        pCtl->GetRect(&rc);
    return rc;
}

}  // namespace test
