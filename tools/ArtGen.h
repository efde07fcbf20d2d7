// Synthetic art for the sample data: shaded isometric figures, map decorations and magic, drawn
// from simple 3D shapes lit from the top left, as paletted frames ready for the sprite writers.
// Everything is computed from numbers; the same call always gives the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr uint8_t kArtTransparent = 255;  // palette entry 255 is the colour key
constexpr int kArtDirections = 8;         // 0 up the screen, counted clockwise: 2 right, 4 down, 6 left

struct ArtFrame {
    int nWidth = 0, nHeight = 0;
    int nAnchorX = 0, nAnchorY = 0;  // the ground point (feet centre) from the top left
    std::vector<uint8_t> indices;    // row by row, kArtTransparent where nothing is drawn
};

struct ArtPalette {
    uint16_t colors[256];  // RGB565
};

// One palette for all the art: 8 shades per material, dark to light, entry 255 magenta.
ArtPalette MakeArtPalette();

// Creature actions, numbered as the creature views number them. Ready is the heroes' other idle:
// a view whose look type has it idles in it, and a preview shows it while the hero is carried.
enum class ArtAction : int { Stand = 0, Ready = 1, Hurt = 2, Die = 3, Walk = 4, Attack = 8, Cast = 9, Shoot = 10, IdleVariant = 18 };

// The hero figures differ by what they carry: the sword and steel cap (Hero), a bow and hood
// (Archer), a staff and hood (Mage), a staff and the cap (Priest). Monster is the horned beast;
// the Spitter is the beast with a throat sac and a spit (action 9); the Flyer hovers on bat
// wings; the slime comes large and small (the child it splits into); the Brute is a clubbing
// giant on a larger canvas. The Wolf is the lean pack wolf; the Guardian is the winged beast of
// the cut-scene, some 220 pixels tall, which has nothing but its flying idle. The Devil is the
// great horned boss with a trident, bat wings and a cast (action 9); the Imp its small clawed
// minion; the Soldier carries spear and shield and casts too (a spear raised to call); the Sword
// is a great blade stuck point-down in the ground, which never walks. The Runner is the beast at
// half its size, which only stands and walks: the level track's runner.
enum class FigureKind {
    Hero, Monster, Tower, Archer, Mage, Priest, Spitter, Flyer, Slime, SmallSlime, Brute, Wolf, Guardian,
    Devil, Imp, Soldier, Sword, Runner
};
bool IsHeroFigure(FigureKind kind);

// Layered parts of a figure; each covers exactly the pixels of the whole figure that belong to it,
// so drawing body, weapon and head in this order gives the whole figure.
enum class FigurePart { Body = 0, Weapon = 1, Head = 2 };
constexpr int kFigurePartCount = 3;

// Frames of the action (idle 4, walk 8, attack 6, hurt 3, death 6; the heroes' ready stance 4,
// their cast and shoot and the spitter's spit 6; the idle variant of beasts and brutes 6; the guardian's wing beat 4;
// the devil's and the soldier's cast 6); 0 when the figure has no such action (a tower and the
// sword do not walk, the runner only stands and walks).
int FigureFrameCount(FigureKind kind, int nAction);
// The actions the figure has, ascending.
std::vector<int> FigureActions(FigureKind kind);

// All frames of one figure share one canvas size and anchor. Out-of-range directions and frames
// wrap; an action the figure lacks gives an empty frame.
ArtFrame MakeFigureFrame(FigureKind kind, int nAction, int nDir, int nFrame);
ArtFrame MakeFigurePartFrame(FigureKind kind, int nPart, int nAction, int nDir, int nFrame);
// Every part of one frame, in FigurePart order, cut from a single render of the figure.
std::vector<ArtFrame> MakeFigurePartFrames(FigureKind kind, int nAction, int nDir, int nFrame);

// Where a figure's attack leaves it, from the anchor in screen pixels (y down), facing nDir at
// the hit frame of its attack: the bow's upper tip as it looses, the staff's head as it casts,
// the spitter's mouth as it spits. False for the figures that strike with no such point (the
// sword, claws, clubs, the tower).
bool FigureAttackPoint(FigureKind kind, int nDir, int* pX, int* pY);

enum class DecorKind { Tree, Rock, Bush, House, Fence, Flag, CampFire, Well, Reeds };
constexpr int kDecorKindCount = 9;

int DecorationFrameCount(DecorKind kind);  // 1 for the static ones; flag 8, camp fire 6, well 4
ArtFrame MakeDecoration(DecorKind kind, int nFrame);

// Shadow frames are the four sizes, smallest first. The anchor of a spark, a fireball, an orb, a
// bead or a trail spark is its centre (it is placed where the hit or the flight is); the others
// stand on the ground. The bead is one link of a chain; the two orbs are the same shining ball in
// gold (an arrow's) and in ice blue; the trail spark is what a flight leaves behind it, fading.
// Stars circle round their centre (lifted onto the head by the magic record); the flame and the
// shield ring stand on the ground. The status looks loop without a seam from last frame to first.
//
// Pick-ups and hazards (ArtPickups.h): the energy orb loops; the souls and the halo go from large
// and bright at frame 0 to small and faint, so a trail started at a later frame is a smaller
// soul; the chest opens its lid and then glows; the glint flashes once and stays dark; each trap
// has an appear, a ground glyph that loops and a closing. The orb, the souls and the glint are
// placed by their centre, the others stand on the ground.
//
// Moving and map skills (ArtSkillMagic.h): the gate's blade runs as a crescent of light down the
// four tiles of its row that it cuts; the guardian's burst is a pillar, rays and rings of golden
// light with healing motes; landing dust spreads round the feet and thins away. All stand on the
// ground.
//
// Particles: the ember is a spark that cools from a white-hot point to a dull red mote; the
// frost flake is a six-armed flake that turns. Both are small and placed by their centre.
//
// The devil's (ArtDevilMagic.h): a lightning bolt falling from the sky onto one tile, the heavy
// dust and cracked ground of the boss's landing, and the puff of dark smoke a clone comes and
// goes in. All stand on the ground.
enum class MagicKind {
    Shadow, HitSpark, HealGlow, Fireball, DeathPuff, Bead, ArrowOrb, IceOrb, TrailSpark, Stars, Flame, Ring,
    EnergyOrb, EleImpact, SoulHalo, SoulGold, SoulGreen, SummonFifth, SummonHero, SummonFizzle, Chest, Glint,
    SpikesAppear, Spikes, SpikesClose, HealRingAppear, HealRing, HealRingClose,
    DomeAppear, Dome, DomeClose, FireAppear, FireField, FireClose,
    BladeSweep, BeastBurst, LandingDust, Ember, FrostFlake, Lightning, BossDust, ClonePuff, CoolWipe, GoldBurst
};
constexpr int kMagicKindCount = 44;

// shadow 4, spark 6, heal 8, fireball 6, puff 8, bead 1, the orbs 4 each, trail spark 5, stars 8,
// flame 6, ring 8; energy orb 8, impact 7, souls and halo 32, summons 10, fizzle 8, chest 8,
// glint 12, trap appears and closings 6, trap glyphs 8; blade 6, burst 10, dust 8; ember and
// frost flake 4; lightning 7, the boss's dust 9, the clone's puff 8; the cooldown wipe 60; the
// gold burst 12
//
// The cooldown wipe is the item boxes' veil over a cooling skill, 32 x 32: frame 0 all dark,
// frame k dark where a hand going clockwise from twelve o'clock has not yet swept k / 59 of the
// turn, so the last frame is clear.
//
// The gold burst is what a window plays over a hero or a skill newly won: a flash, a ring of
// gold light and rays that grow out from the centre, sparks flung out, all fading away. It is
// placed by its centre.
int MagicFrameCount(MagicKind kind);
ArtFrame MakeMagic(MagicKind kind, int nFrame);

// A goods icon, 32 x 32 and centred: the item of the goods type (0 weapon, drawn as the class's
// own: 1 sword, 2 bow, 3 staff, 4 mace; 1 armour, 2 boots, 3 helmet, 4 cloak, 5 amulet, 6 ring)
// on a slot framed in the grade's colour (1-5: grey, green, blue, violet, gold).
ArtFrame MakeGoodsIcon(int nType, int nClass, int nGrade);

// The guard zone's figure for the monster information window: a shield of light over a ground
// ring, 8 frames that loop.
int GuardShieldFrameCount();
ArtFrame MakeGuardShield(int nFrame);

// Life bar pictures, 0xAARRGGBB row by row: the back with its frame, and the filling that is
// drawn over it, cut to the hit points left.
std::vector<uint32_t> MakeLifeBarBack(int nWidth, int nHeight);
std::vector<uint32_t> MakeLifeBar(int nWidth, int nHeight);

// A skill icon, 0xAARRGGBB row by row: a framed tile shaded from the colour (0xRRGGBB) with a
// light mark on it. Marks: 0 blade, 1 arrow, 2 flame, 3 cross, 4 star, 5 fang; others wrap.
constexpr int kSkillIconMarks = 6;
std::vector<uint32_t> MakeSkillIcon(int nSize, uint32_t ulColour, int nMark);

// An uncompressed 32-bit TGA with its origin at the top left.
std::string WriteTga32(const std::vector<uint32_t>& pixels, int nWidth, int nHeight);

}  // namespace tools
