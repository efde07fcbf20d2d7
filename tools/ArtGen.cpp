// Synthetic art: a tiny ray caster over ellipsoids, capsules and convex solids, seen from the
// game's isometric camera (ground at 2:1) and lit from the top left, quantised into 8-shade ramps.
#include "tools/ArtGen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tools {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSinE = 0.5f;  // the camera looks down 30 degrees: ground depth halves on screen
constexpr float kCosE = 0.8660254f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Norm(V3 a)
{
    float l = std::sqrt(Dot(a, a));
    return l > 1e-6f ? a * (1.0f / l) : V3{0, 0, 1};
}
// Rodrigues rotation of v about the unit axis k.
V3 Rotate(V3 v, V3 k, float a)
{
    float c = std::cos(a), s = std::sin(a);
    V3 kxv{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return v * c + kxv * s + k * (Dot(k, v) * (1 - c));
}

const V3 kView{0, kCosE, kSinE};  // towards the viewer
const V3 kLight = Norm({-0.55f, 0.25f, 0.8f});
const V3 kHalf = Norm(kLight + kView);

constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
float Bayer(int x, int y) { return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f; }

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}
float Hash01(int a, int b, int c = 0)
{
    return (Hash(static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)) & 0xFFFF) /
           65535.0f;
}

enum Mat : uint8_t {
    M_Dark, M_Skin, M_Tunic, M_Metal, M_Wood, M_Leaves, M_Stone, M_Fire, M_Shadow, M_Leather, M_Hide,
    M_Bone, M_Roof, M_Water, M_Banner, M_Hair, M_Gold, M_Heal, M_Smoke, M_Spark, M_Eye, M_Plaster,
    M_Cloth, M_Straw, M_Count
};
constexpr uint8_t kNoMat = 0xFF;

enum class Tex : uint8_t { Plain, Noise, Leaves, Rows, Bricks, Planks };

struct Paint {
    uint8_t nMat = M_Dark;
    uint8_t nPart = 0;
    Tex tex = Tex::Plain;
    bool bGlow = false;  // self-lit: fire, eyes, sparks
    float fBias = 0;
    V3 texRef{};  // the centre of a brick wall's curve, or the direction across planks
};
Paint P(uint8_t m, uint8_t part = 0, float bias = 0, Tex tex = Tex::Plain)
{
    Paint p;
    p.nMat = m;
    p.nPart = part;
    p.fBias = bias;
    p.tex = tex;
    return p;
}
Paint Glow(uint8_t m, uint8_t part, float level)
{
    Paint p = P(m, part, level);
    p.bGlow = true;
    return p;
}

struct Plane {
    V3 n;
    float d;  // inside where n . p <= d
};

// Local frame: world = o + ax * x + ay * y + az * z (x right, y forward, z up of the model).
struct Xform {
    V3 o{}, ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    V3 At(V3 l) const { return o + ax * l.x + ay * l.y + az * l.z; }
    V3 Dir(V3 l) const { return ax * l.x + ay * l.y + az * l.z; }
    // This frame followed by a rotation about a local axis through a local pivot.
    Xform Turned(V3 axis, float a, V3 pivot) const
    {
        axis = Norm(axis);
        Xform r;
        r.ax = Dir(Rotate({1, 0, 0}, axis, a));
        r.ay = Dir(Rotate({0, 1, 0}, axis, a));
        r.az = Dir(Rotate({0, 0, 1}, axis, a));
        r.o = At(pivot) - r.ax * pivot.x - r.ay * pivot.y - r.az * pivot.z;
        return r;
    }
    Xform Moved(V3 l) const
    {
        Xform r = *this;
        r.o = At(l);
        return r;
    }
};
// A model standing at the origin facing one of the 8 directions. The model's right is the
// viewer's left when it faces the viewer.
Xform Facing(float fAngle)
{
    Xform x;
    V3 f{std::sin(fAngle), -std::cos(fAngle), 0};
    x.ay = f;
    x.ax = {-f.y, f.x, 0};
    return x;
}
Xform FacingDir(int nDir) { return Facing(static_cast<float>(nDir & 7) * kPi / 4); }

class Scene {
public:
    Scene(int w, int h, int ax, int ay)
        : m_w(w), m_h(h), m_ax(ax), m_ay(ay), m_z(w * h, -std::numeric_limits<float>::infinity()),
          m_mat(w * h, kNoMat), m_lvl(w * h, 0), m_part(w * h, 0), m_flat(w * h, 0), m_prim(w * h, 0)
    {
    }
    float m_fDissolve = 0;  // share of pixels left out, for fading smoke
    bool m_bNoRim = false;

    void Ellipsoid(V3 c, V3 u, V3 v, V3 w, V3 r, const Paint& p)
    {
        Raster(c, std::max({r.x, r.y, r.z}), p, [&](V3 o, float& t, V3& n) {
            V3 q = o - c;
            V3 ql{Dot(q, u) / r.x, Dot(q, v) / r.y, Dot(q, w) / r.z};
            V3 dl{Dot(kView, u) / r.x, Dot(kView, v) / r.y, Dot(kView, w) / r.z};
            float a = Dot(dl, dl), b = 2 * Dot(ql, dl), cc = Dot(ql, ql) - 1;
            float disc = b * b - 4 * a * cc;
            if (disc < 0) return false;
            t = (-b + std::sqrt(disc)) / (2 * a);
            V3 pl = ql + dl * t;
            n = Norm(u * (pl.x / r.x) + v * (pl.y / r.y) + w * (pl.z / r.z));
            return true;
        });
    }
    void Ball(V3 c, float r, const Paint& p) { Ellipsoid(c, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {r, r, r}, p); }

    void Capsule(V3 a, V3 b, float r, const Paint& p)
    {
        V3 axis = b - a;
        float len = std::sqrt(Dot(axis, axis));
        V3 d = len > 1e-4f ? axis * (1 / len) : V3{0, 0, 1};
        Raster((a + b) * 0.5f, len * 0.5f + r, p, [&](V3 o, float& t, V3& n) {
            bool hit = false;
            t = -std::numeric_limits<float>::infinity();
            for (V3 c : {a, b}) {
                V3 q = o - c;
                float bb = Dot(q, kView), cc = Dot(q, q) - r * r, disc = bb * bb - cc;
                if (disc >= 0 && -bb + std::sqrt(disc) > t) {
                    t = -bb + std::sqrt(disc);
                    n = Norm(q + kView * t);
                    hit = true;
                }
            }
            V3 w = o - a;
            V3 vp = kView - d * Dot(kView, d), wp = w - d * Dot(w, d);
            float qa = Dot(vp, vp), qb = 2 * Dot(wp, vp), qc = Dot(wp, wp) - r * r;
            float disc = qb * qb - 4 * qa * qc;
            if (qa > 1e-6f && disc >= 0) {
                float tc = (-qb + std::sqrt(disc)) / (2 * qa);
                float s = Dot(w + kView * tc, d);
                if (s >= 0 && s <= len && tc > t) {
                    t = tc;
                    n = Norm(wp + vp * tc);
                    hit = true;
                }
            }
            return hit;
        });
    }

    void Convex(const std::vector<Plane>& planes, V3 bc, float br, const Paint& p)
    {
        Raster(bc, br, p, [&](V3 o, float& t, V3& n) {
            float lo = -1e9f, hi = 1e9f;
            for (const Plane& pl : planes) {
                float nv = Dot(pl.n, kView), no = Dot(pl.n, o);
                if (std::fabs(nv) < 1e-6f) {
                    if (no > pl.d) return false;
                } else if (nv > 0) {
                    float tt = (pl.d - no) / nv;
                    if (tt < hi) {
                        hi = tt;
                        n = pl.n;
                    }
                } else {
                    lo = std::max(lo, (pl.d - no) / nv);
                }
            }
            t = hi;
            return lo <= hi && hi < 1e8f;
        });
    }
    // A box centred at local c with half sizes h, in the axes of x.
    void Box(const Xform& x, V3 c, V3 h, const Paint& p)
    {
        V3 wc = x.At(c);
        std::vector<Plane> pl;
        V3 axes[3] = {x.ax, x.ay, x.az};
        float half[3] = {h.x, h.y, h.z};
        for (int i = 0; i < 3; ++i) {
            pl.push_back({axes[i], Dot(axes[i], wc) + half[i]});
            pl.push_back({axes[i] * -1, -Dot(axes[i], wc) + half[i]});
        }
        Convex(pl, wc, std::sqrt(Dot(h, h)), p);
    }
    // An n-sided frustum (a pyramid when r1 is 0) standing on local point b of x.
    void Prism(const Xform& x, V3 b, float r0, float r1, float h, int sides, const Paint& p)
    {
        std::vector<Plane> pl;
        float cosHalf = std::cos(kPi / sides), k = (r1 - r0) * cosHalf / h;
        for (int i = 0; i < sides; ++i) {
            float a = 2 * kPi * (i + 0.5f) / sides;
            V3 n = Norm(x.Dir({std::cos(a), std::sin(a), -k}));
            pl.push_back({n, Dot(n, x.At(b)) + r0 * cosHalf * Dot(n, x.Dir({std::cos(a), std::sin(a), 0}))});
        }
        pl.push_back({x.az, Dot(x.az, x.At(b)) + h});
        pl.push_back({x.az * -1, -Dot(x.az, x.At(b))});
        Convex(pl, x.At(b + V3{0, 0, h / 2}), std::sqrt(std::max(r0, r1) * std::max(r0, r1) + h * h / 4), p);
    }

    // Flat pixels drawn on top (fire, sparks) or under everything (ground shadows).
    void Put(int px, int py, uint8_t mat, int lvl, uint8_t part, bool bUnder = false)
    {
        if (px < 0 || py < 0 || px >= m_w || py >= m_h) return;
        size_t i = static_cast<size_t>(py) * m_w + px;
        float z = bUnder ? -1e30f : 1e30f;
        if (bUnder && m_mat[i] != kNoMat) return;
        m_z[i] = z;
        m_mat[i] = mat;
        m_lvl[i] = static_cast<uint8_t>(std::clamp(lvl, 0, 7));
        m_part[i] = part;
        m_flat[i] = 1;
        m_prim[i] = 0;
    }
    // A soft ground ellipse, dithered so it reads as a shade through the colour key.
    void GroundShadow(float cx, float cy, float rx, float ry, float density)
    {
        for (int py = static_cast<int>(cy - ry - 1); py <= cy + ry + 1; ++py)
            for (int px = static_cast<int>(cx - rx - 1); px <= cx + rx + 1; ++px) {
                float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry, d = dx * dx + dy * dy;
                if (d < 1 && Bayer(px, py) < density * (1.15f - d))
                    Put(px, py, M_Shadow, d < 0.45f ? 1 : 2, 0, true);
            }
    }
    int AnchorX() const { return m_ax; }
    int AnchorY() const { return m_ay; }

    ArtFrame Finish(int nPart) const
    {
        ArtFrame f;
        f.nWidth = m_w;
        f.nHeight = m_h;
        f.nAnchorX = m_ax;
        f.nAnchorY = m_ay;
        f.indices.assign(m_mat.size(), kArtTransparent);
        auto solid = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= m_w || y >= m_h) return false;
            size_t i = static_cast<size_t>(y) * m_w + x;
            return m_mat[i] != kNoMat && !m_flat[i];
        };
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                size_t i = static_cast<size_t>(y) * m_w + x;
                if (m_mat[i] == kNoMat || (nPart >= 0 && m_part[i] != nPart)) continue;
                int lvl = m_lvl[i];
                if (!m_flat[i] && !m_bNoRim) {
                    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                    for (int k = 0; k < 4; ++k) {
                        if (!solid(nx[k], ny[k])) {
                            lvl = 0;  // the silhouette gets a dark rim
                            break;
                        }
                        size_t j = static_cast<size_t>(ny[k]) * m_w + nx[k];
                        if (m_prim[j] != m_prim[i] && m_z[j] > m_z[i] + 4) lvl = std::max(1, std::min(lvl, m_lvl[i] - 2));
                    }
                }
                f.indices[i] = static_cast<uint8_t>(m_mat[i] * 8 + lvl);
            }
        return f;
    }

private:
    template <class F>
    void Raster(V3 bc, float br, const Paint& p, F hit)
    {
        ++m_nPrim;
        float sx = bc.x + m_ax, sy = bc.y * kSinE - bc.z * kCosE + m_ay;
        int x0 = std::max(0, static_cast<int>(std::floor(sx - br - 1))), x1 = std::min(m_w - 1, static_cast<int>(sx + br + 1));
        int y0 = std::max(0, static_cast<int>(std::floor(sy - br - 1))), y1 = std::min(m_h - 1, static_cast<int>(sy + br + 1));
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                float X = px + 0.5f - m_ax, Y = py + 0.5f - m_ay;
                V3 o{X, Y * kSinE, -Y * kCosE};
                float t;
                V3 n;
                if (!hit(o, t, n)) continue;
                size_t i = static_cast<size_t>(py) * m_w + px;
                V3 pos = o + kView * t;
                if (t <= m_z[i] || pos.z < -0.3f) continue;
                if (m_fDissolve > 0 && Bayer(px, py) < m_fDissolve) continue;
                m_z[i] = t;
                m_mat[i] = p.nMat;
                m_lvl[i] = static_cast<uint8_t>(Shade(p, n, pos, px, py));
                m_part[i] = p.nPart;
                m_flat[i] = 0;
                m_prim[i] = m_nPrim;
            }
    }
    static int Shade(const Paint& p, V3 n, V3 pos, int px, int py)
    {
        float s;
        if (p.bGlow) {
            s = p.fBias;
        } else {
            s = 0.2f + 0.8f * std::max(0.0f, Dot(n, kLight)) + p.fBias;
            if (p.nMat == M_Metal || p.nMat == M_Gold || p.nMat == M_Water)
                s += 0.45f * std::pow(std::max(0.0f, Dot(n, kHalf)), 18.0f);
            switch (p.tex) {
            case Tex::Plain: break;
            case Tex::Noise: s += (Hash01(px, py, 7) - 0.5f) * 0.18f; break;
            case Tex::Leaves:
                s += (Hash01(static_cast<int>(std::floor(pos.x / 2.5f)), static_cast<int>(std::floor(pos.y / 2.5f)),
                             static_cast<int>(std::floor(pos.z / 2.5f))) - 0.5f) * 0.4f;
                break;
            case Tex::Rows:
                if (pos.z / 4 - std::floor(pos.z / 4) < 0.22f) s -= 0.22f;
                break;
            case Tex::Bricks: {
                float row = std::floor(pos.z / 5);
                float u = std::atan2(pos.y - p.texRef.y, pos.x - p.texRef.x) * 18 + row * 4;
                if (pos.z / 5 - row < 0.18f || u / 8 - std::floor(u / 8) < 0.1f) s -= 0.2f;
                break;
            }
            case Tex::Planks: {
                float u = Dot(pos, p.texRef) / 3;
                if (u - std::floor(u) < 0.2f) s -= 0.2f;
                break;
            }
            }
        }
        return std::clamp(1 + static_cast<int>(std::floor(s * 6.99f + (Bayer(px, py) - 0.5f) * 0.7f)), 1, 7);
    }

    int m_w, m_h, m_ax, m_ay;
    std::vector<float> m_z;
    std::vector<uint8_t> m_mat, m_lvl, m_part, m_flat;
    std::vector<uint16_t> m_prim;
    uint16_t m_nPrim = 0;
};

// Draws through a model frame: points in the model's own coordinates.
struct Pen {
    Scene& s;
    Xform x;
    void Ball(V3 c, V3 r, const Paint& p) const { s.Ellipsoid(x.At(c), x.ax, x.ay, x.az, r, p); }
    void Ball(V3 c, float r, const Paint& p) const { s.Ball(x.At(c), r, p); }
    void Limb(V3 a, V3 b, float r, const Paint& p) const { s.Capsule(x.At(a), x.At(b), r, p); }
    void Box(V3 c, V3 h, const Paint& p) const { s.Box(x, c, h, p); }
    void Prism(V3 b, float r0, float r1, float h, int n, const Paint& p) const { s.Prism(x, b, r0, r1, h, n, p); }
};

// A cloth fixed to a pole along its left edge, waving as the phase turns.
void DrawCloth(const Pen& pen, V3 top, float len, float height, float phase, float amp, const Paint& p)
{
    const int kStrips = 10;
    auto at = [&](float u) {
        return V3{top.x + u, top.y + amp * (u / len) * std::sin(u * 0.3f - phase), top.z - u * 0.06f};
    };
    for (int i = 0; i < kStrips; ++i) {
        V3 a = at(len * i / kStrips), b = at(len * (i + 1) / kStrips);
        V3 u = Norm(b - a), v{-u.y, u.x, 0};
        Xform x = pen.x;
        x.o = pen.x.At((a + b) * 0.5f);
        x.ax = pen.x.Dir(u);
        x.ay = pen.x.Dir(v);
        x.az = pen.x.Dir({0, 0, 1});
        V3 seg = b - a;
        pen.s.Box(x, {0, 0, -height / 2}, {std::sqrt(Dot(seg, seg)) / 2 + 0.3f, 0.5f, height / 2}, p);
    }
}

// --- Figures -----------------------------------------------------------------------------------

constexpr int kActions[] = {0, 2, 3, 4, 8};

int FrameCountOf(int nAction)
{
    switch (nAction) {
    case 0: return 4;
    case 2: return 3;
    case 3: return 6;
    case 4: return 8;
    case 8: return 6;
    default: return 0;
    }
}

// Arm and blade directions: pitch 0 hangs down, pi/2 points forward, pi straight up.
V3 LimbDir(float pitch, float out, float side)
{
    return {side * std::sin(out), std::cos(out) * std::sin(pitch), -std::cos(out) * std::cos(pitch)};
}

struct HeroPose {
    float bob = 0, lean = 0, fall = 0, slide = 0, head = 0;
    float leg[2] = {0, 0}, knee[2] = {0.15f, 0.15f};
    float arm[2] = {0.6f, 0.15f}, out[2] = {0.18f, 0.15f}, elbow[2] = {0.5f, 0.3f};
    float blade = 0.9f;
    float arcFrom = 0, arcTo = 0;  // the swept sword arc of a slash, when they differ
};

HeroPose HeroPoseOf(int nAction, int f)
{
    HeroPose p;
    switch (nAction) {
    case 0:
        p.bob = 0.5f * std::sin(f * kPi / 2);
        p.arm[1] = 0.12f + 0.05f * std::sin(f * kPi / 2);
        break;
    case 4: {
        float ph = f * kPi / 4, s = std::sin(ph);
        p.leg[0] = 0.5f * s;
        p.leg[1] = -0.5f * s;
        p.knee[0] = 0.15f + 0.5f * std::max(0.0f, std::cos(ph));
        p.knee[1] = 0.15f + 0.5f * std::max(0.0f, -std::cos(ph));
        p.bob = 1.0f * std::fabs(std::cos(ph)) - 0.5f;
        p.arm[1] = 0.1f - 0.5f * s;
        p.arm[0] = 0.6f + 0.2f * s;
        p.lean = 0.08f;
        break;
    }
    case 8: {
        const float arm[6] = {0.9f, 2.5f, 3.0f, 1.7f, 0.5f, 0.8f}, elbow[6] = {0.4f, 0.3f, 0.2f, 0.05f, 0.1f, 0.4f};
        const float blade[6] = {0.8f, 0.3f, 0.4f, 0.15f, 0.2f, 0.7f}, lean[6] = {0, -0.1f, -0.15f, 0.2f, 0.3f, 0.1f};
        const float step[6] = {0, 0.2f, 0.3f, 0.45f, 0.45f, 0.15f};
        p.arm[0] = arm[f];
        p.elbow[0] = elbow[f];
        p.blade = blade[f];
        p.lean = lean[f];
        p.leg[0] = step[f];
        p.leg[1] = -step[f] * 0.8f;
        p.knee[0] = 0.15f + step[f] * 0.6f;
        p.arm[1] = 0.3f + step[f];
        p.out[0] = 0.12f;
        if (f == 3 || f == 4) {
            p.arcFrom = arm[f - 1] + elbow[f - 1] + blade[f - 1];
            p.arcTo = arm[f] + elbow[f] + blade[f];
        }
        break;
    }
    case 2: {
        const float k[3] = {0.6f, 1.0f, 0.5f};
        p.lean = -0.35f * k[f];
        p.slide = -3.0f * k[f];
        p.head = -0.5f * k[f];
        p.arm[0] = 0.6f + 0.9f * k[f];
        p.arm[1] = 0.3f + 1.1f * k[f];
        p.out[0] = p.out[1] = 0.2f + 0.4f * k[f];
        p.knee[0] = p.knee[1] = 0.15f + 0.3f * k[f];
        break;
    }
    case 3: {
        const float fall[6] = {0.12f, 0.4f, 0.8f, 1.2f, 1.48f, 1.57f};
        const float knee[6] = {0.5f, 0.9f, 0.8f, 0.5f, 0.3f, 0.2f};
        const float arm[6] = {1.2f, 1.8f, 2.2f, 2.4f, 2.5f, 2.5f}, out[6] = {0.4f, 0.6f, 0.8f, 0.9f, 1.0f, 1.0f};
        p.fall = fall[f];
        p.knee[0] = knee[f];
        p.knee[1] = knee[f] * 0.8f;
        p.leg[0] = knee[f] * 0.5f;
        p.leg[1] = knee[f] * 0.3f;
        p.slide = 30 * std::sin(fall[f]);
        p.arm[0] = arm[f];
        p.arm[1] = arm[f] - 0.3f;
        p.out[0] = p.out[1] = out[f];
        p.head = 0.2f * f / 5;
        p.blade = 0.2f;
        break;
    }
    default: break;
    }
    return p;
}

void DrawHero(Scene& s, int nDir, int nAction, int f)
{
    HeroPose q = HeroPoseOf(nAction, f);
    // He falls back and to his right, never straight along the screen, so the body reads lying.
    const V3 fallAxis{std::cos(0.6f), std::sin(0.6f), 0};
    Xform root = FacingDir(nDir).Moved(V3{-std::sin(0.6f), std::cos(0.6f), 0} * q.slide).Turned(fallAxis, q.fall, {0, 0, 0});
    Xform body = root.Moved({0, 0, q.bob}).Turned({1, 0, 0}, -q.lean, {0, 0, 31});
    Pen legs{s, root.Moved({0, 0, q.bob})}, pen{s, body};
    const Paint tunic = P(M_Tunic), cloth = P(M_Cloth), boot = P(M_Leather), skin = P(M_Skin);
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        V3 hip{side * 4.5f, 0, 31};
        V3 knee = hip + V3{0, std::sin(q.leg[i]), -std::cos(q.leg[i])} * 14;
        float shin = q.leg[i] - q.knee[i];
        V3 ankle = knee + V3{0, std::sin(shin), -std::cos(shin)} * 13;
        legs.Limb(hip, knee, 3.7f, cloth);
        legs.Limb(knee, ankle, 3.3f, boot);
        legs.Ball(ankle + V3{0, 2.2f, -1.2f}, {2.8f, 4.6f, 2.1f}, boot);
    }
    pen.Ball({0, 0, 31}, {8.6f, 6.4f, 6.5f}, tunic);
    pen.Ball({0, 0.3f, 35}, {8.4f, 6.1f, 1.8f}, boot);
    pen.Ball({0, 0.5f, 43}, {9.2f, 5.8f, 10.2f}, tunic);
    pen.Ball({0, 3.2f, 46}, {1.4f, 3.0f, 3.0f}, P(M_Gold));  // clasp: a front to read the facing by
    pen.Limb({0, 0, 52}, {0, 0.5f, 57}, 2.6f, skin);
    V3 hand[2], bladeDir{};
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        V3 shoulder{side * 10, 0, 50};
        V3 elbow = shoulder + LimbDir(q.arm[i], q.out[i], side) * 11;
        hand[i] = elbow + LimbDir(q.arm[i] + q.elbow[i], q.out[i] * 0.6f, side) * 10;
        pen.Ball(shoulder, 3.6f, tunic);
        pen.Limb(shoulder, elbow, 2.8f, tunic);
        pen.Limb(elbow, hand[i], 2.4f, skin);
        pen.Ball(hand[i], 2.5f, skin);
    }
    // The sword, in the right hand.
    Paint metal = P(M_Metal, 1), gold = P(M_Gold, 1);
    float bladePitch = q.arm[0] + q.elbow[0] + q.blade;
    bladeDir = LimbDir(bladePitch, q.out[0] * 0.4f, 1);
    V3 guardDir = Norm(V3{std::cos(q.out[0]), 0, 0});
    pen.Limb(hand[0] - bladeDir * 3, hand[0] + bladeDir * 2, 1.2f, P(M_Leather, 1));
    pen.Ball(hand[0] - bladeDir * 3.8f, 1.6f, gold);
    pen.Limb(hand[0] + bladeDir * 2.5f - guardDir * 4, hand[0] + bladeDir * 2.5f + guardDir * 4, 1.2f, gold);
    pen.Limb(hand[0] + bladeDir * 3, hand[0] + bladeDir * 25, 1.4f, metal);
    if (q.arcFrom != q.arcTo) {
        V3 shoulder{10, 0, 50};
        V3 last = shoulder + LimbDir(q.arcFrom, 0.1f, 1) * 40;
        for (int k = 1; k <= 12; ++k) {
            V3 tip = shoulder + LimbDir(q.arcFrom + (q.arcTo - q.arcFrom) * k / 12, 0.1f, 1) * 40;
            pen.Limb(last, tip, 0.6f + k * 0.1f, Glow(M_Spark, 1, 0.3f + k * 0.045f));
            last = tip;
        }
    }
    // Head with a steel cap; the face and nose show which way it looks.
    Pen head{s, body.Turned({1, 0, 0}, q.head, {0, 0, 55})};
    head.Ball({0, 0.6f, 61}, {6.0f, 6.4f, 6.8f}, P(M_Skin, 2));
    head.Ball({0, -1.2f, 62}, {6.5f, 5.9f, 6.2f}, P(M_Hair, 2));
    head.Ball({0, -0.6f, 64.8f}, {7.0f, 7.0f, 4.6f}, P(M_Metal, 2));
    head.Ball({0, 7.0f, 60}, 1.3f, P(M_Skin, 2));
    for (float side : {-1.0f, 1.0f}) head.Ball({side * 2.4f, 6.0f, 61.6f}, 1.0f, P(M_Dark, 2, -0.2f));
}

struct BeastPose {
    float shift = 0, headDown = 0, rear = 0, roll = 0, bob = 0;
    float foot[4] = {0, 0, 0, 0}, lift[4] = {0, 0, 0, 0};  // front left, front right, back left, back right
    bool bDead = false;
};

BeastPose BeastPoseOf(int nAction, int f)
{
    BeastPose p;
    switch (nAction) {
    case 0: p.bob = 0.6f * std::sin(f * kPi / 2); p.headDown = 0.05f * std::sin(f * kPi / 2); break;
    case 4: {
        float ph = f * kPi / 4;
        for (int i = 0; i < 4; ++i) {
            float ph2 = ph + ((i == 0 || i == 3) ? 0 : kPi);
            p.foot[i] = 5 * std::sin(ph2);
            p.lift[i] = 3 * std::max(0.0f, std::cos(ph2));
        }
        p.bob = 0.8f * std::fabs(std::sin(ph));
        break;
    }
    case 8: {
        const float shift[6] = {-2, -4, 4, 7, 3, 0}, head[6] = {0.1f, 0.2f, 0.45f, 0.55f, 0.3f, 0.05f};
        p.shift = shift[f];
        p.headDown = head[f];
        p.foot[0] = p.foot[1] = shift[f] * 0.6f;
        break;
    }
    case 2: {
        const float k[3] = {0.6f, 1.0f, 0.4f};
        p.rear = 0.3f * k[f];
        p.shift = -3 * k[f];
        p.headDown = -0.35f * k[f];
        break;
    }
    case 3: {
        const float roll[6] = {0.2f, 0.5f, 0.9f, 1.3f, 1.5f, 1.57f};
        p.roll = roll[f];
        p.headDown = -0.1f * f;
        p.bDead = f >= 4;
        for (int i = 0; i < 4; ++i) p.foot[i] = (i < 2 ? 2.0f : -2.0f) * f / 5;
        break;
    }
    default: break;
    }
    return p;
}

void DrawBeast(Scene& s, int nDir, int nAction, int f)
{
    BeastPose q = BeastPoseOf(nAction, f);
    Xform root = FacingDir(nDir).Moved({-14 * std::sin(q.roll), q.shift, 0}).Turned({0, 1, 0}, q.roll, {11, 0, 0});
    Xform body = root.Moved({0, 0, q.bob}).Turned({1, 0, 0}, q.rear, {0, -9, 16});
    Pen pen{s, body}, legs{s, root};
    const Paint hide = P(M_Hide), dark = P(M_Hide, 0, -0.12f), bone = P(M_Bone, 1);
    const V3 hips[4] = {{-8, 9, 17}, {8, 9, 17}, {-8, -9, 17}, {8, -9, 17}};
    for (int i = 0; i < 4; ++i) {
        V3 foot{hips[i].x * 1.15f, hips[i].y + q.foot[i], 2.5f + q.lift[i]};
        V3 knee = (hips[i] + foot) * 0.5f + V3{0, i < 2 ? -2.0f : 2.0f, 0};
        V3 hip = body.At(hips[i]) - root.o;  // the hips ride with the body; feet stay planted
        hip = {Dot(hip, root.ax), Dot(hip, root.ay), Dot(hip, root.az)};
        legs.Limb(hip, knee, 4.8f, dark);
        legs.Limb(knee, foot, 4.0f, dark);
        for (float c : {-2.0f, 0.0f, 2.0f}) legs.Ball(foot + V3{c, 3.5f, -1.2f}, 1.3f, bone);
    }
    pen.Ball({0, -2, 21}, {12.5f, 15, 10.5f}, hide);
    pen.Ball({0, 6, 25}, {13.5f, 10, 11}, hide);
    pen.Ball({0, 3, 16}, {9, 11, 5}, P(M_Hide, 0, 0.15f));
    for (int i = 0; i < 4; ++i) {
        V3 b{0, 8 - i * 6.0f, 35.5f - i * 1.8f};
        pen.Limb(b, b + V3{0, -2.5f, 4.5f - i * 0.6f}, 1.6f - i * 0.15f, bone);
    }
    pen.Limb({0, -16, 23}, {0, -23, 18}, 2.4f, hide);
    pen.Limb({0, -23, 18}, {0, -25, 10}, 1.9f, hide);
    pen.Ball({0, -25.5f, 9}, 2.6f, dark);
    // The head, low in front, with the horns it charges with.
    Pen head{s, body.Turned({1, 0, 0}, -q.headDown, {0, 14, 25})};
    const Paint face = P(M_Hide, 2, 0.05f);
    head.Ball({0, 19, 23}, {9.5f, 8, 8}, face);
    head.Ball({0, 26, 19}, {6.5f, 5.5f, 5}, face);
    head.Ball({0, 30.5f, 19.5f}, {2.6f, 1.4f, 2}, P(M_Dark, 2, 0.1f));
    for (float side : {-1.0f, 1.0f}) {
        head.Ball({side * 4.2f, 25, 24}, 1.7f, q.bDead ? P(M_Dark, 2) : Glow(M_Eye, 2, 0.8f));
        head.Limb({side * 3, 29, 15.5f}, {side * 3.3f, 29.5f, 13.2f}, 0.9f, P(M_Bone, 2));
        V3 h0{side * 6.5f, 20, 28}, h1{side * 12, 21, 32}, h2{side * 15, 24, 37.5f}, h3{side * 13.5f, 28.5f, 41.5f};
        head.Limb(h0, h1, 2.6f, bone);
        head.Limb(h1, h2, 2.0f, bone);
        head.Limb(h2, h3, 1.3f, bone);
    }
}

void DrawTower(Scene& s, int nDir, int nAction, int f)
{
    float shake = nAction == 2 ? (f == 1 ? 2.0f : (f == 0 ? -2.0f : -1.0f)) : 0.0f;
    float sink = nAction == 3 ? 9.0f * f : 0.0f, tilt = nAction == 3 ? 0.06f * f : 0.0f;
    Xform root = FacingDir(nDir);
    Xform x = root.Moved({shake, 0, -sink}).Turned({1, 0, 0}, tilt, {0, 0, sink});
    Pen pen{s, x};
    Paint brick = P(M_Stone, 0, 0, Tex::Bricks);
    brick.texRef = x.o;
    pen.Prism({0, 0, 0}, 19, 17, 56, 12, brick);
    pen.Prism({0, 0, 56}, 22, 22, 5, 12, P(M_Stone, 0, -0.08f));
    for (int i = 0; i < 8; ++i) {
        float a = (i + 0.5f) * kPi / 4;
        Xform m = x.Moved({20 * std::cos(a), 20 * std::sin(a), 64}).Turned({0, 0, 1}, a, {0, 0, 0});
        s.Box(m, {0, 0, 0}, {2, 3, 3}, P(M_Stone, 0, -0.04f));
    }
    Paint tiles = P(M_Roof, 2, 0, Tex::Rows);
    pen.Prism({0, 0, 61}, 13, 0, 30, 12, tiles);
    Paint planks = P(M_Wood, 0, -0.05f, Tex::Planks);
    planks.texRef = x.Dir({1, 0, 0});
    pen.Box({0, 17.6f, 9}, {5, 1.6f, 9}, planks);
    pen.Box({0, 18.0f, 18.5f}, {6, 1.6f, 1.2f}, P(M_Stone, 0, 0.1f));
    for (int i = 0; i < 3; ++i) {
        float a = kPi / 2 + (i - 1) * kPi / 2;
        pen.Box({17.7f * std::cos(a), 17.7f * std::sin(a), 40}, {1.3f, 1.3f, 4}, P(M_Dark));
    }
    if (nAction != 3 || f <= 2) {  // the flag goes down with the tower
        Paint pole = P(M_Wood, 1);
        pen.Limb({0, 0, 90}, {0, 0, 106}, 0.8f, pole);
        DrawCloth(pen, {0.5f, 0, 105}, 13, 7, f * kPi / 2, 2.5f, P(M_Banner, 1));
    }
    if (nAction == 8) {
        const float flash[6] = {1.5f, 3, 5, 4, 2.5f, 1.2f};
        V3 win{0, 20, 40};
        pen.Ball(win, flash[f], Glow(M_Fire, 1, 0.6f + flash[f] * 0.06f));
        if (f >= 2) {
            float y = 22 + (f - 2) * 6.0f;
            pen.Limb({0, y, 41}, {0, y + 9, 41.5f}, 0.7f, P(M_Wood, 1));
            pen.Ball({0, y + 9.5f, 41.5f}, 1.1f, P(M_Metal, 1));
        }
    }
    if (nAction == 3) {
        Pen ground{s, root};
        for (int i = 0; i < 9; ++i) {
            float a = i * 2.4f + 0.3f, r = 14 + Hash01(i, 3) * 10;
            float size = std::min(2.0f + f * 1.2f, 4 + Hash01(i, 5) * 4);
            ground.Ball({r * std::cos(a), r * std::sin(a), size * 0.4f}, {size, size * 0.8f, size * 0.7f},
                        P(M_Stone, 0, -0.05f, Tex::Noise));
        }
    }
}

struct FigureCanvas {
    int w, h, ax, ay;
};
FigureCanvas CanvasOf(FigureKind kind)
{
    switch (kind) {
    case FigureKind::Hero: return {64, 96, 32, 82};
    case FigureKind::Monster: return {80, 80, 40, 62};
    case FigureKind::Tower: return {96, 128, 48, 114};
    }
    return {64, 96, 32, 86};
}

Scene RenderFigure(FigureKind kind, int nAction, int nDir, int nFrame)
{
    FigureCanvas c = CanvasOf(kind);
    Scene s(c.w, c.h, c.ax, c.ay);
    int n = FigureFrameCount(kind, nAction);
    int f = ((nFrame % n) + n) % n;
    switch (kind) {
    case FigureKind::Hero: DrawHero(s, nDir & 7, nAction, f); break;
    case FigureKind::Monster: DrawBeast(s, nDir & 7, nAction, f); break;
    case FigureKind::Tower: DrawTower(s, nDir & 7, nAction, f); break;
    }
    return s;
}

// --- Decorations -------------------------------------------------------------------------------

Xform Diagonal() { return Facing(kPi / 4); }  // walls and fences run along the screen's diagonals

void DrawRock(const Pen& pen, V3 c, V3 r, int seed)
{
    std::vector<Plane> pl;
    for (int i = 0; i < 14; ++i) {
        float a = 2 * kPi * (i + Hash01(i, seed) * 0.6f) / 7, e = i < 7 ? 0.25f : 0.85f;
        V3 n{std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)};
        V3 m = Norm({n.x / r.x, n.y / r.y, n.z / r.z});
        V3 pt = c + V3{n.x * r.x, n.y * r.y, n.z * r.z} * (0.92f + Hash01(i, seed, 1) * 0.1f);
        m = pen.x.Dir(m);
        pl.push_back({m, Dot(m, pen.x.At(pt))});
    }
    pl.push_back({{0, 0, 1}, Dot(V3{0, 0, 1}, pen.x.At(c)) + r.z * 0.95f});
    pl.push_back({{0, 0, -1}, 0});
    pen.s.Convex(pl, pen.x.At(c), std::max({r.x, r.y, r.z}) * 1.2f, P(M_Stone, 0, 0, Tex::Noise));
}

// A gabled roof over local x, ridge at height top, eaves at half width half and height eave.
void DrawRoof(const Pen& pen, float len, float half, float eave, float top, const Paint& roof, const Paint& gable)
{
    const Xform& x = pen.x;
    float rise = top - eave;
    for (float side : {-1.0f, 1.0f}) {
        V3 n = Norm(x.Dir({0, side * rise, half}));
        float d = Dot(n, x.At({0, 0, top}));
        std::vector<Plane> slab = {{n, d}, {n * -1, -d + 2.2f}, {x.ay * -side, 0.0f - side * Dot(x.ay, x.o)},
                                   {x.ax, Dot(x.ax, x.o) + len}, {x.ax * -1, -Dot(x.ax, x.o) + len},
                                   {x.az * -1, -Dot(x.az, x.o) - eave + 1.5f}};
        pen.s.Convex(slab, x.At({0, side * half / 2, (top + eave) / 2}), len + half, roof);
    }
    std::vector<Plane> fill;
    for (float side : {-1.0f, 1.0f}) {
        V3 n = Norm(x.Dir({0, side * rise, half}));
        fill.push_back({n, Dot(n, x.At({0, 0, top - 1.5f}))});
    }
    fill.push_back({x.ax, Dot(x.ax, x.o) + len - 2});
    fill.push_back({x.ax * -1, -Dot(x.ax, x.o) + len - 2});
    fill.push_back({x.az * -1, -Dot(x.az, x.o) - eave + 1});
    pen.s.Convex(fill, x.At({0, 0, (top + eave) / 2}), len + half, gable);
}

// A dark pane in a wooden frame, on the wall whose thin half size is below 1.
void DrawWindow(const Pen& pen, V3 c, V3 h)
{
    pen.Box(c, h + V3{0.7f, 0.7f, 0.7f}, P(M_Wood, 0, -0.05f));
    pen.Box(c, {h.x < 1 ? h.x + 1 : h.x, h.y < 1 ? h.y + 1 : h.y, h.z}, P(M_Dark));
}

void DrawHouse(Scene& s)
{
    Pen pen{s, Diagonal()};
    s.GroundShadow(s.AnchorX() + 8, s.AnchorY() + 2, 44, 22, 0.45f);
    Paint plaster = P(M_Plaster, 0, 0, Tex::Noise), wood = P(M_Wood, 0, -0.1f);
    pen.Box({0, 0, 1.5f}, {21, 16, 1.5f}, P(M_Stone));
    pen.Box({0, 0, 15}, {20, 15, 12}, plaster);
    for (float x : {-20.0f, 20.0f})
        for (float y : {-15.0f, 15.0f}) pen.Box({x, y, 15}, {1.4f, 1.4f, 12}, wood);
    pen.Box({0, 0, 16}, {20.5f, 15.5f, 0.9f}, wood);
    pen.Box({0, 0, 26.5f}, {20.6f, 15.6f, 0.9f}, wood);
    Paint door = P(M_Wood, 0, 0, Tex::Planks);
    door.texRef = pen.x.Dir({1, 0, 0});
    pen.Box({-6, -15.4f, 7.5f}, {4, 1, 6.5f}, door);
    DrawWindow(pen, {8, -15.2f, 19}, {3.2f, 0.9f, 3});
    DrawWindow(pen, {-8, -15.2f, 21}, {3, 0.9f, 2.5f});
    DrawWindow(pen, {20.2f, 0, 19}, {0.9f, 3.2f, 3});
    pen.Box({11, -7, 44}, {3, 3, 9}, P(M_Stone, 0, 0, Tex::Noise));
    DrawRoof(Pen{s, pen.x.Moved({0, 0, 0})}, 23, 19, 25, 47, P(M_Roof, 0, 0, Tex::Rows), plaster);
}

void DrawTree(Scene& s)
{
    Pen pen{s, Xform{}};
    s.GroundShadow(s.AnchorX() + 4, s.AnchorY(), 28, 13, 0.5f);
    Paint bark = P(M_Wood, 0, -0.05f, Tex::Noise);
    pen.Limb({0, 0, 0}, {0, 0, 42}, 4.8f, bark);
    pen.Limb({0, 0, 30}, {-10, 2, 44}, 2.4f, bark);
    pen.Limb({0, 0, 34}, {9, -2, 48}, 2.2f, bark);
    pen.Ball({0, 0, -1}, {7.5f, 7.5f, 3}, bark);
    Paint leaves = P(M_Leaves, 0, 0, Tex::Leaves);
    const float blobs[][4] = {{0, 0, 56, 17}, {-12, 3, 48, 12}, {12, -2, 50, 12}, {3, 7, 66, 12},
                              {-5, -6, 68, 12}, {0, 0, 78, 9}, {-9, 6, 58, 10}, {9, 7, 60, 9}};
    for (const auto& b : blobs) pen.Ball({b[0], b[1], b[2]}, b[3], leaves);
}

void DrawBush(Scene& s)
{
    Pen pen{s, Xform{}};
    s.GroundShadow(s.AnchorX() + 2, s.AnchorY(), 20, 9, 0.5f);
    Paint leaves = P(M_Leaves, 0, -0.08f, Tex::Leaves);
    const float blobs[][4] = {{0, 0, 8, 9}, {-9, 2, 6, 7}, {9, -1, 6, 7.5f}, {-3, 6, 7, 6.5f}, {4, -6, 9, 7}, {0, 1, 14, 6}};
    for (const auto& b : blobs) pen.Ball({b[0], b[1], b[2]}, b[3], leaves);
    const float berries[][3] = {{-4, 8, 9}, {5, 6, 12}, {-10, 6, 8}, {8, 4, 7}, {1, 7, 16}};
    for (const auto& b : berries) pen.Ball({b[0], b[1], b[2]}, 1.4f, P(M_Tunic, 0, 0.1f));
}

void DrawFence(Scene& s)
{
    Pen pen{s, Diagonal()};
    Paint planks = P(M_Wood, 0, 0, Tex::Rows);
    for (int i = -3; i <= 3; ++i) {
        pen.Box({i * 13.0f, 0, 9}, {1.7f, 1.7f, 9}, P(M_Wood, 0, -0.05f));
        pen.Prism({i * 13.0f, 0, 18}, 2.4f, 0, 3, 4, P(M_Wood, 0, -0.05f));
    }
    pen.Box({0, 0.6f, 7}, {41, 0.8f, 1.3f}, planks);
    pen.Box({0, 0.6f, 14}, {41, 0.8f, 1.3f}, planks);
}

void DrawFlag(Scene& s, int f)
{
    Pen pen{s, Xform{}};
    s.GroundShadow(s.AnchorX(), s.AnchorY(), 8, 4, 0.6f);
    pen.Box({0, 0, 2}, {4, 4, 2}, P(M_Stone));
    pen.Limb({0, 0, 3}, {0, 0, 66}, 1.1f, P(M_Wood));
    pen.Ball({0, 0, 67.5f}, 1.8f, P(M_Gold));
    DrawCloth(pen, {0.6f, 0, 64}, 28, 16, f * kPi / 4, 7, P(M_Banner));
}

// A flickering flame over a point of the canvas, as fire shades.
void DrawFlames(Scene& s, int cx, int cy, float height, float width, int f, uint8_t part)
{
    const float tongues[][3] = {{0, 1.0f, 0}, {-0.45f, 0.7f, 1.7f}, {0.45f, 0.75f, 3.1f}, {-0.15f, 0.55f, 4.4f}};
    for (int py = static_cast<int>(cy - height - 2); py <= cy + 1; ++py)
        for (int px = static_cast<int>(cx - width - 2); px <= cx + width + 2; ++px) {
            float best = 0;
            for (const auto& t : tongues) {
                float h = height * t[1] * (0.85f + 0.15f * std::sin(f * kPi / 3 + t[2]));
                float v = (cy - (py + 0.5f)) / h;
                if (v < -0.1f || v > 1) continue;
                float wob = 2.2f * v * std::sin(v * 4 + f * kPi / 3 * 2 + t[2]);
                float w = width * (1 - 0.5f * t[1] * 0.3f) * std::pow(std::max(0.0f, 1 - v), 0.8f) * (v < 0 ? 1 + v * 5 : 1);
                float dx = std::fabs(px + 0.5f - (cx + t[0] * width + wob)) / std::max(0.5f, w);
                best = std::max(best, (1 - dx) * (1.1f - v * 0.6f));
            }
            best += (Hash01(px, py, f) - 0.5f) * 0.12f;
            if (best > 0.16f) s.Put(px, py, M_Fire, 2 + static_cast<int>(best * 6.5f), part);
        }
}

void DrawCampFire(Scene& s, int f)
{
    Pen pen{s, Xform{}};
    s.GroundShadow(s.AnchorX(), s.AnchorY(), 20, 9, 0.5f);
    for (int i = 0; i < 9; ++i) {
        float a = i * 2 * kPi / 9;
        pen.Ball({13 * std::cos(a), 13 * std::sin(a), 2}, {3.6f, 3.2f, 2.8f}, P(M_Stone, 0, 0, Tex::Noise));
    }
    for (int i = 0; i < 3; ++i) {
        float a = i * kPi / 3 + 0.4f;
        V3 d{std::cos(a) * 10, std::sin(a) * 10, 0};
        pen.Limb(d * -1 + V3{0, 0, 2.5f}, d + V3{0, 0, 4.5f}, 2.0f, P(M_Wood, 0, -0.15f));
    }
    for (int i = 0; i < 6; ++i)  // embers
        pen.Ball({(Hash01(i, 1) - 0.5f) * 10, (Hash01(i, 2) - 0.5f) * 10, 1.5f}, 1.6f,
                 Glow(M_Fire, 0, 0.35f + 0.4f * Hash01(i, f)));
    DrawFlames(s, s.AnchorX(), s.AnchorY() - 4, 24, 8, f, 0);
    for (int i = 0; i < 3; ++i) {
        float v = std::fmod(f / 6.0f + i / 3.0f, 1.0f);
        s.Put(s.AnchorX() + static_cast<int>(std::sin(i * 2.0f + v * 5) * 6),
              s.AnchorY() - 28 - static_cast<int>(v * 16), M_Fire, 6, 0);
    }
}

void DrawWell(Scene& s, int f)
{
    Pen pen{s, Diagonal()};
    s.GroundShadow(s.AnchorX() + 3, s.AnchorY(), 24, 11, 0.5f);
    Paint brick = P(M_Stone, 0, 0, Tex::Bricks);
    pen.Prism({0, 0, 0}, 13, 13, 13, 12, brick);
    pen.Prism({0, 0, 13}, 10.5f, 10.5f, 0.4f, 12, P(M_Water, 0, 0.1f));
    Paint wood = P(M_Wood, 0, -0.05f);
    for (float x : {-12.0f, 12.0f}) pen.Box({x, 0, 23}, {1.4f, 1.6f, 11}, wood);
    DrawRoof(Pen{s, pen.x}, 16, 11, 33, 43, P(M_Straw, 0, 0, Tex::Rows), P(M_Wood, 0, -0.1f));
    pen.Limb({-13, 0, 28}, {14, 0, 28}, 1.4f, wood);
    pen.Limb({0, 0, 28}, {0, 0, 19}, 0.5f, P(M_Dark, 0, 0.3f));
    pen.Prism({0, 0, 15}, 2.6f, 3, 4.5f, 8, P(M_Wood, 0, 0.05f, Tex::Rows));
    float a = f * kPi / 2;
    V3 hub{15, 0, 28}, grip{15, 6 * std::cos(a), 28 + 6 * std::sin(a)};
    pen.Limb(hub, grip, 1.0f, P(M_Metal));
    pen.Limb(grip, grip + V3{4, 0, 0}, 1.2f, wood);
}

struct DecorCanvas {
    int w, h, ax, ay, frames;
};
DecorCanvas DecorCanvasOf(DecorKind kind)
{
    switch (kind) {
    case DecorKind::Tree: return {96, 112, 48, 100, 1};
    case DecorKind::Rock: return {64, 48, 32, 38, 1};
    case DecorKind::Bush: return {64, 48, 32, 38, 1};
    case DecorKind::House: return {128, 112, 64, 92, 1};
    case DecorKind::Fence: return {80, 64, 40, 44, 1};
    case DecorKind::Flag: return {64, 80, 20, 72, 8};
    case DecorKind::CampFire: return {48, 64, 24, 52, 6};
    case DecorKind::Well: return {80, 80, 40, 66, 4};
    }
    return {64, 64, 32, 56, 1};
}

// --- Magic ---------------------------------------------------------------------------------------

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

}  // namespace

// --- Interface -----------------------------------------------------------------------------------

ArtPalette MakeArtPalette()
{
    struct Rgb {
        int r, g, b;
    };
    const Rgb base[M_Count] = {{60, 60, 72},   {222, 170, 126}, {196, 40, 36},   {168, 176, 192}, {140, 96, 56},
                               {72, 142, 52},  {150, 146, 136}, {0, 0, 0},       {0, 0, 0},       {120, 74, 40},
                               {124, 88, 146}, {232, 220, 182}, {178, 80, 52},   {56, 110, 190},  {44, 84, 204},
                               {90, 58, 34},   {222, 178, 52},  {0, 0, 0},       {170, 170, 166}, {0, 0, 0},
                               {0, 0, 0},      {226, 214, 180}, {72, 82, 112},   {212, 182, 92}};
    const Rgb fire[8] = {{60, 8, 4},    {120, 20, 6},   {180, 40, 8},   {225, 80, 12},
                         {245, 130, 20}, {252, 180, 40}, {255, 220, 90}, {255, 250, 200}};
    const Rgb spark[8] = {{90, 70, 20},   {150, 120, 30}, {210, 170, 40},  {240, 200, 60},
                          {250, 225, 100}, {255, 240, 150}, {255, 250, 200}, {255, 255, 240}};
    const Rgb heal[8] = {{10, 60, 30},    {20, 100, 50},   {40, 150, 70},   {70, 195, 90},
                         {110, 225, 120}, {160, 240, 160}, {205, 250, 200}, {240, 255, 240}};
    const Rgb eye[8] = {{60, 0, 0},     {110, 0, 0},    {170, 10, 0},   {220, 30, 0},
                        {250, 70, 10},  {255, 120, 30}, {255, 170, 60}, {255, 220, 120}};
    auto pack = [](Rgb c) {
        return static_cast<uint16_t>(((std::clamp(c.r, 0, 255) >> 3) << 11) | ((std::clamp(c.g, 0, 255) >> 2) << 5) |
                                     (std::clamp(c.b, 0, 255) >> 3));
    };
    ArtPalette pal{};
    for (int m = 0; m < M_Count; ++m)
        for (int i = 0; i < 8; ++i) {
            Rgb c;
            if (m == M_Fire) c = fire[i];
            else if (m == M_Spark) c = spark[i];
            else if (m == M_Heal) c = heal[i];
            else if (m == M_Eye) c = eye[i];
            else if (m == M_Shadow) c = {10 + 3 * i, 10 + 3 * i, 16 + 3 * i};
            else {
                float t = i / 7.0f, k = 0.16f + 0.98f * t, hi = t > 0.6f ? (t - 0.6f) * 0.55f : 0;
                auto ch = [&](int v) { float x = v * k; return static_cast<int>(x + (255 - std::min(255.0f, x)) * hi); };
                c = {ch(base[m].r), ch(base[m].g), ch(base[m].b)};
            }
            pal.colors[m * 8 + i] = pack(c);
        }
    for (int i = M_Count * 8; i < 255; ++i) {
        int g = (i - M_Count * 8) * 255 / (254 - M_Count * 8);
        pal.colors[i] = pack({g, g, g});
    }
    pal.colors[kArtTransparent] = 0xF81F;
    return pal;
}

int FigureFrameCount(FigureKind kind, int nAction)
{
    if (kind == FigureKind::Tower && nAction == static_cast<int>(ArtAction::Walk)) return 0;
    return FrameCountOf(nAction);
}

std::vector<int> FigureActions(FigureKind kind)
{
    std::vector<int> v;
    for (int a : kActions)
        if (FigureFrameCount(kind, a) > 0) v.push_back(a);
    return v;
}

ArtFrame MakeFigureFrame(FigureKind kind, int nAction, int nDir, int nFrame)
{
    if (FigureFrameCount(kind, nAction) == 0) return {};
    return RenderFigure(kind, nAction, nDir, nFrame).Finish(-1);
}

ArtFrame MakeFigurePartFrame(FigureKind kind, int nPart, int nAction, int nDir, int nFrame)
{
    if (FigureFrameCount(kind, nAction) == 0 || nPart < 0 || nPart >= kFigurePartCount) return {};
    return RenderFigure(kind, nAction, nDir, nFrame).Finish(nPart);
}

int DecorationFrameCount(DecorKind kind) { return DecorCanvasOf(kind).frames; }

ArtFrame MakeDecoration(DecorKind kind, int nFrame)
{
    DecorCanvas c = DecorCanvasOf(kind);
    Scene s(c.w, c.h, c.ax, c.ay);
    int f = ((nFrame % c.frames) + c.frames) % c.frames;
    switch (kind) {
    case DecorKind::Tree: DrawTree(s); break;
    case DecorKind::Rock: {
        Pen pen{s, Xform{}};
        s.GroundShadow(c.ax + 3, c.ay, 22, 9, 0.5f);
        DrawRock(pen, {-3, -2, 0}, {14, 11, 12}, 1);
        DrawRock(pen, {11, 8, 0}, {6, 5, 5}, 2);
        break;
    }
    case DecorKind::Bush: DrawBush(s); break;
    case DecorKind::House: DrawHouse(s); break;
    case DecorKind::Fence: DrawFence(s); break;
    case DecorKind::Flag: DrawFlag(s, f); break;
    case DecorKind::CampFire: DrawCampFire(s, f); break;
    case DecorKind::Well: DrawWell(s, f); break;
    }
    return s.Finish(-1);
}

int MagicFrameCount(MagicKind kind)
{
    switch (kind) {
    case MagicKind::Shadow: return 4;
    case MagicKind::HitSpark: return 6;
    case MagicKind::HealGlow: return 8;
    case MagicKind::Fireball: return 6;
    case MagicKind::DeathPuff: return 8;
    }
    return 0;
}

ArtFrame MakeMagic(MagicKind kind, int nFrame)
{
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
    }
    return {};
}

std::vector<uint32_t> MakeLifeBarBack(int nWidth, int nHeight)
{
    std::vector<uint32_t> px(static_cast<size_t>(std::max(0, nWidth)) * std::max(0, nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            bool rim = x == 0 || y == 0 || x == nWidth - 1 || y == nHeight - 1;
            px[static_cast<size_t>(y) * nWidth + x] = rim ? 0xFF101010u : 0xC0301818u;
        }
    return px;
}

std::vector<uint32_t> MakeLifeBar(int nWidth, int nHeight)
{
    std::vector<uint32_t> px(static_cast<size_t>(std::max(0, nWidth)) * std::max(0, nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            bool rim = x == 0 || y == 0 || x == nWidth - 1 || y == nHeight - 1;
            // lit along the top, so the bar reads as a rounded tube
            float t = nHeight > 2 ? (y - 1) / static_cast<float>(nHeight - 3 > 0 ? nHeight - 3 : 1) : 0.5f;
            int r = static_cast<int>(250 - 110 * t), g = static_cast<int>(70 - 50 * t), b = static_cast<int>(60 - 40 * t);
            if (y == 1) { r = 255; g = 150; b = 130; }
            px[static_cast<size_t>(y) * nWidth + x] =
                rim ? 0u
                    : (0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
                       static_cast<uint32_t>(b));
        }
    return px;
}

std::string WriteTga32(const std::vector<uint32_t>& pixels, int nWidth, int nHeight)
{
    std::string out(18, '\0');
    out[2] = 2;  // uncompressed true colour
    out[12] = static_cast<char>(nWidth & 0xFF);
    out[13] = static_cast<char>((nWidth >> 8) & 0xFF);
    out[14] = static_cast<char>(nHeight & 0xFF);
    out[15] = static_cast<char>((nHeight >> 8) & 0xFF);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, rows from the top
    size_t n = static_cast<size_t>(std::max(0, nWidth)) * std::max(0, nHeight);
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = i < pixels.size() ? pixels[i] : 0;
        out.push_back(static_cast<char>(p & 0xFF));
        out.push_back(static_cast<char>((p >> 8) & 0xFF));
        out.push_back(static_cast<char>((p >> 16) & 0xFF));
        out.push_back(static_cast<char>((p >> 24) & 0xFF));
    }
    return out;
}

}  // namespace tools
