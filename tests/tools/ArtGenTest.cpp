#include "tools/ArtGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace tools;

namespace {

const FigureKind kKinds[] = {FigureKind::Hero,    FigureKind::Monster, FigureKind::Tower, FigureKind::Archer,
                             FigureKind::Mage,    FigureKind::Priest,  FigureKind::Spitter, FigureKind::Flyer,
                             FigureKind::Slime,   FigureKind::SmallSlime, FigureKind::Brute, FigureKind::Wolf,
                             FigureKind::Guardian, FigureKind::Devil, FigureKind::Imp,   FigureKind::Soldier,
                             FigureKind::Sword,   FigureKind::Runner};

// The attack when the figure has one, else its idle (the guardian only flies).
int ShownAction(FigureKind k) { return FigureFrameCount(k, 8) > 0 ? 8 : 0; }

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

Box Opaque(const ArtFrame& f)
{
    Box b;
    for (int y = 0; y < f.nHeight; ++y)
        for (int x = 0; x < f.nWidth; ++x)
            if (f.indices[static_cast<size_t>(y) * f.nWidth + x] != kArtTransparent) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Every frame the art set has, with a name to report.
std::vector<std::pair<std::string, ArtFrame>> AllFrames()
{
    std::vector<std::pair<std::string, ArtFrame>> all;
    for (FigureKind k : kKinds)
        for (int a : FigureActions(k))
            for (int d = 0; d < kArtDirections; ++d)
                for (int f = 0; f < FigureFrameCount(k, a); ++f)
                    all.emplace_back("figure " + std::to_string(static_cast<int>(k)) + " action " + std::to_string(a) +
                                         " dir " + std::to_string(d) + " frame " + std::to_string(f),
                                     MakeFigureFrame(k, a, d, f));
    for (int d = 0; d < kDecorKindCount; ++d)
        for (int f = 0; f < DecorationFrameCount(static_cast<DecorKind>(d)); ++f)
            all.emplace_back("decoration " + std::to_string(d) + " frame " + std::to_string(f),
                             MakeDecoration(static_cast<DecorKind>(d), f));
    for (int m = 0; m < kMagicKindCount; ++m)
        // The cooldown wipe is a veil of the boxes, not a thing on the ground; it ends clear.
        for (int f = 0; m != static_cast<int>(MagicKind::CoolWipe) && f < MagicFrameCount(static_cast<MagicKind>(m)); ++f)
            all.emplace_back("magic " + std::to_string(m) + " frame " + std::to_string(f), MakeMagic(static_cast<MagicKind>(m), f));
    return all;
}

}  // namespace

TEST(ArtGen, FiguresHaveTheGameActionsAndFrameCounts)
{
    struct Case {
        FigureKind kind;
        int nAction, nFrames;
    } cases[] = {
        {FigureKind::Hero, 0, 4},    {FigureKind::Hero, 4, 8},    {FigureKind::Hero, 8, 6},
        {FigureKind::Hero, 2, 3},    {FigureKind::Hero, 3, 6},    {FigureKind::Monster, 4, 8},
        {FigureKind::Monster, 3, 6}, {FigureKind::Tower, 4, 0},   {FigureKind::Tower, 0, 4},
        {FigureKind::Hero, 9, 6},    {FigureKind::Hero, 10, 6},
        {FigureKind::Archer, 10, 6}, {FigureKind::Mage, 9, 6},    {FigureKind::Priest, 4, 8},
        {FigureKind::Monster, 10, 0}, {FigureKind::Tower, 9, 0},
        // The spitter's spit; the idle variant of the beasts and the brute only.
        {FigureKind::Spitter, 9, 6}, {FigureKind::Monster, 9, 0}, {FigureKind::Spitter, 10, 0},
        {FigureKind::Monster, 18, 6}, {FigureKind::Spitter, 18, 6}, {FigureKind::Brute, 18, 6},
        {FigureKind::Flyer, 18, 0}, {FigureKind::Slime, 18, 0}, {FigureKind::Hero, 18, 0},
        {FigureKind::Flyer, 4, 8}, {FigureKind::SmallSlime, 8, 6}, {FigureKind::Brute, 3, 6},
        // The wolf has what a monster view plays; the guardian only its wing beat.
        {FigureKind::Wolf, 8, 6}, {FigureKind::Wolf, 2, 3}, {FigureKind::Wolf, 9, 0}, {FigureKind::Wolf, 18, 0},
        {FigureKind::Guardian, 0, 4}, {FigureKind::Guardian, 4, 0}, {FigureKind::Guardian, 8, 0},
        // The devil and the soldier cast, the imp does not; the sword never walks.
        {FigureKind::Devil, 9, 6}, {FigureKind::Devil, 4, 8}, {FigureKind::Devil, 18, 0}, {FigureKind::Devil, 10, 0},
        {FigureKind::Soldier, 9, 6}, {FigureKind::Soldier, 8, 6}, {FigureKind::Imp, 9, 0}, {FigureKind::Imp, 4, 8},
        {FigureKind::Sword, 0, 4}, {FigureKind::Sword, 2, 3}, {FigureKind::Sword, 3, 6}, {FigureKind::Sword, 8, 6},
        {FigureKind::Sword, 4, 0}, {FigureKind::Sword, 9, 0},
        // The ready stance is the heroes' alone: the monsters idle in 0.
        {FigureKind::Hero, 1, 4}, {FigureKind::Archer, 1, 4}, {FigureKind::Mage, 1, 4}, {FigureKind::Priest, 1, 4},
        {FigureKind::Monster, 1, 0}, {FigureKind::Brute, 1, 0}, {FigureKind::Soldier, 1, 0}, {FigureKind::Tower, 1, 0},
        {FigureKind::Guardian, 1, 0},
        // The runner only stands and walks.
        {FigureKind::Runner, 0, 4}, {FigureKind::Runner, 4, 8}, {FigureKind::Runner, 2, 0}, {FigureKind::Runner, 3, 0},
        {FigureKind::Runner, 8, 0}, {FigureKind::Runner, 18, 0}, {FigureKind::Runner, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FigureFrameCount(c.kind, c.nAction), c.nFrames) << static_cast<int>(c.kind) << " " << c.nAction;
    EXPECT_TRUE(MakeFigureFrame(FigureKind::Tower, 4, 0, 0).indices.empty());
    EXPECT_TRUE(MakeFigureFrame(FigureKind::Sword, 4, 0, 0).indices.empty());
}

TEST(ArtGen, SameCallGivesSameBytes)
{
    for (FigureKind k : kKinds)
        for (int a : FigureActions(k)) {
            ArtFrame first = MakeFigureFrame(k, a, 5, 1), again = MakeFigureFrame(k, a, 5, 1);
            EXPECT_EQ(first.indices, again.indices);
            EXPECT_EQ(first.nAnchorX, again.nAnchorX);
            EXPECT_EQ(MakeFigurePartFrame(k, 1, a, 2, 0).indices, MakeFigurePartFrame(k, 1, a, 2, 0).indices);
        }
    EXPECT_EQ(MakeDecoration(DecorKind::CampFire, 3).indices, MakeDecoration(DecorKind::CampFire, 3).indices);
    EXPECT_EQ(MakeMagic(MagicKind::DeathPuff, 5).indices, MakeMagic(MagicKind::DeathPuff, 5).indices);
    EXPECT_EQ(WriteTga32(MakeLifeBar(40, 6), 40, 6), WriteTga32(MakeLifeBar(40, 6), 40, 6));
}

TEST(ArtGen, EveryFrameStandsOnItsAnchorAndAvoidsTheKeyColour)
{
    const ArtPalette pal = MakeArtPalette();
    ASSERT_EQ(pal.colors[kArtTransparent], 0xF81F);
    for (auto& [name, f] : AllFrames()) {
        ASSERT_GT(f.nWidth, 0) << name;
        ASSERT_EQ(f.indices.size(), static_cast<size_t>(f.nWidth) * f.nHeight) << name;
        EXPECT_TRUE(f.nAnchorX >= 0 && f.nAnchorX < f.nWidth && f.nAnchorY >= 0 && f.nAnchorY < f.nHeight) << name;
        Box b = Opaque(f);
        ASSERT_GE(b.x1, 0) << name << " draws nothing";
        EXPECT_TRUE(b.x0 <= f.nAnchorX && f.nAnchorX <= b.x1) << name;
        for (uint8_t i : f.indices)
            if (i != kArtTransparent) {
                ASSERT_NE(pal.colors[i], 0xF81F) << name << " draws a pixel in the key colour";
            }
    }
}

// The unlock windows' burst: a flash at its centre that spreads out and fades away.
TEST(ArtGen, TheGoldBurstSpreadsFromItsCentreAndFades)
{
    ASSERT_EQ(MagicFrameCount(MagicKind::GoldBurst), 12);
    struct SLit {
        int nCount = 0;
        double dReach = 0;  // the farthest lit pixel from the anchor
    };
    std::vector<SLit> frames;
    for (int f = 0; f < 12; ++f) {
        const ArtFrame a = MakeMagic(MagicKind::GoldBurst, f);
        SLit lit;
        for (int y = 0; y < a.nHeight; ++y)
            for (int x = 0; x < a.nWidth; ++x)
                if (a.indices[static_cast<size_t>(y * a.nWidth + x)] != kArtTransparent) {
                    ++lit.nCount;
                    lit.dReach = std::max(lit.dReach, std::hypot(x + 0.5 - a.nAnchorX, y + 0.5 - a.nAnchorY));
                }
        if (f == 0) {
            EXPECT_NE(a.indices[static_cast<size_t>(a.nAnchorY * a.nWidth + a.nAnchorX)], kArtTransparent);
        }
        frames.push_back(lit);
    }
    for (int f = 1; f < 9; ++f)
        EXPECT_GT(frames[f].dReach, frames[f - 1].dReach) << f;
    EXPECT_LT(frames[11].nCount, frames[4].nCount / 3) << "it fades at the end";
}

TEST(ArtGen, TheCooldownWipeClearsClockwiseFromTwelve)
{
    ASSERT_EQ(MagicFrameCount(MagicKind::CoolWipe), 60);
    // Dark pixels of a frame in the right and the left half.
    const auto Dark = [](int nFrame) {
        const ArtFrame f = MakeMagic(MagicKind::CoolWipe, nFrame);
        EXPECT_EQ(f.nWidth, 32);
        EXPECT_EQ(f.nHeight, 32);
        int n[2] = {};
        for (int y = 0; y < f.nHeight; ++y)
            for (int x = 0; x < f.nWidth; ++x)
                if (f.indices[static_cast<size_t>(y * f.nWidth + x)] != kArtTransparent)
                    ++n[x < f.nWidth / 2 ? 1 : 0];
        return std::pair<int, int>{n[0], n[1]};
    };
    EXPECT_EQ(Dark(0), (std::pair<int, int>{512, 512}));
    EXPECT_EQ(Dark(1).second, 512);
    EXPECT_LT(Dark(1).first, 512);
    // Halfway round the right half is clear, the left still dark; the last frame is clear.
    EXPECT_LE(Dark(30).first, 8);
    EXPECT_GE(Dark(30).second, 500);
    EXPECT_EQ(Dark(59), (std::pair<int, int>{0, 0}));
}

TEST(ArtGen, EightDirectionsOfAFigureDifferPairwise)
{
    for (FigureKind k : kKinds)
        for (int a : {0, ShownAction(k)}) {
            std::vector<ArtFrame> dirs;
            for (int d = 0; d < kArtDirections; ++d) dirs.push_back(MakeFigureFrame(k, a, d, 0));
            for (int i = 0; i < kArtDirections; ++i)
                for (int j = i + 1; j < kArtDirections; ++j)
                    EXPECT_NE(dirs[i].indices, dirs[j].indices) << static_cast<int>(k) << " action " << a << ": " << i << " vs " << j;
        }
}

TEST(ArtGen, WalkFramesDiffer)
{
    for (FigureKind k : {FigureKind::Hero, FigureKind::Monster})
        for (int d : {0, 3, 6}) {
            std::vector<ArtFrame> frames;
            for (int f = 0; f < FigureFrameCount(k, 4); ++f) frames.push_back(MakeFigureFrame(k, 4, d, f));
            for (size_t i = 0; i < frames.size(); ++i)
                for (size_t j = i + 1; j < frames.size(); ++j)
                    EXPECT_NE(frames[i].indices, frames[j].indices) << static_cast<int>(k) << " dir " << d << ": " << i << " vs " << j;
        }
}

TEST(ArtGen, PartsDrawnInOrderMakeTheWholeFigure)
{
    for (FigureKind k : kKinds)
        for (int d : {1, 4, 6}) {
            const int a = ShownAction(k);
            ArtFrame whole = MakeFigureFrame(k, a, d, 2);
            std::vector<uint8_t> layered(whole.indices.size(), kArtTransparent);
            for (int p = 0; p < kFigurePartCount; ++p) {
                ArtFrame part = MakeFigurePartFrame(k, p, a, d, 2);
                EXPECT_EQ(part.indices, MakeFigurePartFrames(k, a, d, 2)[static_cast<size_t>(p)].indices)
                    << "cut from one render alike";
                ASSERT_EQ(part.nWidth, whole.nWidth);
                ASSERT_EQ(part.nHeight, whole.nHeight);
                EXPECT_EQ(part.nAnchorX, whole.nAnchorX);
                EXPECT_GE(Opaque(part).x1, 0) << "part " << p << " of figure " << static_cast<int>(k) << " is empty";
                for (size_t i = 0; i < layered.size(); ++i)
                    if (part.indices[i] != kArtTransparent) layered[i] = part.indices[i];
            }
            EXPECT_EQ(layered, whole.indices) << static_cast<int>(k) << " dir " << d;
        }
}

TEST(ArtGen, SilhouettesTellHeroFromBeast)
{
    // The hero stands tall; the beast is long and low seen from the side.
    Box hero = Opaque(MakeFigureFrame(FigureKind::Hero, 0, 4, 0));
    Box beast = Opaque(MakeFigureFrame(FigureKind::Monster, 0, 2, 0));
    EXPECT_GT(hero.Height(), hero.Width() * 3 / 2);
    EXPECT_GT(hero.Height(), 50);
    EXPECT_GT(beast.Width(), beast.Height());
    // Lying dead, the hero is wider than tall when he fell across the screen.
    Box dead = Opaque(MakeFigureFrame(FigureKind::Hero, 3, 2, 5));
    EXPECT_GT(dead.Width(), dead.Height());
    // The wolf runs long and low; the guardian towers some 220 pixels from raised wing tips to
    // hanging paws (less seen from behind, its wings edge on).
    Box wolf = Opaque(MakeFigureFrame(FigureKind::Wolf, 4, 2, 0));
    EXPECT_GT(wolf.Width(), wolf.Height() * 5 / 4);
    for (int d = 0; d < kArtDirections; ++d) {
        const ArtFrame up = MakeFigureFrame(FigureKind::Guardian, 0, d, 0);
        const Box b = Opaque(up);
        EXPECT_GE(b.Height(), d == 0 ? 160 : 200) << "dir " << d;
        EXPECT_LE(b.Height(), 250) << "dir " << d;
        if (d == 2 || d == 6) {
            EXPECT_LT(b.y1, up.nAnchorY - 20) << "dir " << d << ": seen from the side, its paws hang clear";
        }
    }
}

// The devil's host at its sizes, which its views' heights and hit boxes come from: the boss
// towers over a hero, the imp stands well under one, the soldier is a man's height; the sword
// stands on its point, nothing of it below the ground it is stuck in.
TEST(ArtGen, TheDevilsHostStandsAtItsSizes)
{
    const int hero = Opaque(MakeFigureFrame(FigureKind::Hero, 0, 4, 0)).Height();
    struct Case {
        FigureKind kind;
        int nMinPct, nMaxPct;  // of the hero's standing height
    } cases[] = {
        {FigureKind::Devil, 150, 230}, {FigureKind::Imp, 40, 75}, {FigureKind::Soldier, 90, 125}, {FigureKind::Sword, 115, 170},
    };
    for (const Case& c : cases)
        for (int d : {0, 2, 4}) {
            const int h = Opaque(MakeFigureFrame(c.kind, 0, d, 0)).Height();
            EXPECT_GE(h * 100, hero * c.nMinPct) << static_cast<int>(c.kind) << " dir " << d;
            EXPECT_LE(h * 100, hero * c.nMaxPct) << static_cast<int>(c.kind) << " dir " << d;
        }
    for (int a : FigureActions(FigureKind::Sword))
        for (int d = 0; d < kArtDirections; ++d) {
            const ArtFrame f = MakeFigureFrame(FigureKind::Sword, a, d, 2);
            EXPECT_LE(Opaque(f).y1, f.nAnchorY + 8) << "action " << a << " dir " << d;
        }
}

// The level track's runner is the beast at half size, about the track's height.
TEST(ArtGen, TheRunnerIsTheBeastAtHalfSize)
{
    for (int a : {0, 4})
        for (int d : {2, 4, 6}) {
            const Box beast = Opaque(MakeFigureFrame(FigureKind::Monster, a, d, 1));
            const Box runner = Opaque(MakeFigureFrame(FigureKind::Runner, a, d, 1));
            EXPECT_NEAR(runner.Height() * 2, beast.Height(), 3) << "action " << a << " dir " << d;
            EXPECT_NEAR(runner.Width() * 2, beast.Width(), 3) << "action " << a << " dir " << d;
        }
}

TEST(ArtGen, LifeBarsHaveTheAskedSizeAndWriteAsTopDownTga)
{
    for (auto [w, h] : {std::pair{40, 6}, std::pair{64, 8}, std::pair{3, 3}}) {
        std::vector<uint32_t> back = MakeLifeBarBack(w, h), bar = MakeLifeBar(w, h);
        EXPECT_EQ(back.size(), static_cast<size_t>(w * h));
        EXPECT_EQ(bar.size(), static_cast<size_t>(w * h));
        EXPECT_EQ(back[0] >> 24, 0xFFu);  // the back's frame is opaque
    }
    std::vector<uint32_t> bar = MakeLifeBar(40, 6);
    EXPECT_EQ(bar[2 * 40 + 20] >> 24, 0xFFu);
    EXPECT_GT((bar[2 * 40 + 20] >> 16) & 0xFF, (bar[2 * 40 + 20] >> 8) & 0xFF);  // red
    std::string tga = WriteTga32({0x80112233u, 0xFF445566u}, 2, 1);
    ASSERT_EQ(tga.size(), 18u + 8u);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(static_cast<uint8_t>(tga[12]) | static_cast<uint8_t>(tga[13]) << 8, 2);
    EXPECT_EQ(static_cast<uint8_t>(tga[14]) | static_cast<uint8_t>(tga[15]) << 8, 1);
    EXPECT_EQ(tga[16], 32);
    EXPECT_EQ(tga[17], 0x28);
    EXPECT_EQ(tga.substr(18), std::string("\x33\x22\x11\x80\x66\x55\x44\xFF", 8));
}

TEST(ArtGen, SkillIconsAreOpaqueTilesOfTheirColourWithMarksThatDiffer)
{
    const int n = 32;
    std::vector<std::vector<uint32_t>> marks;
    for (int m = 0; m < kSkillIconMarks; ++m) {
        std::vector<uint32_t> icon = MakeSkillIcon(n, 0x3F8A3A, m);
        ASSERT_EQ(icon.size(), static_cast<size_t>(n * n)) << m;
        for (uint32_t p : icon)
            ASSERT_EQ(p >> 24, 0xFFu) << "mark " << m << ": a hole in the tile";
        // Inside the frame, away from the mark's middle: the colour, green over red and blue.
        const uint32_t p = icon[static_cast<size_t>(3 * n + 3)];
        EXPECT_GT((p >> 8) & 0xFF, (p >> 16) & 0xFF) << m;
        EXPECT_GT((p >> 8) & 0xFF, p & 0xFF) << m;
        for (const auto& other : marks)
            EXPECT_NE(icon, other) << "mark " << m << " looks like an earlier one";
        marks.push_back(std::move(icon));
    }
    EXPECT_EQ(MakeSkillIcon(n, 0x3F8A3A, kSkillIconMarks), marks[0]) << "marks wrap";
    EXPECT_NE(MakeSkillIcon(n, 0xB8461E, 0), marks[0]);
}

// The flights' magics read at a glance: a warm arrow orb, a blue ice orb, both breathing; a grey
// chain bead; a trail spark that dims and thins out before it goes.
// The summed colour of a frame's opaque pixels.
struct Rgb {
    long r = 0, g = 0, b = 0;
    size_t n = 0, nBright = 0;  // opaque pixels; the brightest's red + green + blue
};
Rgb ColourOf(const ArtFrame& f)
{
    static const ArtPalette pal = MakeArtPalette();
    Rgb c;
    for (uint8_t i : f.indices) {
        if (i == kArtTransparent) continue;
        const uint16_t v = pal.colors[i];
        const long r = (v >> 11) * 255 / 31, g = ((v >> 5) & 63) * 255 / 63, b = (v & 31) * 255 / 31;
        c.r += r, c.g += g, c.b += b, ++c.n;
        c.nBright = std::max(c.nBright, static_cast<size_t>(r + g + b));
    }
    return c;
}

TEST(ArtGen, FlightMagicsShowTheirColoursAndTheTrailFades)
{
    const auto colour = ColourOf;
    for (int f = 0; f < MagicFrameCount(MagicKind::ArrowOrb); ++f) {
        Rgb arrow = colour(MakeMagic(MagicKind::ArrowOrb, f)), ice = colour(MakeMagic(MagicKind::IceOrb, f));
        EXPECT_GT(arrow.r, arrow.b * 3 / 2) << "frame " << f;
        EXPECT_GT(ice.b, ice.r * 3 / 2) << "frame " << f;
    }
    EXPECT_NE(MakeMagic(MagicKind::IceOrb, 0).indices, MakeMagic(MagicKind::IceOrb, 1).indices);
    EXPECT_NE(MakeMagic(MagicKind::ArrowOrb, 0).indices, MakeMagic(MagicKind::ArrowOrb, 1).indices);

    ASSERT_EQ(MagicFrameCount(MagicKind::Bead), 1);
    Rgb bead = colour(MakeMagic(MagicKind::Bead, 0));
    EXPECT_LT(std::abs(bead.r - bead.b), static_cast<long>(bead.n) * 40) << "metal grey";

    Rgb last = colour(MakeMagic(MagicKind::TrailSpark, 0));
    for (int f = 1; f < MagicFrameCount(MagicKind::TrailSpark); ++f) {
        Rgb now = colour(MakeMagic(MagicKind::TrailSpark, f));
        EXPECT_LT(now.n, last.n) << "frame " << f << " thins out";
        EXPECT_LT(now.nBright, last.nBright) << "frame " << f << " dims";
        last = now;
    }
}

// A shot leaves from the bow's tip and a spell from the staff's head: above the ground, out on
// the side the hero faces, inside his canvas; a sword has no such point.
TEST(ArtGen, BowAndStaffFiguresDeliverFromTheirWeaponsTip)
{
    for (FigureKind k : {FigureKind::Archer, FigureKind::Mage, FigureKind::Priest}) {
        const ArtFrame stand = MakeFigureFrame(k, 0, 4, 0);
        int x[kArtDirections], y[kArtDirections];
        for (int d = 0; d < kArtDirections; ++d) {
            ASSERT_TRUE(FigureAttackPoint(k, d, &x[d], &y[d])) << static_cast<int>(k);
            EXPECT_LT(y[d], -30) << static_cast<int>(k) << " dir " << d << ": held high";
            EXPECT_GE(stand.nAnchorX + x[d], 0);
            EXPECT_LT(stand.nAnchorX + x[d], stand.nWidth);
            EXPECT_GE(stand.nAnchorY + y[d], 0);
        }
        EXPECT_GT(x[2], 0) << static_cast<int>(k) << ": facing right";
        EXPECT_LT(x[6], 0) << static_cast<int>(k) << ": facing left";
    }
    // The spitter's gob leaves its mouth: low in front of it, at the head's height.
    const ArtFrame spitter = MakeFigureFrame(FigureKind::Spitter, 0, 4, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(FigureAttackPoint(FigureKind::Spitter, 2, &x, &y));
    EXPECT_GT(x, 15);
    EXPECT_LT(y, -5);
    EXPECT_GT(y, -spitter.nAnchorY);
    ASSERT_TRUE(FigureAttackPoint(FigureKind::Spitter, 4, &x, &y));
    EXPECT_EQ(x, 0) << "facing down, straight below its head";
    for (FigureKind k : {FigureKind::Hero, FigureKind::Monster, FigureKind::Tower, FigureKind::Brute, FigureKind::Flyer})
        EXPECT_FALSE(FigureAttackPoint(k, 2, &x, &y)) << static_cast<int>(k);
}

// What a status carries reads at a glance and keeps moving while it lasts: golden stars, red
// flames, a blue shield ring, every frame unlike the one before, the last one included (they loop
// until the status ends).
TEST(ArtGen, StatusMagicsShowTheirColoursAndNeverStandStill)
{
    struct Case {
        MagicKind kind;
        int nFrames;
        bool (*hue)(const Rgb&);
    } cases[] = {
        {MagicKind::Stars, 8, [](const Rgb& c) { return c.r > c.b * 3 / 2 && c.g > c.b * 3 / 2; }},
        {MagicKind::Flame, 6, [](const Rgb& c) { return c.r > c.g && c.r > c.b * 2; }},
        {MagicKind::Ring, 8, [](const Rgb& c) { return c.b > c.r * 3 / 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)));
        ASSERT_EQ(MagicFrameCount(c.kind), c.nFrames);
        for (int f = 0; f < c.nFrames; ++f) {
            const ArtFrame now = MakeMagic(c.kind, f), next = MakeMagic(c.kind, (f + 1) % c.nFrames);
            EXPECT_TRUE(c.hue(ColourOf(now))) << "frame " << f;
            EXPECT_GT(ColourOf(now).n, 20u) << "frame " << f;
            EXPECT_NE(now.indices, next.indices) << "frame " << f << " to the next";
        }
    }
}

// The map skills' magics read at a glance: the gate's blade is steel-blue light that runs down its
// row towards lower tile x (up and left) frame by frame; the guardian's burst is golden and
// spreads; the landing dust spreads and thins away before it ends.
TEST(ArtGen, MapSkillMagicsShowTheirColoursAndMove)
{
    auto centre = [](const ArtFrame& f, int nBright) {
        long sx = 0, sy = 0, n = 0;
        static const ArtPalette pal = MakeArtPalette();
        for (int y = 0; y < f.nHeight; ++y)
            for (int x = 0; x < f.nWidth; ++x) {
                const uint8_t i = f.indices[static_cast<size_t>(y) * f.nWidth + x];
                if (i == kArtTransparent) continue;
                const uint16_t v = pal.colors[i];
                if (((v >> 11) & 31) + ((v >> 5) & 63) / 2 + (v & 31) < nBright) continue;
                sx += x - f.nAnchorX, sy += y - f.nAnchorY, ++n;
            }
        return std::pair<double, double>{n ? static_cast<double>(sx) / n : 0, n ? static_cast<double>(sy) / n : 0};
    };
    ASSERT_EQ(MagicFrameCount(MagicKind::BladeSweep), 6);
    double lastX = 1e9;
    for (int f = 0; f < 6; ++f) {
        const ArtFrame fr = MakeMagic(MagicKind::BladeSweep, f);
        const Rgb c = ColourOf(fr);
        EXPECT_GT(c.b, c.r) << "frame " << f;
        const double x = centre(fr, 80).first;  // the bright crescent, not the faint row
        EXPECT_LT(x, lastX - 5) << "frame " << f << " runs on";
        lastX = x;
    }
    ASSERT_EQ(MagicFrameCount(MagicKind::BeastBurst), 10);
    const Rgb burst = ColourOf(MakeMagic(MagicKind::BeastBurst, 2));
    EXPECT_GT(burst.r, burst.b * 5 / 4) << "golden";
    EXPECT_GT(Opaque(MakeMagic(MagicKind::BeastBurst, 6)).Width(), Opaque(MakeMagic(MagicKind::BeastBurst, 1)).Width());
    ASSERT_EQ(MagicFrameCount(MagicKind::LandingDust), 8);
    EXPECT_GT(Opaque(MakeMagic(MagicKind::LandingDust, 5)).Width(), Opaque(MakeMagic(MagicKind::LandingDust, 0)).Width());
    EXPECT_LT(ColourOf(MakeMagic(MagicKind::LandingDust, 7)).n, ColourOf(MakeMagic(MagicKind::LandingDust, 4)).n)
        << "it thins away";
}

// The devil's magics read at a glance: the bolt is blue-white light from far overhead down to its
// tile and flickers; the boss's dust spreads wider than a charge's and thins away; the clone's
// puff is darker than the death puff and thins away too.
TEST(ArtGen, DevilMagicsShowTheirColoursAndMove)
{
    ASSERT_EQ(MagicFrameCount(MagicKind::Lightning), 7);
    for (int f : {1, 2, 4}) {
        const ArtFrame bolt = MakeMagic(MagicKind::Lightning, f);
        const Box b = Opaque(bolt);
        EXPECT_GT(bolt.nAnchorY - b.y0, 200) << "frame " << f << " falls from high";
        EXPECT_GE(b.y1, bolt.nAnchorY) << "frame " << f << " reaches its tile";
        const Rgb c = ColourOf(bolt);
        EXPECT_GT(c.b, c.r) << "frame " << f;
    }
    EXPECT_NE(MakeMagic(MagicKind::Lightning, 2).indices, MakeMagic(MagicKind::Lightning, 3).indices);
    ASSERT_EQ(MagicFrameCount(MagicKind::BossDust), 9);
    EXPECT_GT(Opaque(MakeMagic(MagicKind::BossDust, 5)).Width(), Opaque(MakeMagic(MagicKind::LandingDust, 5)).Width() * 3 / 2);
    EXPECT_LT(ColourOf(MakeMagic(MagicKind::BossDust, 8)).n, ColourOf(MakeMagic(MagicKind::BossDust, 4)).n);
    ASSERT_EQ(MagicFrameCount(MagicKind::ClonePuff), 8);
    auto brightness = [](const Rgb& c) { return (c.r + c.g + c.b) / static_cast<long>(std::max<size_t>(1, c.n)); };
    EXPECT_LT(brightness(ColourOf(MakeMagic(MagicKind::ClonePuff, 2))), brightness(ColourOf(MakeMagic(MagicKind::DeathPuff, 2))) * 2 / 3);
    EXPECT_LT(ColourOf(MakeMagic(MagicKind::ClonePuff, 7)).n, ColourOf(MakeMagic(MagicKind::ClonePuff, 2)).n);
}
