// What every drawing of a creature's body shares, on the map and off it: a part's palette
// shift, the frame group an action and direction pick in a part's action map, the walk over a
// frame's parts in drawing order, and the yellow outline of a highlighted figure.
#pragma once
#include <cstdint>
#include <vector>

#include "display/AniGroup.h"
#include "display/FrameSort.h"
#include "display/ResLoader.h"
#include "display/ViewCmd.h"
#include "engine/Canvas.h"
#include "platform/win/WinTypes.h"

class CColor16;
class CPalette;
class CParticleEmitter;
class ICanvas;

// Shifts the palette by the part record's entry; false, the palette untouched, when the record
// lacks the entry.
bool Fun_ShiftPartPalette(CPalette& palette, int32_t lResId, int32_t lShift);

// -1 without an action map or for an action the part does not hold; else the direction's group
// among the groups of the actions the map holds up to this one.
int32_t Fun_GetPartFrameGroup(const uint8_t* pActMap, int32_t lAction, int32_t lDir);

// The outlines one view has made, each kept by the frames it was made of, so a figure's pose
// is outlined once and then drawn from its runs of rows. A few poses are kept, the one drawn
// longest ago given up for a new one.
class COutlineCache {
public:
    // One frame of the figure: which, and where about the point the figure stands on.
    struct SPart {
        CAniGroup* pGroup;
        uint32_t dwKey;
        int32_t lGroup, lFrame, dx, dy, w, h;
        bool operator==(const SPart&) const = default;
    };
    static constexpr size_t MAX_POSES = 32;

private:
    friend class COutlineMaker;
    struct SPose {
        std::vector<SPart> vParts;
        std::vector<SCanvasSpan> vSpans;  // about the standing point
        uint32_t dwUsed = 0;
    };
    std::vector<SPart> m_vPending;  // the frames of the drawing under way
    std::vector<SPose> m_vPoses;
    uint32_t m_dwDraws = 0;
};

// The outline is made on the temporary canvas: the figure is drawn there plain, centred, as
// if the canvas's middle were the point the figure stands on, and the box grows round it.
class COutlineMaker {
public:
    // Without a temporary canvas nothing is outlined. The cache keeps what was made.
    COutlineMaker(ICanvas* pTemp, COutlineCache& cache);
    // The frame drawn plain at the canvas's middle moved by (dx, dy).
    void AddFrame(CAniGroup* pGroup, int32_t lGroup, int32_t lFrame, int32_t dx, int32_t dy);
    // The one-pixel border of what was drawn, drawn on the canvas round the point.
    void Draw(ICanvas* pCanvas, const POINT& pt);
    bool IsActive() const { return m_pTemp != nullptr; }

private:
    // The border's runs about the standing point, from the frames on the temporary canvas.
    void Make(std::vector<SCanvasSpan>& vSpans);

    ICanvas* m_pTemp;
    COutlineCache& m_Cache;
    int32_t m_lW, m_lH;
};

// What one part is drawn with; the walk's callers differ only in this.
struct SPartPen {
    uint8_t byAlpha;
    const CColor16* pPalette;
    CParticleEmitter* pEmitter;
};

// One frame of a body: the parts in the look type's drawing order for the frame record, each
// at its frame's offset from pt less the anchor. The body loads the part and picks its frame
// group for the record it plays (LoadPart, GetFrameGroup); fnPen (part) says what a part that
// shows is drawn with. With an outline each drawn frame is also added to it.
template <class TBody, class FnPen>
void Fun_DrawBodyParts(TBody& body, const SViewFrame& frame, const POINT& ptAnchor, ICanvas* pCanvas,
                       const POINT& pt, int32_t lFlags, FnPen&& fnPen, COutlineMaker* pOutline)
{
    uint8_t byOrder[FRAMESORT_MAX_PARTS];
    const int n = g_ResLoader.GetFrameSort(byOrder, frame.lLookType, 0, frame.lFrame, frame.lAction, frame.lDir);
    // Read once: a part's load may set the record's frame count, never its frame.
    const int32_t lFrame = frame.lFrame;
    for (int k = 0; k < n; ++k) {
        const int32_t lPart = byOrder[k];
        if (lPart >= VIEW_PARTS)
            continue;
        CAniGroup* pGroup = body.LoadPart(lPart);
        const int32_t lGroup = pGroup ? body.GetFrameGroup(lPart) : -1;
        if (lGroup == -1)
            continue;
        int32_t ox = 0, oy = 0;
        pGroup->GetFrameOffset(lGroup, lFrame, ox, oy);
        const int32_t dx = ox - ptAnchor.x;
        const int32_t dy = oy - ptAnchor.y;
        const SPartPen pen = fnPen(lPart);
        pGroup->Draw(pCanvas, pt.x + dx, pt.y + dy, lGroup, lFrame, lFlags, pen.byAlpha, pen.pPalette, pen.pEmitter);
        if (pOutline)
            pOutline->AddFrame(pGroup, lGroup, lFrame, dx, dy);
    }
}
