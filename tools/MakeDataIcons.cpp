/*
 * Each writer here takes entries of one kind, reads their numbers within fixed ranges, has the art
 * functions draw the pixels and hands the encoded bytes to the output folder. Goods icons go
 * through the palette and leave one table record per picture; the other pictures are 32-bit TGA.
 * Portraits need the most joining: a portrait names a look, the look names its parts, and the sort
 * for the look's type gives the layer order. The functions share no state with one another.
 */
#include "tools/MakeDataIcons.h"

#include <map>
#include <string>
#include <utility>

#include "tools/ArtPortrait.h"
#include "tools/SpriteWriter.h"

namespace tools::makedata {

// The last picture id is nId + grades - 1, and the check keeps it below kMaxResId.
int GoodsIconGrades(const Entry& e)
{
    const long n = e.IntIn("grades", 5, 1, 5);
    if (e.nId + n > kMaxResId) e.Fail("grades run past the last id");
    return static_cast<int>(n);
}

void WriteGoodsIcons(const std::vector<const Entry*>& icons, const ArtPalette& palette, const OutFolder& out,
                     std::vector<kx::SResTableItem>& records)
{
    for (const Entry* e : icons) {
        const int type = static_cast<int>(e->IntIn("type", 0, 0, 6));
        const int cls = static_cast<int>(e->IntIn("class", 0, 0, 4));
        // Type 0 is the weapon, whose picture depends on the class; the default of 0 stands for a
        // missing key, which the other types may leave out.
        if (type == 0 && cls == 0) e->Fail("a weapon icon needs its class 1..4");
        for (int g = 1; g <= GoodsIconGrades(*e); ++g) {
            // Grades count from 1 but ids from the entry's own: entry 200 with 3 grades writes
            // 200, 201 and 202.
            const int id = e->nId + g - 1;
            ArtFrame art = MakeGoodsIcon(type, cls, g);
            SpriteFrame pic = Cut(art, Box{0, 0, art.nWidth - 1, art.nHeight - 1});
            out.Write("VStaticUI/" + std::to_string(id) + ".sfp", WritePicFile(pic, palette.colors, 255));
            kx::SResTableItem rec;
            rec.dwId = static_cast<uint32_t>(id);
            PutI32(rec.data, art.nAnchorX);
            PutI32(rec.data, art.nAnchorY);
            PutFootAndLayer(*e, rec.data, 100);
            records.push_back(std::move(rec));
        }
    }
}

void WriteLifeBars(const std::vector<const Entry*>& bars, const OutFolder& out)
{
    // Tested before bars[0] is touched, so an empty list fails with a message.
    if (bars.size() != 1) throw DescError("the description needs exactly one lifebar entry");
    const Entry& e = *bars[0];
    int w = static_cast<int>(e.IntIn("width", 40, 3, 512)), h = static_cast<int>(e.IntIn("height", 6, 3, 64));
    const int nDrop = static_cast<int>(e.IntIn("drop", 0, 0, 100));
    // The game centres the pictures a fixed height over a creature's feet; clear rows above the
    // bar bring it down by the drop, to the heads of figures shorter than that height.
    auto hang = [&](const std::vector<uint32_t>& bar) {
        // Twice the drop is added because the picture is centred: a bar 6 high with a drop of 10
        // becomes 26 rows with the bar in rows 20 to 25, its middle 10 rows below the picture's.
        std::vector<uint32_t> px(static_cast<size_t>(w) * 2 * nDrop, 0u);
        px.insert(px.end(), bar.begin(), bar.end());
        return WriteTga32(px, w, h + 2 * nDrop);
    };
    out.Write("UI/Common/BloodBack.TGA", hang(MakeLifeBarBack(w, h)));
    out.Write("UI/Common/Blood.TGA", hang(MakeLifeBar(w, h)));
}

void WriteSkillIcons(const std::vector<const Entry*>& icons, const OutFolder& out)
{
    for (const Entry* e : icons) {
        const long colour = e->IntIn("colour", 0x808080, 0, 0xFFFFFF);
        const int mark = static_cast<int>(e->IntIn("mark", 0, 0, kSkillIconMarks - 1));
        const int size = static_cast<int>(e->IntIn("size", 32, 8, 128));
        out.Write("UI/Skill/" + std::to_string(e->nId) + ".tga",
                  WriteTga32(MakeSkillIcon(size, static_cast<uint32_t>(colour), mark), size, size));
    }
}

void WritePortraits(const PortraitSources& src, const OutFolder& out)
{
    // Indexed by id for the joins below; of two entries with one id the later wins.
    std::map<int, const Entry*> looks, parts, sorts;
    for (const Entry* e : src.looks) looks[e->nId] = e;
    for (const Entry* e : src.parts) parts[e->nId] = e;
    for (const Entry* e : src.sorts) sorts[e->nId] = e;
    for (const Entry* e : src.portraits) {
        const long nLook = e->IntIn("look", 0, 0, kMaxResId - 1);
        auto look = looks.find(static_cast<int>(nLook));
        if (look == looks.end()) e->Fail("no look " + std::to_string(nLook));
        const long nType = look->second->Int("type", 0);
        // A look type with no figure in typeKinds makes at() throw.
        const FigureKind kind = src.typeKinds.at(static_cast<size_t>(nType));
        // index -> (part entry, palette shift number)
        std::map<long, std::pair<const Entry*, long>> dressed;
        // A part reads index:part:extras. "2:105:3" puts part 105 with shift 3 at index 2, and a
        // later part with the same index replaces it.
        for (const std::string& p : look->second->All("part")) {
            const std::vector<long> v = look->second->Ints(p, ':');
            long nShift = 0;
            for (size_t i = 2; i < v.size(); ++i)
                if (v[i] <= 15) nShift = v[i];  // above 15 an extra is an alpha
            dressed[v[0]] = {parts.at(static_cast<int>(v[1])), nShift};
        }
        // The sort's first row gives the drawing order; without a sort the map's ascending index
        // does.
        std::vector<long> order;
        if (auto sort = sorts.find(static_cast<int>(nType)); sort != sorts.end())
            order = sort->second->Ints(sort->second->All("row").front());
        else
            for (const auto& kv : dressed) order.push_back(kv.first);
        std::vector<SPortraitLayer> layers;
        for (long nIndex : order) {
            // The order may list indices this look does not dress. A dressed index missing from
            // the order is not drawn.
            auto it = dressed.find(nIndex);
            if (it == dressed.end()) continue;
            const Entry& part = *it->second.first;
            SPortraitLayer layer;
            layer.eKind = FigureOf(part);
            // Hero figures may wear each other's parts; other figures need an exact match.
            if (layer.eKind != kind && !(IsHeroFigure(layer.eKind) && IsHeroFigure(kind)))
                e->Fail("part " + std::to_string(part.nId) + " is not of the look's figure");
            layer.nPiece = Named<int>(part, "piece", {{"body", static_cast<int>(FigurePart::Body)},
                                                      {"weapon", static_cast<int>(FigurePart::Weapon)},
                                                      {"head", static_cast<int>(FigurePart::Head)}});
            layer.colors = src.partColours(part, it->second.second);
            layers.push_back(std::move(layer));
        }
        const int nSide = static_cast<int>(e->IntIn("size", 52, 8, 256));
        const bool bLit = e->IntIn("lit", 0, 0, 1) != 0;
        out.Write("UI/Head/" + std::to_string(e->nId) + ".TGA", WriteTga32(MakePortrait(layers, nSide, bLit), nSide, nSide));
    }
}

}  // namespace tools::makedata
