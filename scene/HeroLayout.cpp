/*
 * Turns the saved layout bytes into a HeroLayout and back, both in the same field order. Reading
 * fills a local layout and hands it over only when every record has passed, so the caller sees
 * either a whole layout or an empty one.
 */
#include "scene/HeroLayout.h"

#include <algorithm>
#include <utility>

#include "common/EngineGlobals.h"
#include "engine/Log.h"

bool ReadHeroLayout(ByteSpan bytes, HeroLayout& out)
{
    out = HeroLayout{};
    CByteReader reader(bytes);
    HeroLayout layout;
    layout.wEnergy = reader.U16();
    layout.byExtraMonsters = reader.U8();
    const uint8_t byHeroes = reader.U8();
    // Three heroes need 4 + 3 * 11 = 37 bytes; 36 are refused here, before the records are sized
    // or read.
    const size_t nNeed = LAYOUT_HEADER_SIZE + size_t{byHeroes} * LAYOUT_RECORD_SIZE;
    if (reader.Failed() || bytes.size() < nNeed) {
        KX_ERROR("ReadHeroLayout, %d bytes hold no layout of %d heroes", static_cast<int>(bytes.size()),
                 static_cast<int>(byHeroes));
        return false;
    }
    layout.vecHeroes.resize(byHeroes);
    for (HeroLayoutRecord& rec : layout.vecHeroes) {
        rec.byClass = reader.U8();
        rec.byX = reader.U8();
        rec.byY = reader.U8();
        for (uint16_t& wSkill : rec.wSkills)
            wSkill = reader.U16();
        if (rec.byClass > LAYOUT_MAX_CLASS) {
            KX_ERROR("ReadHeroLayout, hero class %d", static_cast<int>(rec.byClass));
            return false;
        }
    }
    out = std::move(layout);
    return true;
}

std::vector<uint8_t> WriteHeroLayout(const HeroLayout& layout)
{
    // The count goes out as one byte: of 300 records the first 255 are written and the count says
    // 255. Uncapped, it would wrap to 44 and disagree with the records after it.
    const size_t nHeroes = std::min<size_t>(layout.vecHeroes.size(), UINT8_MAX);
    std::vector<uint8_t> out;
    out.reserve(LAYOUT_HEADER_SIZE + nHeroes * LAYOUT_RECORD_SIZE);
    PutU16(out, layout.wEnergy);
    PutU8(out, layout.byExtraMonsters);
    PutU8(out, static_cast<uint8_t>(nHeroes));
    for (size_t i = 0; i < nHeroes; ++i) {
        const HeroLayoutRecord& rec = layout.vecHeroes[i];
        PutU8(out, rec.byClass);
        PutU8(out, rec.byX);
        PutU8(out, rec.byY);
        for (uint16_t wSkill : rec.wSkills)
            PutU16(out, wSkill);
    }
    return out;
}
