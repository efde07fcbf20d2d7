// Magic of the synthetic art: ground shadows, hit sparks, the heal glow, the fireball, the death
// puff, the chain's bead, the two orbs of flights, the spark a flight trails and the looks that
// statuses carry: stars over a dazed head, flames at a burning creature's feet and a shield ring.
#include <algorithm>
#include <cmath>

#include "tools/ArtGen.h"
#include "tools/ArtDevilMagic.h"
#include "tools/ArtPickups.h"
#include "tools/ArtSkillMagic.h"
#include "tools/ArtScene.h"

namespace tools {

using namespace art;

namespace {

constexpr int kCoolWipeFrames = 60;
constexpr int kCoolWipeSize = 32;

ArtFrame MakeCoolWipe(int nFrame)
{
    const int f = ((nFrame % kCoolWipeFrames) + kCoolWipeFrames) % kCoolWipeFrames;
    const double swept = static_cast<double>(f) / (kCoolWipeFrames - 1);
    ArtFrame a;
    a.nWidth = a.nHeight = kCoolWipeSize;
    a.indices.assign(static_cast<size_t>(kCoolWipeSize * kCoolWipeSize), kArtTransparent);
    const double c = kCoolWipeSize / 2.0;
    for (int y = 0; y < kCoolWipeSize; ++y)
        for (int x = 0; x < kCoolWipeSize; ++x) {
            // The pixel's turn from twelve o'clock, clockwise, 0 up to 1.
            double turn = std::atan2(x + 0.5 - c, c - (y + 0.5)) / (2 * M_PI);
            if (turn < 0) turn += 1;
            if (f == 0 || turn >= swept) a.indices[static_cast<size_t>(y * kCoolWipeSize + x)] = M_Shadow * 8;
        }
    return a;
}

constexpr int kGoldBurstFrames = 12;
constexpr int kGoldBurstSize = 112;

ArtFrame MakeGoldBurst(int nFrame)
{
    const int f = ((nFrame % kGoldBurstFrames) + kGoldBurstFrames) % kGoldBurstFrames;
    const float t = f / static_cast<float>(kGoldBurstFrames - 1);  // 0 flash .. 1 gone
    const float c = kGoldBurstSize / 2.0f;
    const float fade = 1 - t * t;
    ArtFrame a;
    a.nWidth = a.nHeight = kGoldBurstSize;
    a.nAnchorX = a.nAnchorY = kGoldBurstSize / 2;
    a.indices.assign(static_cast<size_t>(kGoldBurstSize * kGoldBurstSize), kArtTransparent);
    auto put = [&](int x, int y, uint8_t mat, int lvl) {
        if (x < 0 || y < 0 || x >= kGoldBurstSize || y >= kGoldBurstSize || lvl < 0) return;
        uint8_t& at = a.indices[static_cast<size_t>(y * kGoldBurstSize + x)];
        // A brighter light wins over a dimmer one where they cross.
        const int old = at == kArtTransparent ? -1 : at % 8;
        if (lvl > old) at = static_cast<uint8_t>(mat * 8 + std::min(lvl, 7));
    };
    const float ring = 6 + 40 * std::sqrt(t), dRays = 10 + 42 * std::pow(t, 0.6f);
    for (int y = 0; y < kGoldBurstSize; ++y)
        for (int x = 0; x < kGoldBurstSize; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c, d = std::hypot(dx, dy);
            // The flash at the heart, shrinking as the burst goes on.
            const float core = (1 - t) * 16;
            if (d < core && Bayer(x, y) < fade + 0.2f) put(x, y, M_Spark, static_cast<int>(7 - 3 * d / core));
            // The ring, thin and dithered away as it grows.
            const float dRing = std::fabs(d - ring);
            if (dRing < 2.5f && Bayer(x, y) < fade * (1 - dRing / 2.5f) + 0.1f) put(x, y, M_Gold, static_cast<int>(7 - dRing));
            // Twelve rays, long and short in turn, slowly turning.
            const float ang = std::atan2(dy, dx) + t * 0.5f;
            const float sector = std::fmod(ang / (2 * kPi) * 12 + 24, 1.0f);
            const int nRay = static_cast<int>(std::fmod(ang / (2 * kPi) * 12 + 24, 12.0f));
            const float len = dRays * (nRay % 2 ? 0.65f : 1.0f);
            const float width = 0.2f * (1 - d / (len + 1));
            if (d > 3 && d < len && std::fabs(sector - 0.5f) < width && Bayer(x, y) < fade * 1.1f)
                put(x, y, d < len * 0.5f ? M_Spark : M_Gold, static_cast<int>(7 - 4 * d / len));
        }
    // Sparks flung out along their own lines, cooling as they fly.
    for (int k = 0; k < 16; ++k) {
        const float ang = Hash01(k, 61) * 2 * kPi, speed = 0.55f + 0.45f * Hash01(k, 62);
        const float r = 8 + 46 * speed * std::sqrt(t);
        const int x = static_cast<int>(c + std::cos(ang) * r), y = static_cast<int>(c + std::sin(ang) * r * 0.9f + 18 * t * t);
        const int lvl = static_cast<int>(7 - 6 * t);
        put(x, y, M_Spark, lvl);
        if (t < 0.7f) {
            put(x + 1, y, M_Gold, lvl - 1), put(x - 1, y, M_Gold, lvl - 1);
            put(x, y + 1, M_Gold, lvl - 1), put(x, y - 1, M_Gold, lvl - 1);
        }
    }
    return a;
}

void DrawSpark(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    const float core[6] = {3, 5, 4, 3, 2, 1.2f}, reach[6] = {6, 11, 15, 17, 18, 18}, start[6] = {0, 1, 3, 6, 9, 12};
    for (int r = 0; r < 10; ++r) {
        float a = r * 2 * kPi / 10 + Hash01(r, 9) * 0.4f, len = reach[f] * (0.6f + 0.4f * Hash01(r, 4));
        for (float d = start[f] * (0.6f + 0.4f * Hash01(r, 4)); d <= len; d += 0.5f)
            s.Put(cx + static_cast<int>(std::floor(std::cos(a) * d)),
                  cy + static_cast<int>(std::floor(std::sin(a) * d * 0.8f)), M_Spark,
                  static_cast<int>(7.5f - 5 * d / 18 - f * 0.3f), 0);
    }
    for (int py = -6; py <= 6; ++py)
        for (int px = -6; px <= 6; ++px) {
            float d = std::sqrt(static_cast<float>(px * px + py * py));
            if (d <= core[f]) s.Put(cx + px, cy + py, M_Spark, static_cast<int>(8 - d * 2 / core[f] - f * 0.4f), 0);
        }
}

void DrawHeal(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    float pulse = 0.5f + 0.5f * std::sin(f * kPi / 4);
    float rx = 18 + 4 * pulse, ry = rx / 2;
    for (int py = -14; py <= 14; ++py)
        for (int px = -26; px <= 26; ++px) {
            float d = std::sqrt((px / rx) * (px / rx) + (py / ry) * (py / ry));
            if (std::fabs(d - 1) < 0.12f) s.Put(cx + px, cy + py, M_Heal, 5 + (py < 0 ? 0 : 1), 0);
            else if (d < 1 && Bayer(cx + px, cy + py) < 0.2f + 0.15f * pulse) s.Put(cx + px, cy + py, M_Heal, 3, 0);
        }
    // A column of light with rising motes.
    for (int py = 0; py < 50; ++py)
        for (int px = -9; px <= 9; ++px) {
            float fade = 1 - py / 50.0f, w = 1 - std::fabs(px) / 10.0f;
            if (Bayer(px + cx, py + f) < 0.35f * fade * w) s.Put(cx + px, cy - py, M_Heal, 4 + static_cast<int>(w * 3), 0);
        }
    for (int i = 0; i < 7; ++i) {
        float v = std::fmod(i / 7.0f + f / 8.0f, 1.0f);
        int mx = cx + static_cast<int>((Hash01(i, 11) - 0.5f) * 30), my = cy - 2 - static_cast<int>(v * 56);
        int lvl = 7 - static_cast<int>(v * 3);
        s.Put(mx, my, M_Heal, lvl, 0);
        s.Put(mx - 1, my, M_Heal, lvl - 2, 0);
        s.Put(mx + 1, my, M_Heal, lvl - 2, 0);
        s.Put(mx, my - 1, M_Heal, lvl - 2, 0);
        s.Put(mx, my + 1, M_Heal, lvl - 2, 0);
    }
}

void DrawFireball(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    for (int py = -18; py <= 18; ++py)
        for (int px = -18; px <= 18; ++px) {
            float a = std::atan2(static_cast<float>(py), static_cast<float>(px));
            float d = std::sqrt(static_cast<float>(px * px + py * py));
            float edge = 10 + 1.1f * std::sin(7 * a + f * kPi / 3) + 1.0f * std::sin(4 * a - f * kPi / 1.5f) +
                         4 * std::pow(std::max(0.0f, -std::sin(a)), 3.0f) * (1 + 0.3f * std::sin(f * kPi / 1.5f + 11 * a));
            float v = 1 - d / edge + (Hash01(px, py, f) - 0.5f) * 0.15f;
            if (v <= 0) continue;
            // brighter toward the centre and the upper left
            s.Put(cx + px, cy + py, M_Fire, static_cast<int>(1 + v * 7 + (-px - py) * 0.04f), 0);
        }
}

void DrawPuff(Scene& s, int f)
{
    Pen pen{s, Xform{}};
    s.m_fDissolve = std::max(0.0f, (f - 2) / 6.5f);
    s.m_bNoRim = true;  // the holes of the fading would all get rims
    float grow = 6 + f * 2.0f;
    for (int i = 0; i < 7; ++i) {
        float a = i * 2 * kPi / 7 + 0.5f;
        V3 c{std::cos(a) * grow * 0.9f, std::sin(a) * grow * 0.9f, 3 + f * 2.0f + Hash01(i, 6) * 6};
        pen.Ball(c, grow * (0.45f + 0.2f * Hash01(i, 8)), P(M_Smoke, 0, 0.1f - f * 0.03f));
    }
    pen.Ball({0, 0, 8 + f * 3.0f}, grow * 0.7f, P(M_Smoke, 0, 0.15f - f * 0.03f));
}

// One link of a chain: a small metal ring seen at a slant, lit from the top left.
void DrawBead(Scene& s)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    for (int py = -4; py <= 4; ++py)
        for (int px = -5; px <= 5; ++px) {
            float ex = px / 4.5f, ey = py / 3.0f, d = std::sqrt(ex * ex + ey * ey);
            if (std::fabs(d - 0.75f) > 0.3f) continue;
            float lit = -(ex + ey) / (d > 0 ? d : 1);  // above 0 on the side towards the light
            int lvl = static_cast<int>(4.5f + 2.5f * lit - (d > 0.75f ? 0.0f : 1.0f));
            s.Put(cx + px, cy + py, M_Metal, lvl, 0);
        }
}

// A shining ball: a lit core, a halo that breathes with the frames and, for the ice orb, frost
// spikes that turn; the arrow orb twinkles at its corners instead.
void DrawOrb(Scene& s, int f, uint8_t core, uint8_t halo, bool bFrost)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    const float r = 5.5f, hr = 9.5f + 1.5f * std::sin(f * kPi / 2);
    const V3 light = Norm({-0.5f, -0.6f, 0.65f});
    for (int py = -13; py <= 13; ++py)
        for (int px = -13; px <= 13; ++px) {
            float d = std::sqrt(static_cast<float>(px * px + py * py));
            if (d <= r) {
                float nx = px / r, ny = py / r, nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                float lum = std::max(0.0f, Dot({nx, ny, nz}, light));
                s.Put(cx + px, cy + py, core, static_cast<int>(2.5f + lum * 5.4f), 0);
            } else if (d <= hr && Bayer(cx + px + f, cy + py) < 0.75f * (1 - (d - r) / (hr - r))) {
                s.Put(cx + px, cy + py, halo, d < r + 2 ? 5 : 3, 0);
            }
        }
    if (bFrost) {
        for (int k = 0; k < 6; ++k) {
            float a = k * kPi / 3 + f * kPi / 12;
            for (float t = r; t <= r + 5; t += 0.5f)
                s.Put(cx + static_cast<int>(std::lround(std::cos(a) * t)), cy + static_cast<int>(std::lround(std::sin(a) * t)),
                      core, t < r + 3 ? 7 : 5, 0);
        }
    } else {
        const int gx[4] = {-7, 7, 7, -7}, gy[4] = {-7, -7, 7, 7};
        for (int k = f % 2; k < 4; k += 2)
            for (int t = -1; t <= 1; ++t) {
                s.Put(cx + gx[k] + t, cy + gy[k], core, t ? 5 : 7, 0);
                s.Put(cx + gx[k], cy + gy[k] + t, core, t ? 5 : 7, 0);
            }
    }
}

// Motes left behind a flight: fewer, dimmer and lower with each frame.
void DrawTrailSpark(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    s.Put(cx, cy + f / 2, M_Spark, 6 - f, 0);
    const int n = std::max(1, 8 - 2 * f);
    for (int i = 0; i < n; ++i) {
        float a = (i + 0.4f * Hash01(i, 21)) * 2 * kPi / n, d = 2.5f + f * (0.8f + 0.4f * Hash01(i, 22));
        s.Put(cx + static_cast<int>(std::lround(std::cos(a) * d)),
              cy + f / 2 + static_cast<int>(std::lround(std::sin(a) * d * 0.8f)), M_Spark,
              static_cast<int>(7.5f - f * 1.3f - Hash01(i, 23)), 0);
    }
}

// Stars circling over a dazed head. Four stars a quarter turn apart, so the eight frames turn
// the circle by a quarter and the loop has no seam; the stars behind are smaller and dimmer.
void DrawStars(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    for (int k = 0; k < 4; ++k) {
        float a = k * kPi / 2 + f * kPi / 16;
        float depth = std::sin(a);  // 1 in front, -1 behind
        int sx = cx + static_cast<int>(std::lround(std::cos(a) * 16)), sy = cy + static_cast<int>(std::lround(depth * 5));
        int arm = depth > 0 ? 3 : 2, lvl = depth > 0 ? 7 : 5;
        s.Put(sx, sy, M_Gold, lvl, 0);
        for (int t = 1; t <= arm; ++t) {
            int l = lvl - t;
            s.Put(sx + t, sy, M_Gold, l, 0);
            s.Put(sx - t, sy, M_Gold, l, 0);
            s.Put(sx, sy + t, M_Gold, l, 0);
            s.Put(sx, sy - t, M_Gold, l, 0);
        }
        if (depth > 0) {
            s.Put(sx + 1, sy + 1, M_Gold, lvl - 2, 0);
            s.Put(sx - 1, sy - 1, M_Gold, lvl - 2, 0);
            s.Put(sx + 1, sy - 1, M_Gold, lvl - 2, 0);
            s.Put(sx - 1, sy + 1, M_Gold, lvl - 2, 0);
        }
    }
}

// Tongues of fire licking up from the feet: every column's height waves with a phase that
// comes round after six frames, bright at the root and dark at the tips.
void DrawFlames(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    float ph = f * 2 * kPi / 6;
    for (int px = -18; px <= 18; ++px) {
        float w = 1 - std::fabs(px) / 19.0f;
        float h = w * (22 + 9 * std::sin(px * 0.55f + ph) + 6 * std::sin(px * 1.3f - 2 * ph + Hash01(px, 31) * 2));
        for (int py = 0; py < static_cast<int>(h); ++py) {
            float v = 1 - py / h;
            // the ring of fire lies on the ground: its root sits lower at the sides
            int gy = cy + 2 - static_cast<int>(std::lround(std::sqrt(std::max(0.0f, 1 - (px / 19.0f) * (px / 19.0f))) * 4));
            s.Put(cx + px, gy - py, M_Fire, static_cast<int>(1 + v * 6.5f + (Hash01(px, py, f) - 0.5f)), 0);
        }
    }
}

// A shield ring: a bright band on the ground round the feet and a thin dome over the body whose
// gleam walks round in eight frames.
void DrawRing(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    float gleam = f * 2 * kPi / 8;
    for (int py = -40; py <= 12; ++py)
        for (int px = -28; px <= 28; ++px) {
            float gx = px / 26.0f, gy = py / 11.0f, g = std::sqrt(gx * gx + gy * gy);
            float a = std::atan2(static_cast<float>(py), static_cast<float>(px));
            float shine = 0.5f + 0.5f * std::cos(a - gleam);
            if (std::fabs(g - 1) < 0.1f) {
                s.Put(cx + px, cy + py, M_Water, static_cast<int>(4 + 3 * shine), 0);
                continue;
            }
            // the dome: an ellipse standing on the ground ring, drawn as a dithered edge
            float dx = px / 25.0f, dy = (py + 16) / 30.0f, d = std::sqrt(dx * dx + dy * dy);
            if (py < 0 && std::fabs(d - 1) < 0.06f && Bayer(cx + px, cy + py) < 0.35f + 0.5f * shine)
                s.Put(cx + px, cy + py, M_Water, static_cast<int>(3 + 4 * shine), 0);
        }
}

// A particle's spark: a hot core with four short rays, cooler and smaller with each frame.
void DrawEmber(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    const float core[4] = {2.2f, 1.8f, 1.3f, 0.8f};
    const int ray[4] = {3, 3, 2, 1};
    for (int py = -3; py <= 3; ++py)
        for (int px = -3; px <= 3; ++px) {
            float d = std::sqrt(static_cast<float>(px * px + py * py));
            if (d <= core[f]) s.Put(cx + px, cy + py, M_Fire, static_cast<int>(7.5f - f - d * 1.2f), 0);
        }
    for (int t = 1; t <= ray[f]; ++t) {
        int lvl = 6 - f - t;
        s.Put(cx + t, cy, M_Fire, lvl, 0);
        s.Put(cx - t, cy, M_Fire, lvl, 0);
        s.Put(cx, cy + t, M_Fire, lvl, 0);
        s.Put(cx, cy - t, M_Fire, lvl, 0);
    }
}

// A snowflake of six arms with side twigs, turned a twelfth of a turn a frame.
void DrawFrostFlake(Scene& s, int f)
{
    int cx = s.AnchorX(), cy = s.AnchorY();
    s.Put(cx, cy, M_Water, 7, 0);
    for (int k = 0; k < 6; ++k) {
        float a = k * kPi / 3 + f * kPi / 12;
        for (float t = 1; t <= 4.5f; t += 0.5f)
            s.Put(cx + static_cast<int>(std::lround(std::cos(a) * t)), cy + static_cast<int>(std::lround(std::sin(a) * t)),
                  M_Water, t < 3 ? 7 : 5, 0);
        for (int side = -1; side <= 1; side += 2) {
            float b = a + side * kPi / 4;
            int bx = cx + static_cast<int>(std::lround(std::cos(a) * 3)), by = cy + static_cast<int>(std::lround(std::sin(a) * 3));
            s.Put(bx + static_cast<int>(std::lround(std::cos(b) * 1.5f)), by + static_cast<int>(std::lround(std::sin(b) * 1.5f)),
                  M_Water, 4, 0);
        }
    }
}

}  // namespace

int MagicFrameCount(MagicKind kind)
{
    switch (kind) {
    case MagicKind::Shadow: return 4;
    case MagicKind::HitSpark: return 6;
    case MagicKind::HealGlow: return 8;
    case MagicKind::Fireball: return 6;
    case MagicKind::DeathPuff: return 8;
    case MagicKind::Bead: return 1;
    case MagicKind::ArrowOrb:
    case MagicKind::IceOrb: return 4;
    case MagicKind::TrailSpark: return 5;
    case MagicKind::Stars:
    case MagicKind::Ring: return 8;
    case MagicKind::Flame: return 6;
    case MagicKind::Ember:
    case MagicKind::FrostFlake: return 4;
    case MagicKind::CoolWipe: return kCoolWipeFrames;
    case MagicKind::GoldBurst: return kGoldBurstFrames;
    default:
        if (IsDevilMagic(kind)) return DevilMagicFrameCount(kind);
        return IsSkillMagic(kind) ? SkillMagicFrameCount(kind) : PickupMagicFrameCount(kind);
    }
}

ArtFrame MakeMagic(MagicKind kind, int nFrame)
{
    if (kind == MagicKind::CoolWipe) return MakeCoolWipe(nFrame);
    if (kind == MagicKind::GoldBurst) return MakeGoldBurst(nFrame);
    if (IsPickupMagic(kind)) return MakePickupMagic(kind, nFrame);
    if (IsSkillMagic(kind)) return MakeSkillMagic(kind, nFrame);
    if (IsDevilMagic(kind)) return MakeDevilMagic(kind, nFrame);
    int n = MagicFrameCount(kind), f = ((nFrame % n) + n) % n;
    switch (kind) {
    case MagicKind::Shadow: {
        const int rx[4] = {12, 18, 24, 32};
        Scene s(rx[f] * 2 + 2, rx[f] + 2, rx[f] + 1, rx[f] / 2 + 1);
        s.GroundShadow(s.AnchorX(), s.AnchorY(), static_cast<float>(rx[f]), rx[f] / 2.0f, 0.8f);
        return s.Finish(-1);
    }
    case MagicKind::HitSpark: {
        Scene s(40, 40, 20, 20);
        DrawSpark(s, f);
        return s.Finish(-1);
    }
    case MagicKind::HealGlow: {
        Scene s(64, 80, 32, 66);
        DrawHeal(s, f);
        return s.Finish(-1);
    }
    case MagicKind::Fireball: {
        Scene s(40, 40, 20, 20);
        DrawFireball(s, f);
        return s.Finish(-1);
    }
    case MagicKind::DeathPuff: {
        Scene s(72, 80, 36, 66);
        DrawPuff(s, f);
        return s.Finish(-1);
    }
    case MagicKind::Bead: {
        Scene s(12, 10, 6, 5);
        DrawBead(s);
        return s.Finish(-1);
    }
    case MagicKind::ArrowOrb:
    case MagicKind::IceOrb: {
        Scene s(28, 28, 14, 14);
        const bool bIce = kind == MagicKind::IceOrb;
        DrawOrb(s, f, bIce ? M_Water : M_Spark, bIce ? M_Metal : M_Gold, bIce);
        return s.Finish(-1);
    }
    case MagicKind::TrailSpark: {
        Scene s(20, 20, 10, 8);
        DrawTrailSpark(s, f);
        return s.Finish(-1);
    }
    case MagicKind::Stars: {
        Scene s(44, 20, 22, 10);
        DrawStars(s, f);
        return s.Finish(-1);
    }
    case MagicKind::Flame: {
        Scene s(44, 48, 22, 40);
        DrawFlames(s, f);
        return s.Finish(-1);
    }
    case MagicKind::Ring: {
        Scene s(64, 64, 32, 50);
        DrawRing(s, f);
        return s.Finish(-1);
    }
    case MagicKind::Ember: {
        Scene s(8, 8, 4, 4);
        DrawEmber(s, f);
        return s.Finish(-1);
    }
    case MagicKind::FrostFlake: {
        Scene s(12, 12, 6, 6);
        DrawFrostFlake(s, f);
        return s.Finish(-1);
    }
    default: return {};
    }
}

}  // namespace tools
