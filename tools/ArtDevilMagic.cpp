// Magic of the devil's fight. The bolt is flat light, white at its core in a blue halo, so it
// reads over anything; the dust and the smoke are smoke-lit solids that thin away.
#include "tools/ArtDevilMagic.h"

#include <algorithm>
#include <cmath>

#include "tools/ArtScene.h"

namespace tools {

using namespace art;

namespace {

// ---- the lightning bolt

constexpr int kBoltFrames = 7;
constexpr float kBoltHeight = 250;

// A jagged line of light from the sky down to the anchor: white-hot at the core, a dithered blue
// halo about it. The seed picks the jags, so the flickers differ.
void Bolt(Scene& s, float cx, float cy, float top, int seed, float width, float density, int nBranches)
{
    auto line = [&](float x0, float y0, float x1, float y1, float w) {
        const int n = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= n; ++i) {
            float x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * i / n;
            for (int d = -static_cast<int>(w) - 2; d <= static_cast<int>(w) + 2; ++d) {
                int px = static_cast<int>(std::lround(x)) + d, py = static_cast<int>(std::lround(y));
                float a = std::fabs(static_cast<float>(d));
                if (a <= w * 0.5f) s.Put(px, py, M_Spark, 7, 0);
                else if (Bayer(px, py) < density * (1 - (a - w * 0.5f) / (w * 0.5f + 2.5f))) s.Put(px, py, M_Water, a < w ? 6 : 5, 0);
            }
        }
    };
    float x = cx + (Hash01(seed, 1) - 0.5f) * 30, y = cy - top;
    for (int k = 0; y < cy - 0.5f; ++k) {
        float ny = std::min(cy, y + 10 + 10 * Hash01(seed, k, 2));
        // Jags wander but come home to the tile it strikes.
        float pull = (ny - (cy - top)) / top;
        float nx = x + (Hash01(seed, k, 3) - 0.5f) * 18;
        nx = nx + (cx - nx) * pull * pull;
        if (ny >= cy) nx = cx;
        line(x, y, nx, ny, width * (0.7f + 0.3f * pull));
        if (k % 4 == 1 && k / 4 < nBranches) {  // a fork that dies out
            float bx = nx, by = ny, dir = Hash01(seed, k, 4) < 0.5f ? -1.0f : 1.0f;
            for (int j = 0; j < 3; ++j) {
                float ex = bx + dir * (6 + 8 * Hash01(seed, k, j + 5)), ey = by + 8 + 6 * Hash01(seed, k, j + 9);
                line(bx, by, ex, ey, std::max(0.6f, width * 0.5f - j * 0.3f));
                bx = ex, by = ey;
            }
        }
        x = nx, y = ny;
    }
}

// A flat glowing ellipse on the ground, dithered away at its edge.
void GroundGlow(Scene& s, float cx, float cy, float rx, uint8_t mat, int lvl, float density)
{
    const float ry = rx / 2;
    for (int py = static_cast<int>(cy - ry - 1); py <= cy + ry + 1; ++py)
        for (int px = static_cast<int>(cx - rx - 1); px <= cx + rx + 1; ++px) {
            float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry, d = std::sqrt(dx * dx + dy * dy);
            if (d < 1 && Bayer(px, py) < density * (1.1f - d)) s.Put(px, py, mat, lvl - static_cast<int>(2 * d), 0);
        }
}

void DrawLightning(Scene& s, int f)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    // The leader gropes down, the stroke lands and flickers, strikes again and leaves a scorch.
    switch (f) {
    case 0: Bolt(s, cx, cy - kBoltHeight * 0.45f, kBoltHeight * 0.55f, 11, 1.0f, 0.4f, 1); break;
    case 1: Bolt(s, cx, cy, kBoltHeight, 11, 2.5f, 0.8f, 3); break;
    case 2: Bolt(s, cx, cy, kBoltHeight, 11, 3.5f, 1.0f, 4); break;
    case 3: Bolt(s, cx, cy, kBoltHeight, 12, 1.5f, 0.5f, 2); break;
    case 4: Bolt(s, cx, cy, kBoltHeight, 13, 3.0f, 0.9f, 3); break;
    default: break;
    }
    if (f >= 1) {
        const float glow[kBoltFrames] = {0, 22, 30, 20, 26, 16, 10};
        GroundGlow(s, cx, cy, glow[f] * 1.4f, M_Dark, 2, 0.7f);  // the scorch
        if (f <= 4) GroundGlow(s, cx, cy, glow[f], M_Water, 7, 0.9f);
        else GroundGlow(s, cx, cy, glow[f], M_Fire, 6, 0.6f);  // embers where it struck
    }
    if (f == 2 || f == 4)  // the flash where it lands
        for (int k = 0; k < 10; ++k) {
            float a = k * 2 * kPi / 10 + 0.3f, reach = 20 + 12 * Hash01(k, f, 7);
            for (float d = 6; d < reach; d += 1)
                s.Put(static_cast<int>(cx + std::cos(a) * d), static_cast<int>(cy - 6 + std::sin(a) * d * 0.5f), M_Spark,
                      static_cast<int>(7 - 3 * d / reach), 0);
        }
}

// ---- the boss's landing

constexpr int kBossDustFrames = 9;

// A heavy landing: cracks run out across the ground, a wide ring of dust rolls outward and
// settles, stones are flung out and fall back.
void DrawBossDust(Scene& s, int f)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    // The cracks first, under the dust, drawn a little longer each frame and fading at the end.
    const float reach = std::min(1.0f, 0.35f + f * 0.2f) * 70;
    for (int c = 0; c < 7 && f < kBossDustFrames - 1; ++c) {
        float a = c * 2 * kPi / 7 + 0.5f * Hash01(c, 51), x = cx, y = cy;
        for (float d = 0; d < reach * (0.7f + 0.3f * Hash01(c, 52)); d += 1) {
            a += (Hash01(c, static_cast<int>(d), 53) - 0.5f) * 0.25f;
            x += std::cos(a), y += std::sin(a) * 0.5f;
            s.Put(static_cast<int>(x), static_cast<int>(y), M_Dark, 1, 0);
        }
    }
    Pen pen{s, Xform{}};
    s.m_fDissolve = std::max(0.0f, (f - 3) / 7.0f);
    s.m_bNoRim = true;
    const float spread = 18 + f * 9.0f;
    for (int i = 0; i < 22; ++i) {
        float a = i * 2 * kPi / 22 + 0.5f * Hash01(i, 41);
        float r = spread * (0.55f + 0.6f * Hash01(i, 42)), size = 6 + f * 1.5f + 5 * Hash01(i, 43);
        const Paint dust = i % 3 == 0 ? P(M_Straw, 0, -0.4f - f * 0.03f) : P(M_Stone, 0, -0.12f - f * 0.03f, Tex::Noise);
        pen.Ball({std::cos(a) * r * 1.3f, std::sin(a) * r, size * 0.6f + f * (0.5f + 1.2f * Hash01(i, 46))},
                 {size * 1.2f, size, size * 0.85f}, dust);
    }
    if (f < 5)  // the cloud thrown up at the middle
        pen.Ball({0, 0, 10 + f * 3.0f}, {16 + f * 4.0f, 12 + f * 3.0f, 10 + f * 2.0f}, P(M_Straw, 0, -0.45f, Tex::Noise));
    for (int i = 0; i < 8 && f < 7; ++i) {
        float a = i * 2 * kPi / 8 + 0.8f, r = spread * 1.35f, h = 4 + 22 * std::sin(kPi * f / 7) * (0.6f + 0.4f * Hash01(i, 44));
        pen.Ball({std::cos(a) * r * 1.3f, std::sin(a) * r, h}, 2.0f + Hash01(i, 45), P(M_Stone, 0, -0.15f, Tex::Noise));
    }
}

// ---- the clone's puff

constexpr int kClonePuffFrames = 8;

// A burst of dark smoke shot with violet that billows up and thins away.
void DrawClonePuff(Scene& s, int f)
{
    Pen pen{s, Xform{}};
    s.m_fDissolve = std::max(0.0f, (f - 2) / 6.0f);
    s.m_bNoRim = true;
    const float grow = 8 + f * 2.6f;
    for (int i = 0; i < 9; ++i) {
        float a = i * 2 * kPi / 9 + 0.4f, up = 6 + f * 4.0f + Hash01(i, 16) * 14;
        V3 c{std::cos(a) * grow, std::sin(a) * grow * 0.8f, up};
        const Paint smoke = i % 3 == 1 ? P(M_Hide, 0, -0.35f - f * 0.02f) : P(M_Smoke, 0, -0.55f - f * 0.02f);
        pen.Ball(c, grow * (0.5f + 0.2f * Hash01(i, 18)), smoke);
    }
    pen.Ball({0, 0, 14 + f * 5.0f}, grow * 0.8f, P(M_Smoke, 0, -0.62f));
    for (int i = 0; i < 5 && f < 4; ++i) {  // sparks of the magic that made it
        float a = i * 2 * kPi / 5 + f, r = grow * 1.3f;
        s.Put(s.AnchorX() + static_cast<int>(std::cos(a) * r), s.AnchorY() - 20 + static_cast<int>(std::sin(a) * r * 0.6f) - 4 * f,
              M_Hide, 7, 0);
    }
}

}  // namespace

bool IsDevilMagic(MagicKind kind)
{
    return kind == MagicKind::Lightning || kind == MagicKind::BossDust || kind == MagicKind::ClonePuff;
}

int DevilMagicFrameCount(MagicKind kind)
{
    switch (kind) {
    case MagicKind::Lightning: return kBoltFrames;
    case MagicKind::BossDust: return kBossDustFrames;
    case MagicKind::ClonePuff: return kClonePuffFrames;
    default: return 0;
    }
}

ArtFrame MakeDevilMagic(MagicKind kind, int nFrame)
{
    const int n = DevilMagicFrameCount(kind);
    if (n == 0) return {};
    const int f = ((nFrame % n) + n) % n;
    switch (kind) {
    case MagicKind::Lightning: {
        Scene s(140, 300, 70, 276);
        DrawLightning(s, f);
        return s.Finish(-1);
    }
    case MagicKind::BossDust: {
        Scene s(300, 170, 150, 110);
        DrawBossDust(s, f);
        return s.Finish(-1);
    }
    case MagicKind::ClonePuff: {
        Scene s(110, 130, 55, 100);
        DrawClonePuff(s, f);
        return s.Finish(-1);
    }
    default: return {};
    }
}

}  // namespace tools
