// Builds the display layer's sample data from its text description and the art generator; the
// window pictures (goods and skill icons, the life bar, the portraits) are MakeDataIcons.cpp's.
#include "tools/MakeDataGen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "common/Color16.h"
#include "common/ResTextWriter.h"
#include "display/FrameSort.h"
#include "display/Palette.h"
#include "display/ResLoader.h"
#include "platform/kxengine/ResTable.h"
#include "tools/ArtGen.h"
#include "tools/MakeDataDesc.h"
#include "tools/MakeDataIcons.h"
#include "tools/SpriteWriter.h"

namespace fs = std::filesystem;

namespace tools {

using namespace makedata;

namespace {

// A body part record opens with one flag byte per creature action; its palette shifts start right
// after, so this is also their offset.
constexpr int kBodyPartHead = CREATURE_ACTIONS;
// A look type must list exactly this many periods. Each is stored as an int32, so the block takes
// 36 bytes of the record.
constexpr int kPeriodColumns = 9;

// Reads each .txt file directly in the folder into entries of the form "kind id key=value ...".
// Entries keep the order of the sorted files and of their lines, which matters later: a part may
// borrow palette shifts only from a part that comes before it.
std::vector<Entry> ReadDescription(const std::string& strDir)
{
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& de : fs::directory_iterator(strDir, ec))
        if (de.is_regular_file() && de.path().extension() == ".txt") files.push_back(de.path());
    // A folder that cannot be opened gives an empty iteration with ec set, so this test has to
    // come before the one for no files, or the real reason would be lost.
    if (ec) throw DescError(strDir + ": " + ec.message());
    if (files.empty()) throw DescError(strDir + ": no .txt description");
    // Directory order is up to the file system; sorting makes the entry order, and with it the
    // written tables, the same on each run.
    std::sort(files.begin(), files.end());

    std::vector<Entry> entries;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        if (!in) throw DescError(path.string() + ": cannot be read");
        std::string raw, line;
        int nLine = 0, nFirst = 0;
        while (std::getline(in, raw)) {
            ++nLine;
            // Comments go before the text is joined, so a '#' on one physical line does not
            // swallow the lines that continue it.
            if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
            if (line.empty()) nFirst = nLine;
            line += raw;
            // A '\' at the end (before any comment) continues the entry on the next line.
            size_t last = line.find_last_not_of(" \t\r");
            if (last != std::string::npos && line[last] == '\\') {
                // The backslash becomes a blank, so the last token of this line and the first of
                // the next stay apart even when the next line has no indent.
                line[last] = ' ';
                continue;
            }
            std::istringstream ss(line);
            // Cleared before the tokens are looked at, so that a blank or comment-only line, which
            // is skipped below, leaves nothing behind for the next entry.
            line.clear();
            std::vector<std::string> tokens;
            for (std::string t; ss >> t;) tokens.push_back(t);
            if (tokens.empty()) continue;
            Entry e;
            e.strWhere = path.filename().string() + ":" + std::to_string(nFirst);
            e.strKind = tokens[0];
            if (tokens.size() < 2) e.Fail("an entry needs an id");
            // Ints splits at commas and takes C number prefixes: "0x10" is 16, "010" is 8, and
            // "5,6" yields two numbers, which the size test below refuses.
            std::vector<long> id = e.Ints(tokens[1]);
            // A magic may also be a variant record: its id's high part (id / kMaxResId) names the magic
            // whose sprite it plays.
            const long nIdLimit = e.strKind == "magic" ? long{kMaxResId} * kMaxResId : kMaxResId;
            if (id.size() != 1 || id[0] < 0 || id[0] >= nIdLimit || id[0] > INT32_MAX)
                e.Fail("id must be 0.." + std::to_string(kMaxResId - 1) + (e.strKind == "magic" ? " or a variant of one" : ""));
            e.nId = static_cast<int>(id[0]);
            for (size_t i = 2; i < tokens.size(); ++i) {
                size_t eq = tokens[i].find('=');
                // The split is at the first '=', so "a=b=c" is key a with value b=c. A key must
                // not be empty, but its value may be. Keys are kept as a list because some, such
                // as part, tint and shift, may be repeated.
                if (eq == std::string::npos || eq == 0) e.Fail("expected key=value: " + tokens[i]);
                e.keys.emplace_back(tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
            }
            entries.push_back(std::move(e));
        }
        // Reached with text left over only when the last line of the file ended in a backslash;
        // the half-read entry is refused rather than dropped.
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            throw DescError(path.filename().string() + ":" + std::to_string(nFirst) + ": continued past the end");
    }
    return entries;
}

// Byte writers, little-endian, into a record already sized.
void SetI32(std::vector<uint8_t>& out, size_t at, long v)
{
    // The four bytes from at onwards must already exist. Negative values are stored in two's
    // complement, so -2 becomes FE FF FF FF.
    uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
void SetF32(std::vector<uint8_t>& out, size_t at, float f)
{
    // Copies the float's bits, not its value: 1.0f is 0x3F800000 and lands as 00 00 80 3F. Going
    // through int32_t keeps the bits intact when SetI32 narrows its argument again.
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    SetI32(out, at, static_cast<long>(static_cast<int32_t>(u)));
}

// Holds the description for one run and writes the packs from it. Pointers into m_entries are
// handed out by Of and kept in m_types, so that vector must not change after construction.
class Builder {
public:
    Builder(std::vector<Entry> entries, std::string strOut)
        : m_entries(std::move(entries)), m_out(std::move(strOut)), m_palette(MakeArtPalette())
    {
    }

    // The order matters. Parts fills m_parts, which Creatures checks part numbers against;
    // Creatures fills m_types, which FrameSort and the portraits index by look type. Files are
    // written as each step goes, so a failure in a late step leaves the earlier files in place.
    void Run()
    {
        // Runs first because later steps count on known kinds and unique ids, and so that such a
        // mistake is found before anything is written.
        CheckKindsAndIds();
        Statics();
        Animations();
        Magic();
        Parts();
        Creatures();
        FrameSort();
        StatusViews();
        WriteLifeBars(Of("lifebar"), m_out);
        WriteSkillIcons(Of("skillicon"), m_out);
        // The kinds are listed in look type order, so an index into this vector is a look type's
        // number.
        std::vector<FigureKind> typeKinds;
        for (const TypeInfo& t : m_types) typeKinds.push_back(t.kind);
        WritePortraits({Of("look"), Of("part"), Of("sort"), Of("portrait"), std::move(typeKinds),
                        [this](const Entry& part, long nShift) { return ShiftedPalette(part, nShift); }},
                       m_out);
    }

private:
    // Returns the entries of one kind in description order. The pointers stay good as long as the
    // Builder does; the result is empty when the kind does not occur, and the callers then write a
    // table with no such records.
    std::vector<const Entry*> Of(const char* szKind) const
    {
        std::vector<const Entry*> v;
        for (const Entry& e : m_entries)
            if (e.strKind == szKind) v.push_back(&e);
        return v;
    }

    template <typename... Args>
    void Write(const std::string& strRel, const Args&... args) const
    {
        // Passes the arguments on to the OutFolder overload that fits them: raw bytes with a size,
        // a byte vector that must not be empty, or text.
        m_out.Write(strRel, args...);
    }

    void CheckKindsAndIds() const
    {
        static const std::set<std::string> kinds = {"static", "anim",   "uianim",  "magic",     "part",     "looktype", "act",
                                                    "look",   "sort",   "status",  "lifebar",   "skillicon", "goodsicon",
                                                    "portrait"};
        // Keyed by output table and id rather than by kind, since two kinds that feed one table
        // must not share an id.
        std::set<std::pair<std::string, int>> seen;
        for (const Entry& e : m_entries) {
            if (!kinds.count(e.strKind)) e.Fail("unknown kind " + e.strKind);
            if (e.strKind == "act") continue;  // several per look type
            // The entry claims a run of ids: with id 200 and three grades it takes 200, 201 and
            // 202, so a static numbered 201 is refused as given twice.
            if (e.strKind == "goodsicon") {
                // Map and window pictures share bmp.rcf; an icon entry stands for all its grades.
                for (int id = e.nId; id < e.nId + GoodsIconGrades(e); ++id)
                    if (!seen.insert({"static", id}).second) e.Fail("picture " + std::to_string(id) + " given twice");
                continue;
            }
            // Map and UI animations share ani.rcf.
            const std::string strTable = e.strKind == "uianim" ? "anim" : e.strKind;
            // insert reports false in second when the pair is already there, which makes the test
            // and the recording one step.
            if (!seen.insert({strTable, e.nId}).second) e.Fail(e.strKind + " " + std::to_string(e.nId) + " given twice");
        }
    }

    static DecorKind DecorOf(const Entry& e)
    {
        return Named<DecorKind>(e, "art",
                                {{"tree", DecorKind::Tree}, {"rock", DecorKind::Rock}, {"bush", DecorKind::Bush},
                                 {"house", DecorKind::House}, {"fence", DecorKind::Fence}, {"flag", DecorKind::Flag},
                                 {"campfire", DecorKind::CampFire}, {"well", DecorKind::Well},
                                 {"reeds", DecorKind::Reeds}});
    }

    void Statics()
    {
        std::vector<kx::SResTableItem> records;
        for (const Entry* e : Of("static")) {
            DecorKind kind = DecorOf(*e);
            // A picture file holds a single frame, so a decoration with more frames would lose all
            // but its first here.
            if (DecorationFrameCount(kind) != 1) e->Fail("an animated art is an anim");
            ArtFrame art = MakeDecoration(kind, 0);
            Box b = OpaqueBox(art);
            // The transparent border is cut away to keep the file small; Cut keeps the crop's
            // place on the canvas in nX and nY.
            SpriteFrame pic = Cut(art, b);
            // 255 is the colour key, which a picture's palette leaves out.
            Write("VStatic/" + std::to_string(e->nId) + ".sfp", WritePicFile(pic, m_palette.colors, 255));
            kx::SResTableItem rec;
            rec.dwId = static_cast<uint32_t>(e->nId);
            // The anchor is stored relative to the cropped picture. With the canvas anchor at x 64
            // and the crop starting at x 20, the record holds 44. The record is seven int32
            // values: the anchor, four foot offsets and the layer.
            PutI32(rec.data, art.nAnchorX - pic.nX);
            PutI32(rec.data, art.nAnchorY - pic.nY);
            PutFootAndLayer(*e, rec.data, 100);
            records.push_back(std::move(rec));
        }
        // The goods icons live in the same bmp.rcf as the map pictures, so the records are handed
        // on here and the table is written only afterwards.
        WriteGoodsIcons(Of("goodsicon"), m_palette, m_out, records);
        Write("Script/bmp.rcf", kx::WriteResTable(records));
    }

    static MagicKind MagicArtOf(const Entry& e)
    {
        return Named<MagicKind>(e, "art",
                                {{"shadow", MagicKind::Shadow}, {"spark", MagicKind::HitSpark},
                                 {"heal", MagicKind::HealGlow}, {"fireball", MagicKind::Fireball},
                                 {"puff", MagicKind::DeathPuff}, {"bead", MagicKind::Bead},
                                 {"arroworb", MagicKind::ArrowOrb}, {"iceorb", MagicKind::IceOrb},
                                 {"trail", MagicKind::TrailSpark}, {"stars", MagicKind::Stars},
                                 {"flame", MagicKind::Flame}, {"ring", MagicKind::Ring},
                                 {"orb", MagicKind::EnergyOrb}, {"impact", MagicKind::EleImpact},
                                 {"halo", MagicKind::SoulHalo}, {"goldsoul", MagicKind::SoulGold},
                                 {"greensoul", MagicKind::SoulGreen}, {"summonfifth", MagicKind::SummonFifth},
                                 {"summonhero", MagicKind::SummonHero}, {"fizzle", MagicKind::SummonFizzle},
                                 {"chest", MagicKind::Chest}, {"glint", MagicKind::Glint},
                                 {"spikesup", MagicKind::SpikesAppear}, {"spikes", MagicKind::Spikes},
                                 {"spikesdown", MagicKind::SpikesClose}, {"ringup", MagicKind::HealRingAppear},
                                 {"healring", MagicKind::HealRing}, {"ringdown", MagicKind::HealRingClose},
                                 {"domeup", MagicKind::DomeAppear}, {"dome", MagicKind::Dome},
                                 {"domedown", MagicKind::DomeClose}, {"fireup", MagicKind::FireAppear},
                                 {"firefield", MagicKind::FireField}, {"firedown", MagicKind::FireClose},
                                 {"bladesweep", MagicKind::BladeSweep}, {"beastburst", MagicKind::BeastBurst},
                                 {"dust", MagicKind::LandingDust},
                                 {"ember", MagicKind::Ember}, {"flake", MagicKind::FrostFlake},
                                 {"lightning", MagicKind::Lightning}, {"bossdust", MagicKind::BossDust},
                                 {"clonepuff", MagicKind::ClonePuff},
                                 {"coolwipe", MagicKind::CoolWipe}, {"goldburst", MagicKind::GoldBurst}});
    }

    // Map animations from the decorations' art, UI animations from the magics'; one record
    // table for both.
    void Animations()
    {
        // Both loops add to the same list, which is why an anim and a uianim may not have the same
        // id even though their sprites go to different folders.
        std::vector<kx::SResTableItem> records;
        for (const Entry* e : Of("anim")) {
            DecorKind kind = DecorOf(*e);
            std::vector<ArtFrame> arts;
            for (int i = 0; i < DecorationFrameCount(kind); ++i) arts.push_back(MakeDecoration(kind, i));
            records.push_back(Animation(*e, "VAnimation/", arts));
        }
        for (const Entry* e : Of("uianim")) {
            MagicKind kind = MagicArtOf(*e);
            std::vector<ArtFrame> arts;
            for (int i = 0; i < MagicFrameCount(kind); ++i) arts.push_back(MakeMagic(kind, i));
            records.push_back(Animation(*e, "VAniUI/", arts));
        }
        Write("Script/ani.rcf", kx::WriteResTable(records));
    }

    // The sprite in FOLDER/ID.mfp and the entry's ani.rcf record.
    kx::SResTableItem Animation(const Entry& e, const std::string& strFolder, const std::vector<ArtFrame>& arts) const
    {
        // The union of the drawn areas of all frames. A frame drawn at x 10..30 and another at
        // 20..50 are both cut to 10..50.
        Box all;
        for (const ArtFrame& a : arts) all.Add(OpaqueBox(a));
        // One box for every frame, so the anchor holds whether or not a drawer adds frame offsets.
        std::vector<SpriteFrame> frames;
        for (const ArtFrame& a : arts) {
            frames.push_back(Cut(a, all));
            // All frames share the box's corner, so their offsets are dropped and the corner is
            // taken off the anchor in the record instead.
            frames.back().nX = frames.back().nY = 0;
        }
        Write(strFolder + std::to_string(e.nId) + ".mfp", WriteAniFile(frames, m_palette.colors, 256));
        kx::SResTableItem rec;
        rec.dwId = static_cast<uint32_t>(e.nId);
        // The record is nine int32 values in this order: delay, pause, anchor x and y, four foot
        // offsets and layer. A delay of 0 is refused.
        PutI32(rec.data, e.IntIn("delay", 100, 1, 100000));
        PutI32(rec.data, e.IntIn("pause", 0, 0, 100000));
        PutI32(rec.data, arts[0].nAnchorX - std::max(0, all.x0));
        PutI32(rec.data, arts[0].nAnchorY - std::max(0, all.y0));
        PutFootAndLayer(e, rec.data, 0);
        return rec;
    }

    // Writes a sprite for each base magic and a text node for each magic, variants included.
    // Unlike the map animations, every frame is cut to its own box and keeps its own offset on the
    // canvas.
    void Magic()
    {
        CResTextWriter res;
        res.Comment("Magic effects by id; the sprite of each is VMagic\\<id>.mfp. Made by makedata.");
        for (const Entry* e : Of("magic")) {
            // A variant plays its base's sprite: only its record is written, from the base's art.
            const Entry* pArt = e;
            if (e->nId >= kMaxResId) {
                // If kMaxResId were 1000, id 12003 would be a variant of magic 12. Ids are read
                // below kMaxResId squared, so the quotient is itself a plain id and a variant
                // never rests on another variant. Magic 0 can have none, because its variants' ids
                // would be plain ids.
                const int nBase = e->nId / kMaxResId;
                const std::vector<const Entry*> magics = Of("magic");
                // The whole list is searched, so a base may stand after its variants in the
                // description.
                auto it = std::find_if(magics.begin(), magics.end(), [nBase](const Entry* m) { return m->nId == nBase; });
                if (it == magics.end()) e->Fail("a variant of magic " + std::to_string(nBase) + ", which is not given");
                pArt = *it;
            }
            MagicKind kind = MagicArtOf(*pArt);
            int n = MagicFrameCount(kind);
            int first = 0, last = n - 1;
            // Picks a single frame of the art instead of its whole run; n is the art's frame
            // count, so the highest choice is n - 1.
            if (e->Has("frame")) first = last = static_cast<int>(e->IntIn("frame", 0, 0, n - 1));
            std::vector<SpriteFrame> frames;
            int ax = 0, ay = 0;
            for (int i = first; i <= last; ++i) {
                ArtFrame a = MakeMagic(kind, i);
                // The node holds one anchor for the whole effect, and it is the one from the last
                // frame taken here.
                ax = a.nAnchorX, ay = a.nAnchorY;
                frames.push_back(Cut(a, OpaqueBox(a)));
            }
            // A variant makes no sprite file; its node alone is written.
            if (pArt == e) Write("VMagic/" + std::to_string(e->nId) + ".mfp", WriteAniFile(frames, m_palette.colors, 256));

            // The id in the name keeps nodes apart when several magics use the same art: art "orb"
            // with ids 5 and 9 gives orb5 and orb9.
            res.BeginNode(pArt->Need("art") + std::to_string(e->nId), static_cast<int32_t>(e->nId));
            res.Ints("Anchor", {ax, ay});
            std::vector<long> off = e->List("offset", 2, {0, 0});
            // Left out only when both numbers are zero; {0, 3} is written in full.
            if (off[0] || off[1]) res.Ints("Offset", {off[0], off[1]});
            res.Int("Delay", e->IntIn("delay", 60, 1, 100000));
            res.Int("LayerValue", e->IntIn("layer", 1, 0, 3));
            if (e->Has("loop")) {
                std::vector<long> loop = e->List("loop", 2, {0, 0});
                res.Ints("LoopIndex", {loop[0], loop[1]});
            }
            // Zero stands for no sound and leaves the key out. The same goes for the shake below,
            // while looptime goes by the key's presence because 0 has a meaning there.
            if (long s = e->IntIn("sound", 0, 0, kMaxResId - 1)) res.Int("SoundID", s);
            // The row of Shake.res the screen shakes by when the magic plays.
            if (long s = e->IntIn("shake", 0, 0, 100)) res.Int("ShakeID", s);
            // What a creature carries: 0 loops until the carrier ends it; the height lifts the
            // magic onto the creature's head or middle; pal shifts its colours (hue, saturation,
            // lightness).
            if (e->Has("looptime")) res.Int("LoopTime", e->IntIn("looptime", 1, 0, 1000));
            if (e->Has("height")) {
                const std::string& h = e->Need("height");
                // Exactly one of the two keys below is written, so any other word has to be
                // refused here or it would count as half.
                if (h != "full" && h != "half") e->Fail("height is full or half");
                res.Int(h == "full" ? "bAddCrtHeight" : "bAddCrtHalfHeight", 1);
            }
            if (e->Has("pal")) {
                std::vector<long> pal = e->List("pal", 3, {0, 0, 0});
                res.Ints("PalValue", {pal[0], pal[1], pal[2]});
            }
            res.EndNode();
        }
        Write("Script/magic.res", res.GetText());
    }

    // What later steps need of a part already written: Creatures only asks whether it exists,
    // later parts copy its shifts, and ShiftedPalette applies one of them.
    struct PartInfo {
        FigureKind kind;
        std::vector<int> actions;
        std::vector<std::vector<long>> shifts;
    };

    // Six numbers as a palette shift takes them: lightness, hue and saturation deltas, absolute
    // flag, key colour 0xRRGGBB, hue range.
    static std::vector<long> ShiftOf(const Entry& e, const std::string& strKey, const std::string& strValue)
    {
        // Order in the value: lightness, hue, saturation, absolute flag, key colour, hue range. So
        // "10,0,0,0,0xFF0000,30" raises lightness by 10 with key colour FF0000 and hue range 30.
        // The first four are not range-checked.
        std::vector<long> v = e.Ints(strValue);
        if (v.size() != 6) e.Fail(strKey + " takes 6 numbers");
        if (v[5] < 0 || v[5] > 360) e.Fail(strKey + " hue range out of 0..360");
        if (v[4] < 0 || v[4] > 0xFFFFFF) e.Fail(strKey + " key colour is 0xRRGGBB");
        return v;
    }

    // The sprite groups of one piece of a figure: every action it has, ascending, 8 directions each.
    const std::vector<std::vector<SpriteFrame>>& PieceGroups(FigureKind kind, int nPiece)
    {
        // The cache is keyed by figure and piece, so parts that differ only in tint share one
        // rendering. The returned reference stays valid as the cache grows, since std::map does
        // not move its elements.
        auto key = std::make_pair(static_cast<int>(kind), nPiece);
        auto it = m_pieces.find(key);
        if (it != m_pieces.end()) return it->second;
        // Each frame is rendered once and all its pieces are cut from it.
        std::vector<std::vector<std::vector<SpriteFrame>>> pieces(kFigurePartCount);
        for (int a : FigureActions(kind))
            for (int d = 0; d < kArtDirections; ++d) {
                // Every piece gets a group for each action and direction, even if it has no frames
                // there, so group numbers match between pieces. A group's place is the action's
                // rank times 8 plus the direction: third action, direction 5, is group 21.
                for (auto& groups : pieces) groups.emplace_back();
                for (int f = 0; f < FigureFrameCount(kind, a); ++f) {
                    std::vector<ArtFrame> arts = MakeFigurePartFrames(kind, a, d, f);
                    for (int p = 0; p < kFigurePartCount; ++p) {
                        const ArtFrame& art = arts[static_cast<size_t>(p)];
                        // Each piece is cropped on its own, and its nX and nY still count from the
                        // figure's canvas, which is what lets the pieces line up when drawn
                        // together.
                        pieces[static_cast<size_t>(p)].back().push_back(Cut(art, OpaqueBox(art)));
                    }
                }
            }
        // All pieces are stored at once, so asking for a figure's weapon after its body renders
        // nothing again.
        for (int p = 0; p < kFigurePartCount; ++p)
            m_pieces.emplace(std::make_pair(static_cast<int>(kind), p), std::move(pieces[static_cast<size_t>(p)]));
        return m_pieces.at(key);
    }

    // The guard zone's shield in every action and direction of the figure, going once round its
    // loop in each action. Its frames sit on the figure's canvas, whose anchor the look type keeps.
    static std::vector<std::vector<SpriteFrame>> ShieldGroups(FigureKind kind)
    {
        // One standing frame serves as the reference for the anchor, the same frame that
        // LookTypeRecord takes its default anchor from.
        const ArtFrame stand = MakeFigureFrame(kind, 0, 4, 0);
        std::vector<std::vector<SpriteFrame>> groups;
        for (int a : FigureActions(kind))
            for (int d = 0; d < kArtDirections; ++d) {
                groups.emplace_back();
                const int n = FigureFrameCount(kind, a);
                for (int f = 0; f < n; ++f) {
                    // Spreads the shield's loop over the action's n frames by whole-number
                    // division: a loop of 8 over 4 frames shows 0, 2, 4, 6, and over 16 frames
                    // shows each twice. The result stays below the loop's length because f is
                    // below n.
                    ArtFrame art = MakeGuardShield(f * GuardShieldFrameCount() / n);
                    SpriteFrame frame = Cut(art, OpaqueBox(art));
                    // Moves the frame so that the shield's anchor falls on the figure's: with
                    // anchors at x 60 and x 40 every shield frame goes 20 to the right.
                    frame.nX += stand.nAnchorX - art.nAnchorX;
                    frame.nY += stand.nAnchorY - art.nAnchorY;
                    groups.back().push_back(std::move(frame));
                }
            }
        return groups;
    }

    // The art palette with the tints baked in, in order, by the palette shift the views apply.
    // Entry 255 stays the colour key.
    std::vector<uint16_t> TintedPalette(const Entry& e) const
    {
        std::vector<uint16_t> colors(m_palette.colors, m_palette.colors + 256);
        std::vector<std::string> tints = e.All("tint");
        // Without a tint the palette's words are returned as they are, with no round trip through
        // CColor16.
        if (tints.empty()) return colors;
        CColor16 base[256];
        for (int i = 0; i < 256; ++i) base[i] = CColor16::FromWord(colors[static_cast<size_t>(i)]);
        CPalette pal;
        pal.SetColors(base, kArtTransparent);
        for (const std::string& t : tints) {
            // Each tint is applied to the same CPalette, so a later one works on the colours the
            // earlier ones left; swapping two tints can change the result.
            std::vector<long> v = ShiftOf(e, "tint", t);
            pal.ShiftHSL(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]), v[3] != 0,
                         CColor16(static_cast<uint32_t>(v[4])), static_cast<int32_t>(v[5]));
        }
        const CColor16* pOut = pal.GetPalette(PAL_CHANGE_NONE);
        // The loop stops before the key entry, so a tint cannot alter the colour that marks
        // transparent pixels.
        for (int i = 0; i < kArtTransparent; ++i) colors[static_cast<size_t>(i)] = pOut[i].GetWord();
        return colors;
    }

    // Writes one sprite per part and a record of its actions and palette shifts. Parts are taken
    // in description order, and each is entered in m_parts only once its record is done, so a part
    // cannot borrow shifts from itself or from a later one.
    void Parts()
    {
        std::vector<kx::SResTableItem> records;
        std::vector<const Entry*> parts = Of("part");
        for (const Entry* e : parts) {
            FigureKind kind = FigureOf(*e);
            std::vector<int> actions = FigureActions(kind);
            // The tint is baked into the sprite's own palette, whereas shifts only go into the
            // record and leave the sprite as it is.
            std::vector<uint16_t> colors = TintedPalette(*e);
            if (e->Has("art")) {
                // A figure of its own art in the figure's layout of actions and frames.
                if (e->Need("art") != "shield") e->Fail("unknown art: " + e->Need("art"));
                Write("VThing/" + std::to_string(e->nId) + ".msp", WriteAniGroupFile(ShieldGroups(kind), colors.data(), 256));
            } else {
                int piece = Named<int>(*e, "piece", {{"body", static_cast<int>(FigurePart::Body)},
                                                     {"weapon", static_cast<int>(FigurePart::Weapon)},
                                                     {"head", static_cast<int>(FigurePart::Head)}});
                Write("VThing/" + std::to_string(e->nId) + ".msp", WriteAniGroupFile(PieceGroups(kind, piece), colors.data(), 256));
            }

            // Another part's palette shifts come first, so one recolour can span a figure's parts.
            std::vector<std::vector<long>> shifts;
            if (const std::string* from = e->Find("shifts")) {
                std::vector<long> from1 = e->Ints(*from);
                // The size is tested before the first number is read, so an empty or longer list
                // ends in the same failure as an unknown part.
                auto it = from1.size() == 1 ? m_parts.find(static_cast<int>(from1[0])) : m_parts.end();
                if (it == m_parts.end()) e->Fail("shifts names no part given before");
                shifts = it->second.shifts;
            }
            // A part's own shifts are numbered after the borrowed ones: with two borrowed, its
            // first own shift is number 3. What was borrowed is passed on in turn, since the full
            // list is what m_parts keeps.
            for (const std::string& s : e->All("shift")) shifts.push_back(ShiftOf(*e, "shift", s));
            if (shifts.size() > 15) e->Fail("at most 15 palette shifts");

            kx::SResTableItem rec;
            rec.dwId = static_cast<uint32_t>(e->nId);
            // The flags are cleared, then set at the action's own number, so actions the figure
            // lacks stay 0.
            rec.data.assign(kBodyPartHead, 0);
            for (int a : actions) rec.data[static_cast<size_t>(a)] = 1;
            for (const auto& v : shifts)
                for (long x : v) PutI32(rec.data, x);
            records.push_back(std::move(rec));
            // The shifts are moved away here, so the record above has to be complete by now.
            m_parts[e->nId] = {kind, actions, std::move(shifts)};
        }
        Write("Script/BodyPart.rcf", kx::WriteResTable(records));
    }

    // The kind of each look type, kept so that later steps need not read its entry again; its
    // place in m_types is the look type's number.
    struct TypeInfo {
        FigureKind kind;
        const Entry* pEntry;
    };

    std::vector<uint8_t> LookTypeRecord(const Entry& e, int nType) const
    {
        namespace O = LookTypeOffset;
        // The figure supplies the defaults, so an entry has to give only its periods; any other
        // measure it names replaces the one taken from the art.
        FigureKind kind = FigureOf(e);
        std::vector<int> actions = FigureActions(kind);
        // Action 0, direction 4, frame 0. In the direction tables below, 0 is up and the numbers
        // go clockwise, so 4 faces down, towards the viewer.
        ArtFrame stand = MakeFigureFrame(kind, 0, 4, 0);
        Box b = OpaqueBox(stand);
        // Height runs from the topmost drawn row to the anchor, not to the lowest row: an anchor
        // at y 90 and a top at y 30 give 60. Width is that of the whole drawn box.
        int height = b.Empty() ? 0 : stand.nAnchorY - b.y0;
        int width = b.Empty() ? 0 : b.x1 - b.x0 + 1;

        std::vector<uint8_t> r(O::SIZE, 0);
        std::vector<long> anchor = e.List("anchor", 2, {stand.nAnchorX, stand.nAnchorY});
        SetI32(r, O::ANCHOR, anchor[0]);
        SetI32(r, O::ANCHOR + 4, anchor[1]);
        long nHeight = e.IntIn("height", height, 0, 1000);
        // The default is half of the height actually used, so an entry that sets only height still
        // gets a matching half height.
        SetI32(r, O::HALF_HEIGHT, e.IntIn("halfheight", nHeight / 2, 0, 1000));
        SetI32(r, O::HEIGHT, nHeight);
        SetI32(r, O::DEATH_EFFECT, e.IntIn("death", 0, 0, 999));
        SetI32(r, O::SHADOW, e.IntIn("shadow", 0, 0, 4));
        const std::string* step = e.Find("step");
        float fStep = step ? std::strtof(step->c_str(), nullptr) : 1.0f;
        // Written as a negation so that NaN fails too. Text that does not start with a number
        // reads as 0 and is refused as well.
        if (!(fStep > 0 && fStep <= 32)) e.Fail("step out of 0..32");
        SetF32(r, O::STEP_UNIT, fStep);
        std::vector<long> periods = e.List("periods", kPeriodColumns, {});
        // The periods have no default: the empty list given as one marks the missing key, while a
        // list of the wrong length has already failed in List.
        if (periods.empty()) e.Fail("missing periods");
        for (int i = 0; i < kPeriodColumns; ++i) SetI32(r, O::PERIODS + 4 * i, periods[static_cast<size_t>(i)]);
        std::vector<long> dirs = e.List("dirs", 8, {1, 1, 1, 1, 1, 1, 1, 1});
        for (int d = 0; d < 8; ++d) SetI32(r, O::DIRECTIONS + 4 * d, dirs[static_cast<size_t>(d)]);

        // Attack points default to where the figure's weapon delivers (a bow's tip, a staff's head),
        // else to a reach in front of the figure, at mid height, per direction.
        static const int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        std::vector<long> def;
        for (int d = 0; d < 8; ++d) {
            int x = 0, y = 0;
            // A figure with an attack point of its own supplies x and y for this direction; the
            // reach below is for figures without one.
            if (FigureAttackPoint(kind, d, &x, &y)) {
                def.push_back(x);
                def.push_back(y);
                continue;
            }
            // Points are relative to the anchor with y growing downwards. For width 40 and height
            // 60, direction 2 gives (20, -30) and direction 1 gives (20, -40). The vertical reach
            // is half the horizontal one.
            def.push_back(kDx[d] * width / 2);
            def.push_back(kDy[d] * width / 4 - nHeight / 2);
        }
        // The list is x,y pairs by direction, so entry 2 * d is the x of direction d. It can only
        // be replaced as a whole, all 16 numbers.
        std::vector<long> att = e.List("attack", 16, def);
        for (int i = 0; i < 16; ++i) SetI32(r, O::ATTACK_POINTS + 4 * i, att[static_cast<size_t>(i)]);

        for (int a : actions) r[static_cast<size_t>(O::ACTION_FLAGS + a)] = 1;
        for (const Entry* act : Of("act")) {
            // An act entry's id is the look type it belongs to, which is why several may share one
            // id.
            if (act->nId != nType) continue;
            // Without this test a forgotten key would fall back to 0 and quietly set action 0.
            if (!act->Has("act")) act->Fail("missing act");
            long a = act->IntIn("act", 0, 0, CREATURE_ACTIONS - 1);
            // All four fields are written, with 0 for a key left out. A second entry for the same
            // action therefore replaces the first one whole instead of adding to it. The ranges
            // keep each byte field from wrapping.
            r[static_cast<size_t>(O::ACTION_COLUMNS + a)] = static_cast<uint8_t>(act->IntIn("column", 0, 0, 8));
            r[static_cast<size_t>(O::ACTION_HIT_FRAME + a)] = static_cast<uint8_t>(act->IntIn("hit", 0, 0, 255));
            r[static_cast<size_t>(O::ACTION_SOUND_FRAME + a)] = static_cast<uint8_t>(act->IntIn("soundframe", 0, 0, 255));
            SetI32(r, static_cast<size_t>(O::ACTION_SOUNDS + 4 * a), act->IntIn("sound", 0, 0, kMaxResId - 1));
        }
        return r;
    }

    // Writes one table for both looks and look types: record 0 holds the types in a nested list,
    // and the records after it are the looks. Types come first because a look's type number is
    // checked against how many there are.
    void Creatures()
    {
        std::vector<const Entry*> types = Of("looktype");
        std::sort(types.begin(), types.end(), [](const Entry* a, const Entry* b) { return a->nId < b->nId; });
        if (types.size() > static_cast<size_t>(MAX_LOOK_TYPES)) types.back()->Fail("too many look types");
        // Look types are found by their place among record 0's children.
        kx::SResTableItem typeList;
        for (size_t i = 0; i < types.size(); ++i) {
            // Place and number must agree, since types are looked up by place. With ids 0, 1, 3
            // the third entry fails, as it stands at place 2.
            if (types[i]->nId != static_cast<int>(i)) types[i]->Fail("look types must be numbered 0, 1, 2... without gaps");
            kx::SResTableItem t;
            t.dwId = static_cast<uint32_t>(i);
            t.data = LookTypeRecord(*types[i], static_cast<int>(i));
            typeList.children.push_back(std::move(t));
            m_types.push_back({FigureOf(*types[i]), types[i]});
        }
        // LookTypeRecord skips acts of other types, so one that names a type past the end would go
        // unnoticed without this check.
        for (const Entry* act : Of("act"))
            if (act->nId >= static_cast<int>(types.size())) act->Fail("no such look type");
        kx::SResTableItem root;
        root.dwId = 0;
        // The type list is record 0's first child, and the types are children of that list, two
        // levels below the root.
        root.children.push_back(std::move(typeList));

        std::vector<kx::SResTableItem> records;
        records.push_back(std::move(root));
        for (const Entry* e : Of("look")) {
            if (e->nId == 0) e->Fail("look id 0 holds the look types");
            if (!e->Has("type")) e->Fail("missing type");
            // With no look types at all the upper limit is -1, so every look is refused.
            long nType = e->IntIn("type", 0, 0, static_cast<long>(types.size()) - 1);
            kx::SResTableItem look;
            look.dwId = static_cast<uint32_t>(e->nId);
            PutI32(look.data, nType);
            std::set<long> used;
            for (const std::string& p : e->All("part")) {
                // index:resource[:alpha or palette shift[:palette shift]]
                std::vector<long> v = e->Ints(p, ':');
                if (v.size() < 2 || v.size() > 4) e->Fail("part is index:resource[:extra[:extra]]");
                if (v[0] < 0 || v[0] >= MAX_BODY_PARTS) e->Fail("body part index out of 0..21");
                if (!used.insert(v[0]).second) e->Fail("body part given twice");
                // Only ids that Parts has entered count, so a look cannot refer to a part that has
                // no record.
                if (!m_parts.count(static_cast<int>(v[1]))) e->Fail("no part " + std::to_string(v[1]));
                kx::SResTableItem part;
                part.dwId = static_cast<uint32_t>(v[0]);
                part.data.push_back(static_cast<uint8_t>(v[0]));
                kx::SResTableItem res;
                res.dwId = static_cast<uint32_t>(v[1]);
                // The resource record is the id as an int32 followed by no, one or two extra
                // bytes, so its length of 4 to 6 tells how many were given.
                PutI32(res.data, v[1]);
                for (size_t i = 2; i < v.size(); ++i) {
                    if (v[i] < 0 || v[i] > 255) e->Fail("part extras are bytes");
                    res.data.push_back(static_cast<uint8_t>(v[i]));
                }
                part.children.push_back(std::move(res));
                look.children.push_back(std::move(part));
            }
            records.push_back(std::move(look));
        }
        Write("Script/Creature.rcf", kx::WriteResTable(records));
    }

    // One entry per look type: the order rows of its parts and, per action, direction and frame,
    // the row to draw with.
    void FrameSort()
    {
        // Maps each look type to its sort entry. The ids were checked to be unique, so nothing is
        // overwritten here.
        std::map<int, const Entry*> sorts;
        for (const Entry* e : Of("sort")) {
            if (e->nId >= static_cast<int>(m_types.size())) e->Fail("no such look type");
            sorts[e->nId] = e;
        }
        // One entry for every look type, including those without a sort, so that the place in the
        // file stays the look type's number.
        std::vector<SFrameSortEntry> entries(m_types.size());
        for (size_t t = 0; t < m_types.size(); ++t) {
            auto it = sorts.find(static_cast<int>(t));
            if (it == sorts.end()) continue;  // no rows: the parts are drawn in index order
            const Entry& e = *it->second;
            std::vector<std::vector<long>> rows;
            for (const std::string& r : e.All("row")) rows.push_back(e.Ints(r));
            // The row count is stored in one byte. Refusing an empty list also keeps rows[0] and
            // the rows.size() - 1 below valid.
            if (rows.empty() || rows.size() > 255) e.Fail("a sort needs 1..255 rows");
            for (const auto& r : rows) {
                if (r.size() != rows[0].size() || r.empty() || r.size() > MAX_BODY_PARTS)
                    e.Fail("rows must list the same number of parts");
                for (long p : r)
                    if (p < 0 || p >= MAX_BODY_PARTS) e.Fail("body part index out of 0..21");
            }
            // Directions in which each later row applies (the first row is the default).
            std::vector<uint8_t> rowOfDir(kArtDirections, 0);
            std::vector<std::string> uses = e.All("dirs");
            if (uses.size() != rows.size() - 1) e.Fail("every row after the first needs its dirs=");
            for (size_t i = 0; i < uses.size(); ++i)
                for (long d : e.Ints(uses[i])) {
                    if (d < 0 || d >= kArtDirections) e.Fail("direction out of 0..7");
                    // The n-th dirs belongs to row n + 1 counted from zero, hence i + 1. A
                    // direction listed under two rows ends up with the later one.
                    rowOfDir[static_cast<size_t>(d)] = static_cast<uint8_t>(i + 1);
                }
            std::vector<int> actions = FigureActions(m_types[t].kind);
            // The table is indexed by action number, so it spans up to the highest action, which
            // is the last because the actions ascend. Actions 0, 2 and 5 make six.
            int nActions = actions.back() + 1, nFrames = 0;
            for (int a : actions) nFrames = std::max(nFrames, FigureFrameCount(m_types[t].kind, a));
            SFrameSortEntry& out = entries[t];
            out.byActions = static_cast<uint8_t>(nActions);
            out.byDirections = static_cast<uint8_t>(kArtDirections);
            out.byFrames = static_cast<uint8_t>(nFrames);
            out.byParts = static_cast<uint8_t>(rows[0].size());
            out.byRows = static_cast<uint8_t>(rows.size());
            // The rows are laid end to end, so part k of row r is at r * byParts + k; this is why
            // all rows must have the same length.
            for (const auto& r : rows)
                for (long p : r) out.rows.push_back(static_cast<uint8_t>(p));
            // Fills a full block of actions, directions and frames, even for actions or frames the
            // figure lacks, so a position can be computed: with 6 frames, action 2, direction 3,
            // frame 1 is at (2 * 8 + 3) * 6 + 1 = 115. The row does not depend on the action or
            // frame.
            for (int a = 0; a < nActions; ++a)
                for (int d = 0; d < kArtDirections; ++d)
                    out.rowNumbers.insert(out.rowNumbers.end(), static_cast<size_t>(nFrames), rowOfDir[static_cast<size_t>(d)]);
        }
        std::vector<uint8_t> out = WriteFrameSortFile(entries);
        Write("Script/FrameSort.Dat", out);
    }

    void StatusViews()
    {
        CResTextWriter res;
        res.Comment("Status displays by status-view id. Made by makedata.");
        for (const Entry* e : Of("status")) {
            res.BeginNode(e->Need("name"), static_cast<int32_t>(e->nId));
            // Apart from name, which titles the node, every key is passed through under its own
            // spelling and in the order given, so a new numeric key needs no change here. Key
            // names are not checked, but a value that is not a list of numbers fails in Ints.
            for (const auto& kv : e->keys) {
                if (kv.first == "name") continue;
                std::vector<int64_t> values;
                for (long v : e->Ints(kv.second)) values.push_back(v);  // numbers only
                res.Ints(kv.first, values);
            }
            res.EndNode();
        }
        Write("Script/StatusView.res", res.GetText());
    }

    // A part's tinted palette with its palette shift nShift (1..15, 0 none) applied, as a view
    // applies it.
    std::vector<uint16_t> ShiftedPalette(const Entry& part, long nShift) const
    {
        // The tints come first because the shift works on the colours the part's sprite really
        // has.
        std::vector<uint16_t> colors = TintedPalette(part);
        if (nShift < 1) return colors;
        // Needs Parts to have run: at() throws for a part not yet entered in m_parts, and that
        // exception is not a DescError.
        const std::vector<std::vector<long>>& shifts = m_parts.at(part.nId).shifts;
        if (static_cast<size_t>(nShift) > shifts.size()) part.Fail("no palette shift " + std::to_string(nShift));
        // Shifts are numbered from 1 and stored from 0, so number 1 is the first in the list,
        // borrowed ones included.
        const std::vector<long>& v = shifts[static_cast<size_t>(nShift - 1)];
        CColor16 base[256];
        for (int i = 0; i < 256; ++i) base[i] = CColor16::FromWord(colors[static_cast<size_t>(i)]);
        CPalette pal;
        pal.SetColors(base, kArtTransparent);
        pal.ShiftHSL(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]), v[3] != 0,
                     CColor16(static_cast<uint32_t>(v[4])), static_cast<int32_t>(v[5]));
        const CColor16* pOut = pal.GetPalette(PAL_CHANGE_NONE);
        // As in TintedPalette, the key entry is not copied back.
        for (int i = 0; i < kArtTransparent; ++i) colors[static_cast<size_t>(i)] = pOut[i].GetWord();
        return colors;
    }

    std::vector<Entry> m_entries;
    OutFolder m_out;
    ArtPalette m_palette;
    // Filled by Parts, keyed by part id.
    std::map<int, PartInfo> m_parts;
    std::map<std::pair<int, int>, std::vector<std::vector<SpriteFrame>>> m_pieces;  // (figure, piece)
    // Filled by Creatures in order of number; empty before that, so FrameSort and the portraits
    // must not run earlier.
    std::vector<TypeInfo> m_types;
};

}  // namespace

// Parses the description without building anything, so only the form of the entries and their ids
// are checked here; kinds, duplicates and values are the Builder's to check.
bool ReadDisplayDescription(const std::string& strDescDir, std::vector<SDescEntry>& entries, std::string& strError)
{
    try {
        std::vector<Entry> read = ReadDescription(strDescDir);
        // Assigning from Entry copies just the SDescEntry part and drops the getters. On failure
        // this line is not reached, so the caller's list keeps what it held.
        entries.assign(read.begin(), read.end());
        return true;
    } catch (const DescError& e) {
        strError = e.what();
        return false;
    }
}

// Returns false with the reason in strError when the description is wrong or a file cannot be
// written. strError is left alone on success, and exceptions other than DescError pass through to
// the caller.
bool MakeDisplayData(const std::string& strDescDir, const std::string& strOutDir, std::string& strError)
{
    try {
        // The Builder lives only for this statement, so the palette callback and entry pointers it
        // gives out must not be kept beyond Run.
        Builder(ReadDescription(strDescDir), strOutDir).Run();
        return true;
    } catch (const DescError& e) {
        strError = e.what();
        return false;
    }
}

}  // namespace tools
