/*
 * Keeps a base table of 16-bit colours and derives a recoloured working table and a set of
 * brightened tables from it, rebuilding them when a request finds them out of date.
 * GetBrightPalette takes its source through GetPalette, so asking for a flash can also switch the
 * working table to another mode. The pointers handed out lead into these shared tables, whose
 * contents change when another mode is asked for.
 */
#include "display/Palette.h"

#include <algorithm>

namespace {

// Sums in 64 bits so deltas from data cannot overflow before the clamp.
int32_t ClampSum(int32_t lValue, int32_t lDelta, int32_t lMin, int32_t lMax)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(lValue) + lDelta, lMin, lMax));
}

int32_t ClampToInt32(int64_t llValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(llValue, INT32_MIN, INT32_MAX));
}

}  // namespace

CPalette::CPalette() : m_lCount(0), m_lChangeMode(0), m_lBrightMode(0), m_bBrightStale(true) {}

CPalette::~CPalette() = default;

void CPalette::SetColors(const CColor16* pColors, int32_t lCount)
{
    m_Base.fill(CColor16());
    m_lCount = pColors ? std::clamp(lCount, 0, PALETTE_SIZE) : 0;
    std::copy(pColors, pColors + m_lCount, m_Base.begin());
    // BuildWorking does nothing for a mode without a recolouring, and GetPalette then hands out
    // this plain copy.
    std::copy(pColors, pColors + m_lCount, m_Working.begin());
    // Rebuilt at once, because GetPalette skips the work while the mode stays the same.
    BuildWorking();
    m_bBrightStale = true;
}

void CPalette::ClearColors()
{
    m_Base.fill(CColor16());
    m_lCount = 0;
    m_bBrightStale = true;
}

void CPalette::ShiftHSL(int32_t lLightDelta, int32_t lHueDelta, int32_t lSatDelta, bool bAbsolute, CColor16 clrKey,
                        int32_t lHueRange)
{
    int32_t lKeyHue, lKeySat, lKeyLight;
    clrKey.ToHSL(lKeyHue, lKeySat, lKeyLight);
    const int64_t llLow = static_cast<int64_t>(lKeyHue) - lHueRange;
    const int64_t llHigh = static_cast<int64_t>(lKeyHue) + lHueRange;
    for (int32_t i = 0; i < m_lCount; ++i) {
        int32_t lHue, lSat, lLight;
        m_Base[i].ToHSL(lHue, lSat, lLight);
        if (lHue < llLow || lHue > llHigh)
            continue;
        // Lightness is added in both ways of shifting; bAbsolute concerns hue and saturation
        // alone.
        lLight = ClampSum(lLight, lLightDelta, 0, 255);
        if (!bAbsolute) {
            int64_t llHue = static_cast<int64_t>(lHue) + lHueDelta;
            // One turn is corrected: 350 + 30 gives 20, and 10 - 20 gives 350.
            if (llHue > 360)
                llHue -= 360;
            else if (llHue < 0)
                llHue += 360;
            lHue = ClampToInt32(llHue);
            lSat = ClampSum(lSat, lSatDelta, 0, 255);
        } else {
            // A delta of 0 leaves the value as it was; otherwise -60 sets hue 120, and 200 is held
            // at 360.
            if (lHueDelta != 0)
                lHue = ClampToInt32(std::min<int64_t>(static_cast<int64_t>(lHueDelta) + 180, 360));
            if (lSatDelta != 0)
                lSat = ClampToInt32(std::min<int64_t>(static_cast<int64_t>(lSatDelta) + 127, 255));
        }
        m_Base[i].SetHSL(lHue, lSat, lLight);
    }
    // No recolouring mode equals -1, so the next request for one rebuilds the working table from
    // the shifted base.
    m_lChangeMode = -1;
    m_bBrightStale = true;
}

const CColor16* CPalette::GetPalette(int32_t lMode)
{
    // m_lChangeMode is left alone here, so going back to the last recolouring needs no rebuild.
    if (lMode <= PAL_CHANGE_NONE)
        return m_Base.data();
    if (lMode != m_lChangeMode) {
        m_lChangeMode = lMode;
        BuildWorking();
    }
    return m_Working.data();
}

const CColor16* CPalette::GetBrightPalette(int32_t lMode, int32_t lLevel)
{
    if (!m_pBright)  // still stale: nothing was built
        m_pBright = std::make_unique<SBright>();
    if (lMode != m_lBrightMode || m_bBrightStale) {
        m_lBrightMode = lMode;
        BuildBright(GetPalette(lMode));
        m_bBrightStale = false;
    }
    return m_pBright->aLevel[std::clamp(lLevel, 0, PALETTE_BRIGHT_LEVELS - 1)].data();
}

void CPalette::BuildWorking()
{
    if (m_lChangeMode < PAL_CHANGE_GREY || m_lChangeMode > PAL_CHANGE_LAST)
        return;
    for (int32_t i = 0; i < m_lCount; ++i) {
        int32_t lHue, lSat, lLight;
        m_Base[i].ToHSL(lHue, lSat, lLight);
        switch (m_lChangeMode) {
        case PAL_CHANGE_GREY:
            lSat = 0;
            break;
        case PAL_CHANGE_RED:
            lHue = 0;
            break;
        case PAL_CHANGE_BLUE_LIGHT:
            lHue = 220;
            lSat = 255;
            lLight = std::min(lLight + 30, 255);
            break;
        case PAL_CHANGE_GREEN:
            lHue = 130;
            lSat = 255;
            break;
        case PAL_CHANGE_ORANGE:
            lHue = 33;
            lSat = 180;
            break;
        }
        m_Working[i].SetHSL(lHue, lSat, lLight);
    }
}

void CPalette::BuildBright(const CColor16* pSource)
{
    for (int32_t lLevel = 0; lLevel < PALETTE_BRIGHT_LEVELS; ++lLevel) {
        // Level 0 adds 4 and level 27 adds 31. Green has six bits against five for red and blue,
        // so it takes twice the amount: (10, 20, 30) at level 0 becomes (14, 28, 31), with blue
        // held at its maximum.
        const int32_t lAdd = lLevel + 4;
        for (int32_t i = 0; i < m_lCount; ++i) {
            const CColor16 clr = pSource[i];
            const int32_t r = std::min(31, clr.GetRed() + lAdd);
            const int32_t g = std::min(63, clr.GetGreen() + 2 * lAdd);
            const int32_t b = std::min(31, clr.GetBlue() + lAdd);
            m_pBright->aLevel[lLevel][i] = CColor16::FromWord(static_cast<uint16_t>((r << 11) | (g << 5) | b));
        }
    }
}
