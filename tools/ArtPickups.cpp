// Magic of pick-ups and hazards. Glows and rings are flat dithered pixels so they read as light
// over the map; the chest and the spikes are solids, so they get the figures' lighting and rims.
// Ground shapes follow the map's tiles: a step of one tile in x is (32, 16) on screen, in y
// (32, -16).
#include "tools/ArtPickups.h"

#include <algorithm>
#include <cmath>

#include "tools/ArtScene.h"

namespace tools {

using namespace art;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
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

// A ring on the ground (rx across, ry deep), drawn where fn(angle) gives a level of 0 or more.
template <class F>
void GroundRing(Scene& s, float cx, float cy, float rx, float ry, float width, uint8_t mat, F fn)
{
    for (int py = static_cast<int>(cy - ry - width - 1); py <= cy + ry + width + 1; ++py)
        for (int px = static_cast<int>(cx - rx - width - 1); px <= cx + rx + width + 1; ++px) {
            float ex = (px - cx) / rx, ey = (py - cy) / ry, g = std::sqrt(ex * ex + ey * ey);
            if (std::fabs(g - 1) * rx > width) continue;
            int lvl = fn(std::atan2(ey, ex), px, py);
            if (lvl >= 0) s.Put(px, py, mat, lvl, 0);
        }
}

// The screen centres of a trap's cells from its tile list.
struct Cell {
    int dx, dy;
};
constexpr Cell kSpikeCells[] = {{-1, 0}, {0, 0}, {1, 0}};
constexpr Cell kFireCells[] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
float CellX(const Cell& c) { return 32.0f * (c.dx + c.dy); }
float CellY(const Cell& c) { return 16.0f * (c.dx - c.dy); }

// ---- the energy orb and its impact

// A blue ball whose halo breathes and three motes circling it, a third of a turn in 8 frames.
void DrawEnergyOrb(Scene& s, int f)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    const float ph = f * 2 * kPi / 8;
    auto motes = [&](bool bFront) {
        for (int k = 0; k < 3; ++k) {
            float a = k * 2 * kPi / 3 + ph / 3;
            if ((std::sin(a) > 0) != bFront) continue;
            float mx = cx + std::cos(a) * 12, my = cy + std::sin(a) * 4.5f - std::cos(a) * 3;
            Glow(s, mx, my, bFront ? 2.6f : 2.0f, M_Water, 7, 5, 1);
        }
    };
    motes(false);
    Glow(s, cx, cy, 10.5f + 1.5f * std::sin(ph), M_Banner, 5, 3, 0.55f);
    const V3 light = Norm({-0.5f, -0.6f, 0.65f});
    const float r = 6;
    for (int py = -6; py <= 6; ++py)
        for (int px = -6; px <= 6; ++px) {
            float nx = px / r, ny = py / r, q = nx * nx + ny * ny;
            if (q > 1) continue;
            float lum = std::max(0.0f, Dot({nx, ny, std::sqrt(1 - q)}, light));
            s.Put(static_cast<int>(cx) + px, static_cast<int>(cy) + py, M_Water, static_cast<int>(3 + lum * 4.6f), 0);
        }
    motes(true);
}

// A damaging element lands: a flash over a shock ring that runs out along the ground.
void DrawEleImpact(Scene& s, int f)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    const float t = f / 6.0f;
    const float rx = 6 + 30 * Ease(t);
    GroundRing(s, cx, cy, rx, rx / 2, 1.6f + 2 * (1 - t), M_Water, [&](float, int px, int py) {
        return Bayer(px, py) < 1.05f - t * 0.8f ? 7 - f / 2 : -1;
    });
    if (f < 4) Glow(s, cx, cy - 6, 11 - 2.5f * f, M_Water, 7, 4, 1.0f - f * 0.15f);
    for (int k = 0; k < 7; ++k) {
        float a = -kPi * (0.1f + 0.8f * Hash01(k, 71)), v = 10 + 18 * Hash01(k, 72);
        float d = v * t, x = cx + std::cos(a) * d * 1.3f, y = cy - 6 + std::sin(a) * d + 14 * t * t;
        if (f >= 1) Glow(s, x, y, 1.8f - t, M_Spark, 7, 5, 1);
    }
}

// ---- souls

// From large and bright (frame 0) to small and faint (frame 31).
float SoulRadius(int f) { return 9.5f - 8.0f * f / 31.0f; }

void DrawSoul(Scene& s, int f, uint8_t core, uint8_t rim)
{
    const float t = f / 31.0f, r = SoulRadius(f);
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    Glow(s, cx, cy, r, rim, 6.5f - 2 * t, 4 - 1.5f * t, 1.0f - 0.55f * t);
    Glow(s, cx, cy, r * 0.6f, core, 7.4f - 2 * t, 6 - 2 * t, 1.0f - 0.45f * t);
    s.Put(s.AnchorX(), s.AnchorY(), core, static_cast<int>(7.5f - 2 * t), 0);  // the smallest keep a spark
}

// The thin ring of light drawn densely along a soul's path, over the soul itself.
void DrawSoulHalo(Scene& s, int f)
{
    const float t = f / 31.0f, r = SoulRadius(f) + 2.5f - t;
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    for (int py = static_cast<int>(cy - r - 2); py <= cy + r + 2; ++py)
        for (int px = static_cast<int>(cx - r - 2); px <= cx + r + 2; ++px) {
            float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
            if (std::fabs(d - r) > 1.0f) continue;
            if (Bayer(px, py) < 0.6f - 0.3f * t) s.Put(px, py, M_Spark, static_cast<int>(7 - 3 * t), 0);
        }
}

// ---- summons

// A column of light comes down on the cell, holds and narrows away; a ring runs out at its foot.
void DrawSummonColumn(Scene& s, int f, uint8_t mat, float height)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    const float t = f / 9.0f;
    const float reach = Clamp01((f + 1) / 4.0f);  // how far down the column has come
    const float half = f < 6 ? 4 + 8 * Clamp01(f / 3.0f) : 12 * (1 - (f - 5) / 4.5f);
    for (int py = 0; py < static_cast<int>(height); ++py) {
        float up = py / height;  // 0 at the ground
        if (1 - up > reach) continue;
        float w = half * (0.75f + 0.25f * up);
        for (int px = -static_cast<int>(w) - 1; px <= w + 1; ++px) {
            float across = std::fabs(static_cast<float>(px)) / std::max(w, 0.5f);
            if (across > 1) continue;
            float keep = (1 - across * across) * (1.1f - 0.6f * up) * Clamp01((1 - up) * 5);
            if (Bayer(static_cast<int>(cx) + px, static_cast<int>(cy) - py + f) >= keep) continue;
            s.Put(static_cast<int>(cx) + px, static_cast<int>(cy) - py, mat, static_cast<int>(4 + 3.5f * (1 - across)), 0);
        }
    }
    if (f >= 2) {
        float g = (f - 2) / 7.0f, rx = 10 + 26 * Ease(g);
        GroundRing(s, cx, cy, rx, rx / 2, 1.5f, mat, [&](float, int px, int py) {
            return Bayer(px, py) < 1 - 0.8f * g ? 6 : -1;
        });
    }
    for (int k = 0; k < 9; ++k) {
        float v = std::fmod(Hash01(k, 81) + t * 1.4f, 1.0f);
        if (f < 2 || f > 8) break;
        float mx = cx + (Hash01(k, 82) - 0.5f) * 34, my = cy - 4 - v * height * 0.8f;
        s.Put(static_cast<int>(mx), static_cast<int>(my), mat, 7, 0);
        s.Put(static_cast<int>(mx), static_cast<int>(my) + 1, mat, 5, 0);
    }
}

// The fifth summon: a violet rune circle, a column and stones thrown up out of the ground.
void DrawSummonFifth(Scene& s, int f)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    const float fade = f < 7 ? 1 : 1 - (f - 6) / 4.0f;
    GroundRing(s, cx, cy, 30, 15, 1.4f, M_Hide, [&](float a, int px, int py) {
        float drawn = Clamp01(f / 3.0f) * 2 * kPi;  // the circle draws itself round
        if (std::fmod(a + kPi + f * 0.2f, 2 * kPi) > drawn) return -1;
        return Bayer(px, py) < fade ? 7 : -1;
    });
    for (int k = 0; k < 6; ++k) {
        float a = k * kPi / 3 + f * 0.2f;
        int tx = static_cast<int>(cx + std::cos(a) * 30), ty = static_cast<int>(cy + std::sin(a) * 15);
        if (f >= 2 && Bayer(tx, ty) < fade)
            for (int d = -2; d <= 2; ++d) s.Put(tx, ty + d, M_Hide, 6 - std::abs(d), 0);
    }
    DrawSummonColumn(s, f, M_Hide, 80);
    for (int k = 0; k < 5 && f >= 3; ++k) {
        float g = (f - 3) / 6.0f, a = k * 2 * kPi / 5 + 0.4f;
        float d = 8 + 22 * g, z = 34 * g * (1.3f - g) + 2;
        Glow(s, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.5f - z, 3 - g, M_Stone, 7, 3, 1);
    }
}

// A failed summon: a weak flicker of light that sputters out into grey smoke.
void DrawSummonFizzle(Scene& s, int f)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    if (f < 3)
        for (int py = 0; py < 36 - f * 8; ++py)
            for (int px = -3; px <= 3; ++px)
                if (Bayer(static_cast<int>(cx) + px, py + f) < 0.5f - f * 0.12f)
                    s.Put(static_cast<int>(cx) + px, static_cast<int>(cy) - py, M_Smoke, 6, 0);
    Pen pen{s, Xform{}};
    s.m_fDissolve = std::max(0.0f, (f - 1) / 7.0f);
    s.m_bNoRim = true;
    float grow = 4 + f * 1.6f;
    for (int i = 0; i < 5; ++i) {
        float a = i * 2 * kPi / 5 + 0.3f;
        pen.Ball({std::cos(a) * grow * 0.8f, std::sin(a) * grow * 0.8f, 4 + f * 2.5f + Hash01(i, 91) * 4},
                 grow * (0.45f + 0.15f * Hash01(i, 92)), P(M_Smoke, 0, -0.1f - f * 0.03f));
    }
    for (int k = 0; k < 4 && f >= 1 && f < 6; ++k) {
        float x = cx + (Hash01(k, 93) - 0.5f) * 26, y = cy - 20 + f * 4 + Hash01(k, 94) * 6;
        s.Put(static_cast<int>(x), static_cast<int>(y), M_Spark, 6 - f, 0);
    }
}

// ---- the chest and its glint

constexpr float kLidOpen = 1.9f;  // radians the lid turns back once open

// A wooden chest bound in iron, its lid opening over frames 1-4; frames 5-7 glow from inside.
void DrawChest(Scene& s, int f)
{
    Pen pen{s, Facing(3 * kPi / 4)};
    const Paint wood = P(M_Wood, 0, 0, Tex::Planks), band = P(M_Metal, 0, 0.05f), lock = P(M_Gold, 0, 0.1f);
    const float hx = 10, hy = 7, hz = 5.5f;
    pen.Box({0, 0, hz}, {hx, hy, hz}, wood);
    for (float bx : {-6.5f, 6.5f}) pen.Box({bx, 0, hz}, {1.1f, hy + 0.4f, hz + 0.3f}, band);
    const float a = kLidOpen * Clamp01(f / 4.0f);
    Pen lid{s, pen.x.Turned({1, 0, 0}, a, {0, -hy, 2 * hz})};
    lid.Box({0, 0, 2 * hz + 2}, {hx + 0.4f, hy + 0.4f, 2}, wood);
    for (float bx : {-6.5f, 6.5f}) lid.Box({bx, 0, 2 * hz + 2}, {1.1f, hy + 0.7f, 2.3f}, band);
    lid.Box({0, hy + 0.6f, 2 * hz + 0.5f}, {1.8f, 0.8f, 2.2f}, lock);
    if (f < 5) return;
    // The treasure's light: rays rising out of the open chest, flickering round frames 5-7.
    const int cx = s.AnchorX(), cy = s.AnchorY() - 16;
    for (int k = 0; k < 7; ++k) {
        float x = (k - 3) * 3.2f + std::sin(f * 2.1f + k) * 1.2f;
        float len = 10 + 8 * Hash01(k, f % 3 + 40);
        for (int py = 0; py < len; ++py)
            if (Bayer(cx + static_cast<int>(x), cy - py) < 0.85f - py / len * 0.7f)
                s.Put(cx + static_cast<int>(x), cy - py, M_Spark, static_cast<int>(7 - py / len * 3), 0);
    }
    Glow(s, static_cast<float>(cx), cy + 2.0f, 7, M_Spark, 7, 5, 0.9f);
}

// A four-pointed star that flashes for five frames, then waits as a dim speck. It is placed by
// its centre; the magic's offset puts it on the chest's lid.
void DrawGlint(Scene& s, int f)
{
    const int size[5] = {1, 3, 6, 3, 1};
    const int cx = s.AnchorX(), cy = s.AnchorY();
    if (f >= 5) {
        s.Put(cx, cy, M_Spark, 4, 0);
        return;
    }
    const int n = size[f];
    s.Put(cx, cy, M_Spark, 7, 0);
    for (int d = 1; d <= n; ++d) {
        int lvl = 7 - d * 4 / (n + 1);
        s.Put(cx + d, cy, M_Spark, lvl, 0);
        s.Put(cx - d, cy, M_Spark, lvl, 0);
        s.Put(cx, cy + d, M_Spark, lvl, 0);
        s.Put(cx, cy - d, M_Spark, lvl, 0);
    }
    if (n >= 3) {
        for (int d : {-1, 1}) {
            s.Put(cx + d, cy + d, M_Spark, 5, 0);
            s.Put(cx + d, cy - d, M_Spark, 5, 0);
        }
    }
}

// ---- traps

// A tile's diamond on the ground, calling fn(px, py, u, v) for its pixels, u and v -1 to 1.
template <class F>
void TileArea(float cx, float cy, float scale, F fn)
{
    const float hw = 31 * scale, hh = 15.5f * scale;
    for (int py = static_cast<int>(cy - hh); py <= cy + hh; ++py)
        for (int px = static_cast<int>(cx - hw); px <= cx + hw; ++px) {
            float u = (px + 0.5f - cx) / hw, v = (py + 0.5f - cy) / hh;
            if (std::fabs(u) + std::fabs(v) <= 1) fn(px, py, u, v);
        }
}

// Steel spikes out of cracked ground over the trap's three cells; rise 0..1, the glint moves
// along them with the frame.
void DrawSpikeField(Scene& s, float rise, int glint, float dust)
{
    const float ax = static_cast<float>(s.AnchorX()), ay = static_cast<float>(s.AnchorY());
    for (const Cell& c : kSpikeCells)
        TileArea(ax + CellX(c), ay + CellY(c), 0.8f, [&](int px, int py, float u, float v) {
            float edge = std::fabs(u) + std::fabs(v);
            // churned earth, thinning out towards the cell's edge
            if (Bayer(px, py) < 0.45f * (1 - edge) + (Hash01(px / 2, py, 7) < 0.08f ? 0.5f : 0))
                s.Put(px, py, M_Wood, 1 + static_cast<int>(2 * Hash01(px, py, 8)), 0, true);
        });
    Pen pen{s, Xform{}};
    int n = 0;
    for (const Cell& c : kSpikeCells) {
        // the cell's centre on the ground: screen (x, y) is world (x, 2y)
        const float gx = CellX(c), gy = 2 * CellY(c);
        // five spikes a cell, far ones first so the near ones stand in front
        const float place[5][2] = {{-9, -9}, {9, -9}, {0, 0}, {-9, 9}, {9, 9}};
        for (int k = 0; k < 5; ++k, ++n) {
            float ox = place[k][0] + (Hash01(n, 51) - 0.5f) * 5, oy = place[k][1] + (Hash01(n, 52) - 0.5f) * 5;
            float h = (13 + 6 * Hash01(n, 53)) * rise;
            if (h < 0.8f) continue;
            const bool bLit = (n + glint) % 8 == 0;  // the gleam passes along the spikes
            pen.Prism({gx + ox, gy + oy, -1}, 3.2f, 0, h + 1, 4, P(M_Metal, 0, bLit ? 0.3f : 0.05f));
        }
    }
    if (dust > 0)
        for (const Cell& c : kSpikeCells)
            for (int k = 0; k < 10; ++k) {
                float a = Hash01(k, 54, c.dx) * 2 * kPi, d = 6 + 14 * (1 - dust) + 6 * Hash01(k, 55);
                int px = static_cast<int>(ax + CellX(c) + std::cos(a) * d), py = static_cast<int>(ay + CellY(c) + std::sin(a) * d * 0.5f - 3);
                if (Bayer(px, py) < dust) s.Put(px, py, M_Smoke, 3, 0);
            }
}

// The healing ring on the trap's cell: a green band with runes turning round it and motes
// rising; show 0..1 draws it round, fade thins it away.
void DrawHealRing(Scene& s, int f, float show, float fade)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    const float turn = f * (kPi / 4) / 8;  // the runes sit an eighth of a turn apart
    GroundRing(s, cx, cy, 26, 13, 1.6f, M_Heal, [&](float a, int px, int py) {
        if (std::fmod(a + kPi, 2 * kPi) > show * 2 * kPi + 0.01f) return -1;
        if (Bayer(px, py) >= fade) return -1;
        float rune = std::cos(8 * (a - turn));
        return rune > 0.8f ? 7 : 5;
    });
    GroundRing(s, cx, cy, 19, 9.5f, 0.6f, M_Heal, [&](float a, int px, int py) {
        if (std::fmod(a + kPi, 2 * kPi) > show * 2 * kPi) return -1;
        return Bayer(px, py) < 0.6f * fade ? 4 : -1;
    });
    for (int k = 0; k < 8; ++k) {
        float v = std::fmod(k / 8.0f + f / 8.0f, 1.0f);
        float a = Hash01(k, 61) * 2 * kPi;
        int mx = static_cast<int>(cx + std::cos(a) * 18), my = static_cast<int>(cy + std::sin(a) * 9 - v * 30);
        if (Hash01(k, 62) < fade) {
            s.Put(mx, my, M_Heal, 7 - static_cast<int>(v * 3), 0);
            s.Put(mx, my + 1, M_Heal, 5 - static_cast<int>(v * 3), 0);
        }
    }
}

// The boss shield over its nine cells: a glassy dome on a ground band, its gleam walking round
// in 8 frames. grow 0..1 raises it, broken 0..1 breaks it into falling shards.
void DrawDome(Scene& s, int f, float grow, float broken)
{
    const float cx = static_cast<float>(s.AnchorX()), cy = static_cast<float>(s.AnchorY());
    const float rx = 92, ry = 46, h = 66 * grow;  // h: the top's height on screen
    const float gleam = f * 2 * kPi / 8;
    auto lost = [&](int px, int py) { return broken > 0 && Hash01(px / 6, py / 4, 3) < broken; };
    auto shine = [&](float a) { return 0.5f + 0.5f * std::cos(a - gleam); };
    GroundRing(s, cx, cy, rx, ry, 1.8f, M_Water, [&](float a, int px, int py) {
        if (lost(px, py)) return -1;
        return static_cast<int>(4 + 3 * shine(a)) - (Bayer(px, py) < 0.3f ? 1 : 0);
    });
    if (h < 2) return;
    // Rings of latitude: at height share z an ellipse of radius sqrt(1 - z^2) lifted by z * h;
    // their far halves dimmer, seen through the glass.
    for (float z : {0.0f, 0.38f, 0.72f})
        GroundRing(s, cx, cy - z * h, rx * std::sqrt(1 - z * z), ry * std::sqrt(1 - z * z), 0.7f, M_Water,
                   [&](float a, int px, int py) {
                       if (z == 0 || lost(px, py)) return -1;
                       bool bFar = std::sin(a) < 0;
                       if (Bayer(px, py) >= (bFar ? 0.35f : 0.8f)) return -1;
                       return static_cast<int>((bFar ? 3 : 4) + 3 * shine(a));
                   });
    // The outline against the ground behind, and a faint glassy fill.
    for (int px = static_cast<int>(cx - rx); px <= cx + rx; ++px) {
        float u = (px - cx) / rx, top = cy - h * std::sqrt(std::max(0.0f, 1 - u * u));
        float base = cy - ry * std::sqrt(std::max(0.0f, 1 - u * u));  // the ground ring's far edge
        for (int py = static_cast<int>(top) - 1; py <= cy + ry * std::sqrt(std::max(0.0f, 1 - u * u)); ++py) {
            if (lost(px, py)) continue;
            float a = std::atan2((py - cy) / ry, u);
            if (std::fabs(py - top) < 1.1f) {
                if (Bayer(px, py) < 0.55f + 0.45f * shine(a)) s.Put(px, py, M_Water, static_cast<int>(4 + 3 * shine(a)), 0);
            } else if (py > top && Bayer(px, py) < 0.07f + 0.1f * shine(a) * (py < base ? 1.0f : 0.6f)) {
                s.Put(px, py, M_Water, 6, 0);
            }
        }
    }
    if (broken > 0)
        for (int k = 0; k < 22; ++k) {
            float u = Hash01(k, 63) * 2 - 1, top = cy - h * std::sqrt(1 - u * u) * (0.3f + 0.7f * Hash01(k, 66));
            int px = static_cast<int>(cx + u * rx * 0.95f), py = static_cast<int>(top + broken * broken * 70 + Hash01(k, 64) * 8);
            if (py > cy + ry * 0.6f) continue;
            s.Put(px, py, M_Water, 7, 0);
            s.Put(px + 1, py, M_Water, 5, 0);
            s.Put(px, py + 1, M_Water, 4, 0);
            s.Put(px + 1, py + 1, M_Water, 3, 0);
        }
}

// Fire on the five cells of the fire field: short tongues over glowing ground. height 0..1
// grows or sinks them, smoke 0..1 rises where they die.
void DrawFireField(Scene& s, int f, float height, float smoke)
{
    const float ax = static_cast<float>(s.AnchorX()), ay = static_cast<float>(s.AnchorY());
    const float ph = f * 2 * kPi / 8;
    for (const Cell& c : kFireCells)
        TileArea(ax + CellX(c), ay + CellY(c), 0.85f, [&](int px, int py, float u, float v) {
            float heat = 1 - (std::fabs(u) + std::fabs(v));
            if (Bayer(px, py) < heat * 1.4f * std::max(height, 0.3f))
                s.Put(px, py, M_Fire, static_cast<int>(1 + heat * 4 * height), 0, true);
        });
    // back to front, so nearer cells' flames cover farther ones
    Cell order[5];
    std::copy(std::begin(kFireCells), std::end(kFireCells), order);
    std::sort(order, order + 5, [](const Cell& a, const Cell& b) { return CellY(a) < CellY(b); });
    for (const Cell& c : order) {
        const float bx = ax + CellX(c), by = ay + CellY(c);
        for (int px = -14; px <= 14; ++px) {
            float w = 1 - std::fabs(static_cast<float>(px)) / 15;
            float h = height * w * (13 + 5 * std::sin(px * 0.6f + ph + c.dx) + 4 * std::sin(px * 1.4f - 2 * ph + c.dy * 2));
            for (int py = 0; py < static_cast<int>(h); ++py) {
                float v = 1 - py / h;
                s.Put(static_cast<int>(bx) + px, static_cast<int>(by) + 3 - py - static_cast<int>(w * 3), M_Fire,
                      static_cast<int>(1.5f + v * 6 + (Hash01(px, py, f) - 0.5f)), 0);
            }
        }
    }
    if (smoke > 0)
        for (const Cell& c : kFireCells)
            for (int k = 0; k < 3; ++k) {
                float x = ax + CellX(c) + (Hash01(k, 65, c.dx + 2 * c.dy) - 0.5f) * 20;
                float y = ay + CellY(c) - 6 - smoke * 26 - k * 5;
                Glow(s, x, y, 3 + 4 * smoke, M_Smoke, 3, 1, 0.7f * (1 - smoke * 0.7f));
            }
}

}  // namespace

bool IsPickupMagic(MagicKind kind)
{
    return static_cast<int>(kind) >= static_cast<int>(MagicKind::EnergyOrb)
           && static_cast<int>(kind) <= static_cast<int>(MagicKind::FireClose);
}

int PickupMagicFrameCount(MagicKind kind)
{
    switch (kind) {
    case MagicKind::EnergyOrb: return 8;
    case MagicKind::EleImpact: return 7;
    case MagicKind::SoulHalo:
    case MagicKind::SoulGold:
    case MagicKind::SoulGreen: return 32;
    case MagicKind::SummonFifth:
    case MagicKind::SummonHero: return 10;
    case MagicKind::SummonFizzle:
    case MagicKind::Chest: return 8;
    case MagicKind::Glint: return 12;
    case MagicKind::SpikesAppear:
    case MagicKind::SpikesClose:
    case MagicKind::HealRingAppear:
    case MagicKind::HealRingClose:
    case MagicKind::DomeAppear:
    case MagicKind::DomeClose:
    case MagicKind::FireAppear:
    case MagicKind::FireClose: return 6;
    case MagicKind::Spikes:
    case MagicKind::HealRing:
    case MagicKind::Dome:
    case MagicKind::FireField: return 8;
    default: return 0;
    }
}

ArtFrame MakePickupMagic(MagicKind kind, int nFrame)
{
    const int n = PickupMagicFrameCount(kind);
    if (n == 0) return {};
    const int f = ((nFrame % n) + n) % n;
    const float t6 = f / 5.0f;  // 0..1 over an appear or a closing
    switch (kind) {
    case MagicKind::EnergyOrb: {
        Scene s(34, 30, 17, 15);
        DrawEnergyOrb(s, f);
        return s.Finish(-1);
    }
    case MagicKind::EleImpact: {
        Scene s(96, 64, 48, 44);
        DrawEleImpact(s, f);
        return s.Finish(-1);
    }
    case MagicKind::SoulHalo: {
        Scene s(30, 30, 15, 15);
        DrawSoulHalo(s, f);
        return s.Finish(-1);
    }
    case MagicKind::SoulGold:
    case MagicKind::SoulGreen: {
        Scene s(22, 22, 11, 11);
        const bool bGold = kind == MagicKind::SoulGold;
        DrawSoul(s, f, bGold ? M_Spark : M_Heal, bGold ? M_Gold : M_Heal);
        return s.Finish(-1);
    }
    case MagicKind::SummonFifth: {
        Scene s(96, 112, 48, 92);
        DrawSummonFifth(s, f);
        return s.Finish(-1);
    }
    case MagicKind::SummonHero: {
        Scene s(84, 124, 42, 104);
        DrawSummonColumn(s, f, M_Spark, 96);
        return s.Finish(-1);
    }
    case MagicKind::SummonFizzle: {
        Scene s(64, 72, 32, 56);
        DrawSummonFizzle(s, f);
        return s.Finish(-1);
    }
    case MagicKind::Chest: {
        Scene s(48, 52, 24, 40);
        DrawChest(s, f);
        return s.Finish(-1);
    }
    case MagicKind::Glint: {
        Scene s(16, 16, 8, 8);
        DrawGlint(s, f);
        return s.Finish(-1);
    }
    case MagicKind::SpikesAppear:
    case MagicKind::Spikes:
    case MagicKind::SpikesClose: {
        Scene s(140, 84, 70, 50);
        if (kind == MagicKind::Spikes) DrawSpikeField(s, 1, f, 0);
        else if (kind == MagicKind::SpikesAppear) DrawSpikeField(s, Ease(t6), 0, f < 3 ? 1 - f / 3.0f : 0);
        else DrawSpikeField(s, 1 - Ease(t6), 0, 1 - t6);
        return s.Finish(-1);
    }
    case MagicKind::HealRingAppear:
    case MagicKind::HealRing:
    case MagicKind::HealRingClose: {
        Scene s(64, 64, 32, 46);
        if (kind == MagicKind::HealRing) DrawHealRing(s, f, 1, 1);
        else if (kind == MagicKind::HealRingAppear) DrawHealRing(s, f, Ease(t6), 0.6f + 0.4f * t6);
        else DrawHealRing(s, f, 1, 1 - t6 * 0.9f);
        return s.Finish(-1);
    }
    case MagicKind::DomeAppear:
    case MagicKind::Dome:
    case MagicKind::DomeClose: {
        Scene s(200, 132, 100, 82);
        if (kind == MagicKind::Dome) DrawDome(s, f, 1, 0);
        else if (kind == MagicKind::DomeAppear) DrawDome(s, f, Ease(t6), 0);
        else DrawDome(s, f, 1, 0.15f + 0.8f * t6);
        return s.Finish(-1);
    }
    case MagicKind::FireAppear:
    case MagicKind::FireField:
    case MagicKind::FireClose: {
        Scene s(136, 96, 68, 62);
        if (kind == MagicKind::FireField) DrawFireField(s, f, 1, 0);
        else if (kind == MagicKind::FireAppear) DrawFireField(s, f, Ease(t6), 0);
        else DrawFireField(s, f, 1 - t6, t6);
        return s.Finish(-1);
    }
    default: return {};
    }
}

}  // namespace tools
