// One sprite palette in the forms its owner draws with: as loaded and shifted, recoloured
// by a colour-change mode (creatures and effects under a status), and brightened copies
// for flashing.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "common/Color16.h"
#include "common/FreeList.h"

constexpr int32_t PALETTE_SIZE = 256;
constexpr int32_t PALETTE_BRIGHT_LEVELS = 28;

// Colour-change modes; 0 or below keeps the base palette, other values change nothing.
constexpr int32_t PAL_CHANGE_NONE = 0;
constexpr int32_t PAL_CHANGE_GREY = 1;
constexpr int32_t PAL_CHANGE_RED = 2;
constexpr int32_t PAL_CHANGE_BLUE_LIGHT = 3;
constexpr int32_t PAL_CHANGE_GREEN = 4;
constexpr int32_t PAL_CHANGE_ORANGE = 5;
constexpr int32_t PAL_CHANGE_LAST = PAL_CHANGE_ORANGE;

class CPalette {
public:
    typedef std::array<CColor16, PALETTE_SIZE> Table;

    CPalette();
    virtual ~CPalette();

    // A count outside 0-256 is clamped; a null array stores no entries.
    void SetColors(const CColor16* pColors, int32_t lCount);
    void ClearColors();
    int32_t GetColorCount() const { return m_lCount; }

    // Shifts the base palette in place. Only entries whose hue lies within lHueRange of the
    // key colour's hue change; a range of 360 takes every entry. With bAbsolute the hue and
    // saturation deltas set the values (around 180 and 127) instead of adding to them.
    void ShiftHSL(int32_t lLightDelta, int32_t lHueDelta, int32_t lSatDelta, bool bAbsolute, CColor16 clrKey,
                  int32_t lHueRange);

    // The table to draw with for a change mode; 0 or below is the base palette.
    const CColor16* GetPalette(int32_t lMode);
    // Brightened copy of GetPalette(lMode); the level is clamped to 0-27.
    const CColor16* GetBrightPalette(int32_t lMode, int32_t lLevel);

private:
    void BuildWorking();
    void BuildBright(const CColor16* pSource);

    Table m_Base;
    Table m_Working;
    // Made on the first flash: most palettes never flash, and a creature view holds 22 of them,
    // which made every new view clear a third of a megabyte. The views of a battle come and
    // go, so the tables go round through the free lists.
    struct SBright : CFreeListNew {
        std::array<Table, PALETTE_BRIGHT_LEVELS> aLevel;
    };
    std::unique_ptr<SBright> m_pBright;
    int32_t m_lCount;
    int32_t m_lChangeMode;  // -1: m_Working must be rebuilt
    int32_t m_lBrightMode;
    // The bright copies follow the base palette: any change to it makes them stale, even
    // when the mode asked for stays the same.
    bool m_bBrightStale;
};
