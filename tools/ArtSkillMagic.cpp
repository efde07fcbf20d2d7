// Magic of the moving skills and the map skills. The blade and the burst are flat dithered light
// so they read over the map; the dust is smoke-lit solids that thin away. Ground shapes follow
// the map's tiles: a step of one tile in x is (32, 16) on screen, in y (32, -16).
#include "tools/ArtSkillMagic.h"

#include <algorithm>
#include <cmath>

#include "tools/ArtScene.h"

namespace tools {

using namespace art;

namespace {

float Ease(float t) { return 1 - (1 - t) * (1 - t); }

// A soft flat ball: bright at the centre, dithered away at the edge; density thins all of it.
void Glow(Scene& s, float cx, float cy, float r, uint8_t mat, float lvlIn, float lvlOut, float density)
{
    if (r <= 0) return;
    for (int py = static_cast<int>(cy - r - 1); py <= cy + r + 1; ++py)
        for (int px = static_cast<int>(cx - r - 1); px <= cx + r + 1; ++px) {
            float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy) / r;
            if (d > 1) continue;
            float keep = density * (d < 0.6f ? 1 : (1 - d) / 0.4f);
            if (Bayer(px, py) >= keep) continue;
            s.Put(px, py, mat, static_cast<int>(std::lround(lvlIn + (lvlOut - lvlIn) * d)), 0);
        }
}

// ---- the gate's blade

constexpr int kBladeFrames = 6;

// A crescent of steel-blue light standing on the row, bulging the way it travels (towards lower
// tile x, up and left on the screen), with the ghosts of where it just was fading behind it. Over
// the frames it runs from the +2 tile of its cell to the -1 tile, the four tiles it cuts; the
// next sweep starts two tiles on, so the runs join.
void DrawBladeSweep(Scene& s, int f)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    const float t = f / static_cast<float>(kBladeFrames - 1);
    const float dx = -0.894f, dy = -0.447f;  // the way it travels, on the screen
    const float lead = 2.0f - 3.0f * t;      // in tiles along the row
    const float lx = cx + 32 * lead, ly = cy + 16 * lead;
    const float R = 26, fade = f == kBladeFrames - 1 ? 0.55f : 1.0f;
    auto arc = [&](float ox, float oy, float width, int lvlFront, int lvlBack, float density) {
        for (int i = 0; i <= 60; ++i) {
            float phi = i * kPi / 60, w = 1 + width * std::sin(phi);
            float px = ox + dx * (R * 0.6f * std::sin(phi)), py = oy - R + R * std::cos(phi) + dy * (R * 0.6f * std::sin(phi));
            for (float k = 0; k <= w; k += 0.5f) {
                int x = static_cast<int>(std::lround(px - dx * k)), y = static_cast<int>(std::lround(py - dy * k));
                if (Bayer(x, y) >= density) continue;
                int lvl = static_cast<int>(std::lround(lvlFront + (lvlBack - lvlFront) * k / std::max(w, 1.0f)));
                s.Put(x, y, k < 1 ? M_Spark : M_Water, k < 1 ? 7 : lvl, 0);
            }
        }
    };
    // The four tiles it cuts glow faintly along the ground, brighter where the blade has passed.
    for (float along = 2.0f; along >= -1.0f; along -= 0.03f) {
        const bool bCut = along >= lead;
        const float u = bCut ? 1 - (along - lead) / 3.0f : 0;
        int x = static_cast<int>(cx + 32 * along), y = static_cast<int>(cy + 16 * along);
        for (int w = -1; w <= 1; ++w)
            if (Bayer(x, y + w) < (bCut ? 0.25f + 0.5f * u : 0.12f) * fade)
                s.Put(x, y + w, M_Water, bCut ? 4 + static_cast<int>(2 * u) : 3, 0);
    }
    // The smear of where it just was, thinning out behind it.
    for (float back = 27; back >= 3; back -= 3) {
        if (back > (2.0f - lead) * 36 + 1) continue;  // none from before the run began
        arc(lx - dx * back, ly - dy * back, 3, static_cast<int>(6 - back / 9), 3, (0.6f - 0.5f * back / 27) * fade);
    }
    arc(lx, ly, 9, 7, 4, 0.95f * fade);
    // Sparks thrown off the blade's edge.
    for (int k = 0; k < 7; ++k) {
        float phi = kPi * (0.15f + 0.7f * Hash01(k, f, 91)), d = 4 + 10 * Hash01(k, f, 92);
        float x = lx + dx * (R * 0.6f * std::sin(phi) - d), y = ly - R + R * std::cos(phi) + dy * (R * 0.6f * std::sin(phi) - d);
        s.Put(static_cast<int>(x), static_cast<int>(y), M_Spark, 7 - k % 3, 0);
    }
}

// ---- the guardian's burst

constexpr int kBurstFrames = 10;

// Where the guardian strikes: a flash and a pillar of golden light, rays and a ring running out
// along the ground, and green motes of its healing rising as the light goes.
void DrawBeastBurst(Scene& s, int f)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    const float t = f / static_cast<float>(kBurstFrames - 1);
    // The ring on the ground, and a second one behind it.
    for (int ring = 0; ring < 2; ++ring) {
        float rt = std::clamp(t * 1.15f - ring * 0.22f, 0.0f, 1.0f);
        if (rt <= 0) continue;
        float rx = 10 + 88 * Ease(rt), ry = rx / 2, width = 1.5f + 3.5f * (1 - rt);
        for (int py = static_cast<int>(cy - ry - width - 1); py <= cy + ry + width + 1; ++py)
            for (int px = static_cast<int>(cx - rx - width - 1); px <= cx + rx + width + 1; ++px) {
                float ex = (px - cx) / rx, ey = (py - cy) / ry, g = std::sqrt(ex * ex + ey * ey);
                if (std::fabs(g - 1) * rx > width || Bayer(px, py) >= 1.05f - 0.85f * rt) continue;
                s.Put(px, py, ring ? M_Gold : M_Spark, 7 - static_cast<int>(3 * rt) - ring, 0);
            }
    }
    // The pillar, narrowing as it fades.
    if (f < 8) {
        const float base = 4 + 20 * (1 - f / 8.0f), height = 170, dens = 0.95f - 0.1f * f;
        for (int py = 0; py < static_cast<int>(height); ++py) {
            float up = py / height, half = base * (1 - 0.55f * up);
            for (int px = static_cast<int>(-half); px <= half; ++px) {
                float w = 1 - std::fabs(px) / (half + 1);
                int x = static_cast<int>(cx) + px, y = static_cast<int>(cy) - py;
                if (Bayer(x, y) >= dens * w * (1 - 0.6f * up)) continue;
                s.Put(x, y, M_Spark, static_cast<int>(3.5f + 4 * w - 2 * up), 0);
            }
        }
    }
    // Rays and the flash where it landed.
    for (int k = 0; k < 12; ++k) {
        float a = k * 2 * kPi / 12 + 0.2f, reach = 14 + 70 * Ease(t);
        for (float d = reach * 0.35f; d < reach; d += 1.5f) {
            int x = static_cast<int>(cx + std::cos(a) * d), y = static_cast<int>(cy - 28 + std::sin(a) * d * 0.6f);
            if (Bayer(x, y) < 0.9f - 0.8f * t) s.Put(x, y, M_Spark, static_cast<int>(7 - 4 * d / reach), 0);
        }
    }
    if (f < 4) Glow(s, cx, cy - 28, 12 + 9 * f, M_Spark, 7, 5, 1.0f - 0.2f * f);
    for (int k = 0; k < 10 && f >= 3; ++k) {
        float v = std::fmod(Hash01(k, 61) + (f - 3) / 7.0f, 1.0f);
        float x = cx + (Hash01(k, 62) - 0.5f) * 130, y = cy + (Hash01(k, 63) - 0.5f) * 40 - v * 70;
        Glow(s, x, y, 2.4f, M_Heal, 7, 5, 1.0f - 0.5f * v);
    }
}

// ---- the landing's dust

constexpr int kDustFrames = 8;

// Dust thrown out round the feet of whatever landed: a ring of puffs that spread, settle and thin
// away, with a few clods flung furthest.
void DrawLandingDust(Scene& s, int f)
{
    Pen pen{s, Xform{}};
    s.m_fDissolve = std::max(0.0f, (f - 2) / 6.5f);
    s.m_bNoRim = true;  // the holes of the fading would all get rims
    const float spread = 10 + f * 5.0f;
    for (int i = 0; i < 13; ++i) {
        float a = i * 2 * kPi / 13 + 0.3f * Hash01(i, 41);
        float r = spread * (0.85f + 0.3f * Hash01(i, 42)), size = 4.5f + f * 1.0f + 2.0f * Hash01(i, 43);
        const Paint dust = i % 3 == 0 ? P(M_Straw, 0, -0.3f - f * 0.03f) : P(M_Stone, 0, 0.12f - f * 0.03f);
        pen.Ball({std::cos(a) * r * 1.3f, std::sin(a) * r, size * 0.7f + f * 0.5f}, {size * 1.2f, size, size * 0.8f}, dust);
    }
    for (int i = 0; i < 5 && f < 6; ++i) {
        float a = i * 2 * kPi / 5 + 1.1f, r = spread * 1.5f, h = 3 + 9 * std::sin(kPi * f / 6);
        pen.Ball({std::cos(a) * r * 1.3f, std::sin(a) * r, h}, 1.3f, P(M_Wood, 0, -0.1f));
    }
}

}  // namespace

bool IsSkillMagic(MagicKind kind)
{
    return kind == MagicKind::BladeSweep || kind == MagicKind::BeastBurst || kind == MagicKind::LandingDust;
}

int SkillMagicFrameCount(MagicKind kind)
{
    switch (kind) {
    case MagicKind::BladeSweep: return kBladeFrames;
    case MagicKind::BeastBurst: return kBurstFrames;
    case MagicKind::LandingDust: return kDustFrames;
    default: return 0;
    }
}

ArtFrame MakeSkillMagic(MagicKind kind, int nFrame)
{
    const int n = SkillMagicFrameCount(kind);
    if (n == 0) return {};
    const int f = ((nFrame % n) + n) % n;
    switch (kind) {
    case MagicKind::BladeSweep: {
        Scene s(180, 140, 70, 95);
        DrawBladeSweep(s, f);
        return s.Finish(-1);
    }
    case MagicKind::BeastBurst: {
        Scene s(220, 240, 110, 180);
        DrawBeastBurst(s, f);
        return s.Finish(-1);
    }
    case MagicKind::LandingDust: {
        Scene s(180, 100, 90, 62);
        DrawLandingDust(s, f);
        return s.Finish(-1);
    }
    default: return {};
    }
}

}  // namespace tools
