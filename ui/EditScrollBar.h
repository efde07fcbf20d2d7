#pragma once
#include "ui/Signal.h"

// What the edit needs of a scroll bar it is given: the bar follows the text's range and the
// view's place, and tells the edit when the player moves it.
class IXEditScrollBar {
public:
    virtual void ShowBar(bool bShow) = 0;
    virtual bool IsBarVisible() = 0;
    virtual bool IsBarEnabled() = 0;
    virtual void SetBarRange(int nMin, int nMax) = 0;
    virtual void SetBarVisibleCount(int nCount) = 0;
    virtual void SetBarPos(int nPos, bool bRedraw) = 0;
    virtual void LayoutBar() = 0;
    // Emitted with the new position when the player moves the bar.
    virtual signal1<int>& BarPosChanged() = 0;

protected:
    ~IXEditScrollBar() = default;
};
