#include "display/FunCreatureDraw.h"

#include <algorithm>

#include "common/ByteReader.h"
#include "common/EngineGlobals.h"
#include "display/AniGroup.h"
#include "display/Palette.h"
#include "display/ResLoader.h"
#include "display/ViewCmd.h"
#include "engine/Canvas.h"

namespace {

constexpr uint16_t OUTLINE_FILL = COLOR_KEY_MAGENTA;  // (255, 0, 255)
constexpr uint16_t OUTLINE_COLOR = 0xFFE0;            // (255, 255, 0)

// One palette-shift entry of a body-part record, six 32-bit values in this order.
struct SPalShift {
    int32_t lLight, lHue, lSat, lAbsolute, lKeyColor, lHueRange;
};
constexpr size_t PAL_SHIFT_BYTES = 24;

bool ReadPalShift(const uint8_t* pEntry, SPalShift& out)
{
    if (!pEntry)
        return false;
    CByteReader r(ByteSpan(pEntry, PAL_SHIFT_BYTES), 0);
    if (!r.Has(PAL_SHIFT_BYTES))
        return false;
    for (int32_t* p : {&out.lLight, &out.lHue, &out.lSat, &out.lAbsolute, &out.lKeyColor, &out.lHueRange})
        *p = static_cast<int32_t>(r.U32());
    return true;
}

}  // namespace

bool Fun_ShiftPartPalette(CPalette& palette, int32_t lResId, int32_t lShift)
{
    SPalShift shift;
    if (!ReadPalShift(g_ResLoader.GetPalShift(lResId, lShift), shift))
        return false;
    palette.ShiftHSL(shift.lLight, shift.lHue, shift.lSat, shift.lAbsolute != 0,
                     CColor16(static_cast<uint32_t>(shift.lKeyColor)), shift.lHueRange);
    return true;
}

int32_t Fun_GetPartFrameGroup(const uint8_t* pActMap, int32_t lAction, int32_t lDir)
{
    if (!pActMap || lAction < 0 || lAction >= VIEW_ACTIONS || pActMap[lAction] != 1)
        return -1;
    int32_t lHeld = 0;
    for (int32_t a = 0; a <= lAction; ++a)
        if (pActMap[a] == 1)
            ++lHeld;
    return (lDir & 7) + VIEW_DIRS * (lHeld - 1);
}

COutlineMaker::COutlineMaker(ICanvas* pTemp)
    : m_pTemp(pTemp), m_lW(pTemp ? pTemp->GetWidth() : 0), m_lH(pTemp ? pTemp->GetHeight() : 0),
      m_rcBox{m_lW, m_lH, 0, 0}
{
    if (m_pTemp)
        m_pTemp->Fill(OUTLINE_FILL, nullptr);
}

void COutlineMaker::AddFrame(CAniGroup* pGroup, int32_t lGroup, int32_t lFrame, int32_t dx, int32_t dy)
{
    if (!m_pTemp || !pGroup)
        return;
    const int32_t x = m_lW / 2 + dx;
    const int32_t y = m_lH / 2 + dy;
    pGroup->Draw(m_pTemp, x, y, lGroup, lFrame, 0, 0, nullptr, nullptr);
    m_rcBox.left = std::min<int32_t>(m_rcBox.left, x);
    m_rcBox.top = std::min<int32_t>(m_rcBox.top, y);
    m_rcBox.right = std::max<int32_t>(m_rcBox.right, x + pGroup->GetFrameWidth(lGroup, lFrame));
    m_rcBox.bottom = std::max<int32_t>(m_rcBox.bottom, y + pGroup->GetFrameHeight(lGroup, lFrame));
}

void COutlineMaker::Draw(ICanvas* pCanvas, const POINT& pt)
{
    ICanvas* pTemp = m_pTemp;
    RECT rcBox = m_rcBox;
    const int32_t lW = m_lW, lH = m_lH;
    if (!pCanvas || !pTemp || rcBox.top >= rcBox.bottom || rcBox.left >= rcBox.right || !g_pCanvasMgr)
        return;
    rcBox.left = std::max<int32_t>(rcBox.left, 1);
    rcBox.top = std::max<int32_t>(rcBox.top, 1);
    rcBox.right = std::min<int32_t>(rcBox.right, lW - 1);
    rcBox.bottom = std::min<int32_t>(rcBox.bottom, lH - 1);
    if (rcBox.left > rcBox.right || rcBox.top > rcBox.bottom)
        return;
    IBitmap* pImage = g_pCanvasMgr->CreateIBitmap();
    if (!pImage)
        return;
    const int32_t lImgW = rcBox.right - rcBox.left + 2;
    const int32_t lImgH = rcBox.bottom - rcBox.top + 2;
    if (!pImage->Create(lImgW, lImgH)) {
        pImage->Release();
        return;
    }
    pImage->Fill(OUTLINE_FILL, nullptr);
    // The fill is what the figure is not: a pixel of any other colour is the figure's.
    auto isFigure = [pTemp, lW, lH](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < lW && y < lH && pTemp->GetPixel(x, y) != OUTLINE_FILL;
    };
    for (int32_t y = rcBox.top - 1; y <= rcBox.bottom; ++y)
        for (int32_t x = rcBox.left - 1; x <= rcBox.right; ++x) {
            if (!isFigure(x, y))
                continue;
            if (isFigure(x - 1, y) && isFigure(x + 1, y) && isFigure(x, y - 1) && isFigure(x, y + 1))
                continue;
            pImage->SetPixel(x - rcBox.left + 1, y - rcBox.top + 1, OUTLINE_COLOR, DRAW_MODE_OPAQUE, 255);
        }
    pImage->Draw(pCanvas, pt.x + rcBox.left - lW / 2 - 1, pt.y + rcBox.top - lH / 2 - 1, DRAW_COLORKEY);
    pImage->Release();
}
