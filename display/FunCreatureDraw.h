// What every drawing of a creature's body shares, on the map and off it: a part's palette
// shift, the frame group an action and direction pick in a part's action map, and the yellow
// outline of a highlighted figure.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"

class CAniGroup;
class CPalette;
class ICanvas;

// Shifts the palette by the part record's entry; false when the record lacks the entry.
bool Fun_ShiftPartPalette(CPalette& palette, int32_t lResId, int32_t lShift);

// -1 without an action map or for an action the part does not hold; else the direction's group
// among the groups of the actions the map holds up to this one.
int32_t Fun_GetPartFrameGroup(const uint8_t* pActMap, int32_t lAction, int32_t lDir);

// The outline is made on the temporary canvas: the figure is drawn there plain, centred, as
// if the canvas's middle were the point the figure stands on, and the box grows round it.
class COutlineMaker {
public:
    // Fills the temporary canvas with the key colour; without one nothing is outlined.
    explicit COutlineMaker(ICanvas* pTemp);
    // The frame drawn plain at the canvas's middle moved by (dx, dy).
    void AddFrame(CAniGroup* pGroup, int32_t lGroup, int32_t lFrame, int32_t dx, int32_t dy);
    // The one-pixel border of what was drawn, drawn on the canvas round the point.
    void Draw(ICanvas* pCanvas, const POINT& pt);
    bool IsActive() const { return m_pTemp != nullptr; }

private:
    ICanvas* m_pTemp;
    int32_t m_lW, m_lH;
    RECT m_rcBox;
};
