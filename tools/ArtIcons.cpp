// The goods icons and the guard zone's shield figure. An icon is flat: the item's outline
// bevelled from the top left on a slot whose frame shows the grade.
#include <algorithm>
#include <cmath>

#include "tools/ArtGen.h"
#include "tools/ArtScene.h"

namespace tools {

using namespace art;

namespace {

// Whether the item covers (u, v), both -1..1 across the slot, v down; sets the material.
using Shape = bool (*)(float u, float v, uint8_t& mat);

// The pieces are tested in order and the first that covers the point gives its material; a miss
// leaves mat untouched. The other shapes follow the same scheme.
bool Sword(float u, float v, uint8_t& mat)
{
    // v grows downwards, so a rises towards the upper right: (0.6, -0.6) gives a of about 0.85,
    // the blade's tip, and b of 0.
    float a = (u - v) * 0.7071f, b = (u + v) * 0.7071f;  // along the blade, across it
    if (a > -0.55f && a < 0.85f && std::fabs(b) < 0.09f + 0.02f * (a < 0.7f)) return mat = M_Metal, true;
    if (std::fabs(a + 0.55f) < 0.07f && std::fabs(b) < 0.34f) return mat = M_Gold, true;
    if (a < -0.55f && a > -0.85f && std::fabs(b) < 0.07f) return mat = M_Leather, true;
    return false;
}

bool Bow(float u, float v, uint8_t& mat)
{
    // The bow is an arc of radius 1.05 about (-0.55, 0). At its end angle of 1.15 it reaches u =
    // -0.12, v = 0.96, which is why the string stands at u = -0.12 and meets both tips.
    float d = std::hypot(u + 0.55f, v), ang = std::atan2(v, u + 0.55f);
    if (std::fabs(d - 1.05f) < 0.1f && std::fabs(ang) < 1.15f) return mat = M_Wood, true;
    if (std::fabs(u + 0.12f) < 0.05f && std::fabs(v) < 0.93f) return mat = M_Bone, true;  // the string
    return false;
}

bool Staff(float u, float v, uint8_t& mat)
{
    float a = (u - v) * 0.7071f, b = (u + v) * 0.7071f;
    // Tested before the shaft, whose end at a = 0.62 runs into the ball, so the ball hides the
    // joint.
    if (std::hypot(u - 0.52f, v + 0.52f) < 0.2f) return mat = M_Water, true;
    if (a > -0.9f && a < 0.62f && std::fabs(b) < 0.07f) return mat = M_Wood, true;
    return false;
}

bool Mace(float u, float v, uint8_t& mat)
{
    float a = (u - v) * 0.7071f, b = (u + v) * 0.7071f;
    if (std::hypot(u - 0.42f, v + 0.42f) < 0.3f) return mat = M_Metal, true;
    // Six knobs a sixth of a turn apart. Their centres lie 0.36 out, beyond the head's radius of
    // 0.3, so they stick out as bumps.
    for (int k = 0; k < 6; ++k) {
        float ang = k * kPi / 3, px = 0.42f + std::cos(ang) * 0.36f, py = -0.42f + std::sin(ang) * 0.36f;
        if (std::hypot(u - px, v - py) < 0.08f) return mat = M_Metal, true;
    }
    if (a > -0.9f && a < 0.4f && std::fabs(b) < 0.08f) return mat = M_Wood, true;
    return false;
}

bool Armour(float u, float v, uint8_t& mat)
{
    float w = v < -0.45f ? 0.75f : 0.55f - 0.1f * v;  // shoulders, then a waist
    // The last condition cuts the neck opening out of the shoulder part only.
    if (v > -0.75f && v < 0.75f && std::fabs(u) < w && !(v < -0.45f && std::fabs(u) < 0.22f)) {
        mat = std::fabs(u) > w - 0.12f || v > 0.62f ? M_Leather : M_Metal;
        return true;
    }
    return false;
}

bool Boots(float u, float v, uint8_t& mat)
{
    // Each boot is a leg joined to a foot that reaches further right, so both toes point the same
    // way.
    for (float ox : {-0.38f, 0.32f}) {
        float x = u - ox;
        if ((std::fabs(x) < 0.2f && v > -0.7f && v < 0.55f) || (x > -0.2f && x < 0.38f && v > 0.3f && v < 0.65f)) {
            mat = v > 0.52f ? M_Dark : M_Leather;
            return true;
        }
    }
    return false;
}

bool Helmet(float u, float v, uint8_t& mat)
{
    float d = std::hypot(u / 0.7f, (v - 0.2f) / 0.75f);
    if (d < 1 && v < 0.35f) return mat = M_Metal, true;
    if (v >= 0.35f && v < 0.55f && std::fabs(u) < 0.78f) return mat = M_Metal, true;
    // The dome is tested first and tops out at v = -0.55, so the crest overlaps it without a gap
    // and shows only above it.
    if (std::fabs(u) < 0.08f && v > -0.85f && v < -0.45f) return mat = M_Tunic, true;  // the crest
    return false;
}

bool Cloak(float u, float v, uint8_t& mat)
{
    // The half width grows evenly from 0.25 at the top to 0.75 at the hem.
    float w = 0.25f + 0.5f * (v + 0.8f) / 1.6f;
    if (v > -0.8f && v < 0.8f && std::fabs(u) < w) return mat = M_Tunic, true;
    if (std::hypot(u, v + 0.72f) < 0.14f) return mat = M_Gold, true;  // the clasp
    return false;
}

bool Amulet(float u, float v, uint8_t& mat)
{
    float d = std::hypot(u, (v + 0.15f) * 0.9f);
    if (std::hypot(u, v - 0.3f) < 0.32f) return mat = std::hypot(u, v - 0.3f) < 0.18f ? M_Tunic : M_Gold, true;
    if (std::fabs(d - 0.62f) < 0.06f && v < 0.1f) return mat = M_Gold, true;
    return false;
}

bool Ring(float u, float v, uint8_t& mat)
{
    float d = std::hypot(u / 0.8f, (v - 0.15f) / 0.6f);
    // The stone comes first so that it covers the top of the band, which crosses u = 0 at about v
    // = -0.36.
    if (std::hypot(u, v + 0.5f) < 0.24f) return mat = M_Water, true;
    if (std::fabs(d - 0.85f) < 0.16f) return mat = M_Gold, true;
    return false;
}

}  // namespace

// Out-of-range arguments are clamped, not wrapped, which keeps the table lookups in bounds. The
// class matters only for type 0.
ArtFrame MakeGoodsIcon(int nType, int nClass, int nGrade)
{
    const int kSize = 32;
    Scene s(kSize, kSize, kSize / 2, kSize / 2);
    static const Shape weapons[4] = {Sword, Bow, Staff, Mace};
    static const Shape others[6] = {Armour, Boots, Helmet, Cloak, Amulet, Ring};
    const int type = std::clamp(nType, 0, 6);
    const Shape shape = type == 0 ? weapons[std::clamp(nClass, 1, 4) - 1] : others[type - 1];
    // the grade's frame: grey, green, blue, violet, gold
    static const uint8_t frames[5] = {M_Stone, M_Heal, M_Water, M_Hide, M_Gold};
    const uint8_t frame = frames[std::clamp(nGrade, 1, 5) - 1];
    auto at = [&](int x, int y, uint8_t& mat) {
        // Samples the pixel's centre. The factor 1.18 shrinks the item so that the 13 pixels the
        // frame leaves on each side of the centre span about 0.96 of the shape's range.
        const float u = (x + 0.5f) / (kSize / 2.0f) - 1, v = (y + 0.5f) / (kSize / 2.0f) - 1;
        return shape(u * 1.18f, v * 1.18f, mat);
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int edge = std::min({x, y, kSize - 1 - x, kSize - 1 - y});
            if (edge == 0) {
                s.Put(x, y, M_Dark, 0, 0);
                continue;
            }
            if (edge <= 2) {
                s.Put(x, y, frame, x + y < kSize ? 6 - edge : 4 - edge, 0);  // lit top left
                continue;
            }
            uint8_t mat = 0, nb = 0;
            if (!at(x, y, mat)) {
                s.Put(x, y, M_Dark, 2 + ((x + y) < kSize ? 1 : 0), 0);
                continue;
            }
            int lvl = 5;
            // The bevel asks only whether neighbours are covered, not by which material, so inner
            // seams stay flat. The lit test comes first, so a part one pixel thick turns bright
            // rather than dark.
            if (!at(x - 1, y - 1, nb)) lvl = 7;
            else if (!at(x + 1, y + 1, nb)) lvl = 2;
            else if (!at(x + 2, y + 2, nb)) lvl = 3;
            s.Put(x, y, mat, lvl, 0);
        }
    return s.Finish(-1);
}

int GuardShieldFrameCount() { return 8; }

// A kite shield of light hovering over a ring on the ground, bobbing through 8 frames.
ArtFrame MakeGuardShield(int nFrame)
{
    // The second modulo brings negative frames into range: -1 gives 7.
    const int f = ((nFrame % 8) + 8) % 8;
    Scene s(56, 76, 28, 66);
    const int cx = s.AnchorX(), cy = s.AnchorY();
    const float bob = 2 * std::sin(f * 2 * kPi / 8);
    for (int py = -8; py <= 8; ++py)
        for (int px = -24; px <= 24; ++px) {
            float g = std::hypot(px / 22.0f, py / 7.0f);
            if (std::fabs(g - 1) < 0.12f) s.Put(cx + px, cy + py, M_Water, 5 + (py < 0), 0);
            else if (g < 1 && Bayer(cx + px, cy + py) < 0.25f) s.Put(cx + px, cy + py, M_Water, 3, 0);
        }
    // Only the shield bobs; the ring stays put. At its lowest the shield ends at cy - 13, clear of
    // the ring's top row at cy - 7.
    const float top = cy - 56 + bob;
    for (int py = 0; py < 42; ++py)
        for (int px = -18; px <= 18; ++px) {
            // Full width down to v = 0.45, then a straight taper to the point: row 30 has v = 0.71
            // and a half width of about 8.3.
            float v = py / 42.0f, half = v < 0.45f ? 16 : 16 * (1 - (v - 0.45f) / 0.55f);
            if (std::fabs(static_cast<float>(px)) > half) continue;
            bool rim = std::fabs(static_cast<float>(px)) > half - 2.2f || py < 2;
            bool cross = std::fabs(static_cast<float>(px)) < 2 || std::fabs(py - 14.0f) < 2;
            float lit = 1 - (px + 18) / 36.0f * 0.6f - v * 0.3f;
            // The rim wins over the cross where they meet. The field's light falls to the right
            // and downwards and stays within levels 2 to 4, so the gold stands out.
            int lvl = rim ? 6 + (px < 0) : cross ? 7 : static_cast<int>(2 + 3 * lit);
            s.Put(cx + px, static_cast<int>(top) + py, rim || cross ? M_Gold : M_Water, lvl, 0);
        }
    return s.Finish(-1);
}

}  // namespace tools
