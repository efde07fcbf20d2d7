// A won level's stored layout from arbitrary bytes, as a save may bring it back. What the reader
// takes must be what the bytes promise: a header and as many whole records as it counts, each of
// a hero class; what it takes written again gives those bytes back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/HeroLayout.h"

namespace {

void Check(bool b)
{
    if (!b)
        __builtin_trap();
}

// Worked out from the bytes alone, apart from the reader.
bool Holds(const uint8_t* data, size_t size)
{
    if (size < LAYOUT_HEADER_SIZE)
        return false;
    const size_t nHeroes = data[3];
    if (size < LAYOUT_HEADER_SIZE + nHeroes * LAYOUT_RECORD_SIZE)
        return false;
    for (size_t i = 0; i < nHeroes; ++i)
        if (data[LAYOUT_HEADER_SIZE + i * LAYOUT_RECORD_SIZE] > LAYOUT_MAX_CLASS)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HeroLayout layout;
    layout.wEnergy = 1;  // whatever was there before a refusal must be gone
    const bool bRead = ReadHeroLayout(ByteSpan(data, size), layout);
    Check(bRead == Holds(data, size));
    if (!bRead) {
        Check(layout.wEnergy == 0 && layout.byExtraMonsters == 0 && layout.vecHeroes.empty());
        return 0;
    }
    for (const HeroLayoutRecord& rec : layout.vecHeroes)
        Check(rec.byClass <= LAYOUT_MAX_CLASS);
    const std::vector<uint8_t> again = WriteHeroLayout(layout);
    Check(again.size() == LAYOUT_HEADER_SIZE + layout.vecHeroes.size() * LAYOUT_RECORD_SIZE);
    Check(std::vector<uint8_t>(data, data + again.size()) == again);
    return 0;
}
