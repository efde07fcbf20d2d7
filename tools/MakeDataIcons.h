// The display data's window pictures drawn from the description: the goods icons, one per grade;
// the skill icons; the life bar; and the heads' portraits rendered from the looks.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/kxengine/ResTable.h"
#include "tools/ArtGen.h"
#include "tools/MakeDataDesc.h"

namespace tools::makedata {

// How many grades a goods icon entry stands for, each a picture id one above the last.
int GoodsIconGrades(const Entry& e);
// VStaticUI\<id>.sfp for every grade of each entry, and their bmp.rcf records.
void WriteGoodsIcons(const std::vector<const Entry*>& icons, const ArtPalette& palette, const OutFolder& out,
                     std::vector<kx::SResTableItem>& records);

// UI\Common\BloodBack.TGA and Blood.TGA from the one lifebar entry.
void WriteLifeBars(const std::vector<const Entry*>& bars, const OutFolder& out);
// The UI pack's Skill\<id>.tga, one per skill id.
void WriteSkillIcons(const std::vector<const Entry*>& icons, const OutFolder& out);

// What a portrait is rendered from: the description's looks, parts, sorts and portraits, the
// figure of each look type by its number, and a part's colours with a palette shift number
// (1..15, 0 none) applied as a view applies it.
struct PortraitSources {
    std::vector<const Entry*> looks, parts, sorts, portraits;
    std::vector<FigureKind> typeKinds;
    std::function<std::vector<uint16_t>(const Entry& part, long nShift)> partColours;
};
// The UI pack's Head\<id>.TGA: a look's pieces as its parts and palette shifts dress them, in
// its look type's drawing order.
void WritePortraits(const PortraitSources& src, const OutFolder& out);

}  // namespace tools::makedata
