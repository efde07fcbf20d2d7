// The battle layout a won level leaves in the profile for the next one to start from:
//
//   2        energy, unsigned
//   1        monsters 98 to set down
//   1        hero records that follow
//   11 each  class 0..3, tile x - base x + 100, tile y - base y + 100, four skill ids (0 empty)
//
// The save keeps these bytes as they are, so they are read here before anything is placed:
// a layout that does not hold what its header promises is no layout at all.
#pragma once
#include <cstdint>
#include <vector>

#include "common/ByteReader.h"

constexpr int32_t LAYOUT_HEADER_SIZE = 4;
constexpr int32_t LAYOUT_RECORD_SIZE = 11;
constexpr int32_t LAYOUT_SKILLS = 4;
constexpr int32_t LAYOUT_OFFSET = 100;  // added to a tile's distance from the base
constexpr int32_t LAYOUT_MAX_CLASS = 3;

struct HeroLayoutRecord {
    uint8_t byClass = 0;
    uint8_t byX = 0;
    uint8_t byY = 0;
    uint16_t wSkills[LAYOUT_SKILLS] = {};
};

struct HeroLayout {
    uint16_t wEnergy = 0;
    uint8_t byExtraMonsters = 0;
    std::vector<HeroLayoutRecord> vecHeroes;
};

// False, with an error line, when the bytes are shorter than the header and its records or a
// record names a class above 3; the layout is then empty. Bytes past the last record are left.
bool ReadHeroLayout(ByteSpan bytes, HeroLayout& out);
// The bytes of the layout; at most 255 records are written, the count says how many.
std::vector<uint8_t> WriteHeroLayout(const HeroLayout& layout);
