// The ray caster of the synthetic art: the camera looks down 30 degrees from the viewer's side,
// each pixel casts one ray and keeps its nearest hit, shaded by a light from the top left.
#include "tools/ArtScene.h"

#include <algorithm>
#include <limits>

namespace tools::art {
namespace {

constexpr float kSinE = 0.5f;  // the camera looks down 30 degrees: ground depth halves on screen
constexpr float kCosE = 0.8660254f;

const V3 kView{0, kCosE, kSinE};  // towards the viewer
const V3 kLight = Norm({-0.55f, 0.25f, 0.8f});
// The halfway direction between light and viewer, used for the highlight in Shade. It is computed
// from the two constants above, so it has to stay below them.
const V3 kHalf = Norm(kLight + kView);

constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

float Bayer(int x, int y) { return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f; }

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}
// Keeps the low 16 bits, so both 0 and 1 can come out. Equal arguments give equal values, so
// patterns built on it repeat exactly.
float Hash01(int a, int b, int c)
{
    return (Hash(static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)) & 0xFFFF) /
           65535.0f;
}

// k must have length 1 or the result is distorted; Turned normalises its axis before calling.
V3 Rotate(V3 v, V3 k, float a)
{
    float c = std::cos(a), s = std::sin(a);
    V3 kxv{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return v * c + kxv * s + k * (Dot(k, v) * (1 - c));
}

Paint P(uint8_t m, uint8_t part, float bias, Tex tex)
{
    Paint p;
    p.nMat = m;
    p.nPart = part;
    p.fBias = bias;
    p.tex = tex;
    return p;
}
// The level travels in fBias, which Shade takes as the whole brightness when bGlow is set, leaving
// out light, highlight and texture.
Paint Glow(uint8_t m, uint8_t part, float level)
{
    Paint p = P(m, part, level);
    p.bGlow = true;
    return p;
}

Xform Xform::Turned(V3 axis, float a, V3 pivot) const
{
    axis = Norm(axis);
    Xform r;
    r.ax = Dir(Rotate({1, 0, 0}, axis, a));
    r.ay = Dir(Rotate({0, 1, 0}, axis, a));
    r.az = Dir(Rotate({0, 0, 1}, axis, a));
    // Picks the origin that leaves the pivot where it was: r.At(pivot) equals At(pivot). It uses
    // the turned axes, so they must be set first.
    r.o = At(pivot) - r.ax * pivot.x - r.ay * pivot.y - r.az * pivot.z;
    return r;
}

// Angle 0 faces away from the viewer, with ay = {0, -1, 0} and ax to the right of the screen; kPi
// / 2 faces screen right, with ax towards the viewer.
Xform Facing(float fAngle)
{
    Xform x;
    V3 f{std::sin(fAngle), -std::cos(fAngle), 0};
    x.ay = f;
    x.ax = {-f.y, f.x, 0};
    return x;
}

// Depth starts at minus infinity so that any first hit is nearer, and kNoMat marks a pixel as
// empty.
Scene::Scene(int w, int h, int ax, int ay)
    : m_w(w), m_h(h), m_ax(ax), m_ay(ay), m_z(w * h, -std::numeric_limits<float>::infinity()),
      m_mat(w * h, kNoMat), m_lvl(w * h, 0), m_part(w * h, 0), m_flat(w * h, 0), m_prim(w * h, 0)
{
}

// The solids all end up here. bc and br are a bounding sphere in world space; pixels outside its
// circle on the screen are not tested, so too small a sphere cuts the shape off. hit takes a ray
// origin and returns true with the distance t and the unit normal n.
template <class F>
void Scene::Raster(V3 bc, float br, const Paint& p, F hit)
{
    // Solids count from 1 because Put stores 0 for flat pixels; Finish compares the numbers to
    // find where one solid overlaps another.
    ++m_nPrim;
    float sx = bc.x + m_ax, sy = bc.y * kSinE - bc.z * kCosE + m_ay;
    int x0 = std::max(0, static_cast<int>(std::floor(sx - br - 1))), x1 = std::min(m_w - 1, static_cast<int>(sx + br + 1));
    int y0 = std::max(0, static_cast<int>(std::floor(sy - br - 1))), y1 = std::min(m_h - 1, static_cast<int>(sy + br + 1));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            float X = px + 0.5f - m_ax, Y = py + 0.5f - m_ay;
            // The origin lies on the plane through the world origin that is square to kView. t
            // grows towards the viewer, so the largest t is the nearest surface.
            V3 o{X, Y * kSinE, -Y * kCosE};
            float t;
            V3 n;
            if (!hit(o, t, n)) continue;
            size_t i = static_cast<size_t>(py) * m_w + px;
            V3 pos = o + kView * t;
            // On equal depth the earlier solid stays. Surfaces more than 0.3 below the ground are
            // left out.
            if (t <= m_z[i] || pos.z < -0.3f) continue;
            // A dissolve of 0.25 skips 4 of every 16 pixels, and what was already drawn there
            // shows through.
            if (m_fDissolve > 0 && Bayer(px, py) < m_fDissolve) continue;
            m_z[i] = t;
            m_mat[i] = p.nMat;
            m_lvl[i] = static_cast<uint8_t>(Shade(p, n, pos, px, py));
            m_part[i] = p.nPart;
            m_flat[i] = 0;
            m_prim[i] = m_nPrim;
        }
}

int Scene::Shade(const Paint& p, V3 n, V3 pos, int px, int py)
{
    float s;
    if (p.bGlow) {
        s = p.fBias;
    } else {
        // Ambient light of 0.2 keeps faces turned from the light off the bottom of the ramp; the
        // bias shifts the whole paint lighter or darker.
        s = 0.2f + 0.8f * std::max(0.0f, Dot(n, kLight)) + p.fBias;
        if (p.nMat == M_Metal || p.nMat == M_Gold || p.nMat == M_Water)
            s += 0.45f * std::pow(std::max(0.0f, Dot(n, kHalf)), 18.0f);
        switch (p.tex) {
        case Tex::Plain: break;
        case Tex::Noise: s += (Hash01(px, py, 7) - 0.5f) * 0.18f; break;
        case Tex::Leaves:
            // Hashes a cell of 2.5 units in world space, so neighbouring pixels share a value and
            // form clumps, unlike Noise, which varies per pixel.
            s += (Hash01(static_cast<int>(std::floor(pos.x / 2.5f)), static_cast<int>(std::floor(pos.y / 2.5f)),
                         static_cast<int>(std::floor(pos.z / 2.5f))) - 0.5f) * 0.4f;
            break;
        case Tex::Rows:
            if (pos.z / 4 - std::floor(pos.z / 4) < 0.22f) s -= 0.22f;
            break;
        case Tex::Bricks: {
            float row = std::floor(pos.z / 5);
            // The angle round texRef times 18 gives a length along the wall, cut into bricks of 8.
            // Each row shifts by 4, half a brick, so the upright joints alternate. At z = 10.5 the
            // row is 2 and the remainder 0.1, which falls in the joint.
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
    // Solids use levels 1 to 7, as Finish keeps 0 for the rim. The dither blends neighbouring
    // levels: s = 0.6 gives 4.19, which becomes level 4 or 5 depending on the pixel.
    return std::clamp(1 + static_cast<int>(std::floor(s * 6.99f + (Bayer(px, py) - 0.5f) * 0.7f)), 1, 7);
}

// The axes u, v, w must be unit and at right angles, and no radius may be 0. Dividing by the radii
// turns the shape into a unit sphere without changing t, so the root found there is valid in world
// space.
void Scene::Ellipsoid(V3 c, V3 u, V3 v, V3 w, V3 r, const Paint& p)
{
    Raster(c, std::max({r.x, r.y, r.z}), p, [&](V3 o, float& t, V3& n) {
        V3 q = o - c;
        V3 ql{Dot(q, u) / r.x, Dot(q, v) / r.y, Dot(q, w) / r.z};
        V3 dl{Dot(kView, u) / r.x, Dot(kView, v) / r.y, Dot(kView, w) / r.z};
        float a = Dot(dl, dl), b = 2 * Dot(ql, dl), cc = Dot(ql, ql) - 1;
        float disc = b * b - 4 * a * cc;
        if (disc < 0) return false;
        // The larger root is the side facing the viewer.
        t = (-b + std::sqrt(disc)) / (2 * a);
        V3 pl = ql + dl * t;
        // Dividing by the radii a second time gives the gradient of the ellipsoid, which is its
        // true normal; pl alone would be wrong for unequal radii.
        n = Norm(u * (pl.x / r.x) + v * (pl.y / r.y) + w * (pl.z / r.z));
        return true;
    });
}

// Takes the nearest hit of two end balls and the tube between them. With a and b equal, d falls
// back to straight up to avoid dividing by zero.
void Scene::Capsule(V3 a, V3 b, float r, const Paint& p)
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
        // Removing the part along the axis reduces the tube to a circle test.
        V3 vp = kView - d * Dot(kView, d), wp = w - d * Dot(w, d);
        float qa = Dot(vp, vp), qb = 2 * Dot(wp, vp), qc = Dot(wp, wp) - r * r;
        float disc = qb * qb - 4 * qa * qc;
        // qa is near 0 when the axis points at the viewer; the end balls then cover the tube.
        if (qa > 1e-6f && disc >= 0) {
            float tc = (-qb + std::sqrt(disc)) / (2 * qa);
            float s = Dot(w + kView * tc, d);
            // The cylinder is endless, so only hits between the two ends count.
            if (s >= 0 && s <= len && tc > t) {
                t = tc;
                n = Norm(wp + vp * tc);
                hit = true;
            }
        }
        return hit;
    });
}

void Scene::Convex(const std::vector<Plane>& planes, V3 bc, float br, const Paint& p)
{
    // Each plane cuts the ray: those facing the viewer limit t from above, those facing away from
    // below. The smallest upper limit is the visible surface and supplies the normal. The ray
    // misses if the limits cross or if no plane faces the viewer.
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

void Scene::Box(const Xform& x, V3 c, V3 h, const Paint& p)
{
    V3 wc = x.At(c);
    std::vector<Plane> pl;
    V3 axes[3] = {x.ax, x.ay, x.az};
    float half[3] = {h.x, h.y, h.z};
    for (int i = 0; i < 3; ++i) {
        // With the centre at 10 along an axis and a half size of 2, the pair reads p <= 12 and -p
        // <= -8, which is 8 to 12.
        pl.push_back({axes[i], Dot(axes[i], wc) + half[i]});
        pl.push_back({axes[i] * -1, -Dot(axes[i], wc) + half[i]});
    }
    Convex(pl, wc, std::sqrt(Dot(h, h)), p);
}

void Scene::Prism(const Xform& x, V3 b, float r0, float r1, float h, int sides, const Paint& p)
{
    std::vector<Plane> pl;
    // The radii reach the corners, so cosHalf turns them into distances to the middle of a side. k
    // is the change of that distance per unit of height; a narrowing solid has a negative k, which
    // tilts its side normals up.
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

void Scene::Put(int px, int py, uint8_t mat, int lvl, uint8_t part, bool bUnder)
{
    if (px < 0 || py < 0 || px >= m_w || py >= m_h) return;
    size_t i = static_cast<size_t>(py) * m_w + px;
    // Solids drawn later still cover an under pixel, since -1e30 beats only the empty depth, but
    // they cannot cover a top pixel. An under pixel fills empty places only.
    float z = bUnder ? -1e30f : 1e30f;
    if (bUnder && m_mat[i] != kNoMat) return;
    m_z[i] = z;
    m_mat[i] = mat;
    m_lvl[i] = static_cast<uint8_t>(std::clamp(lvl, 0, 7));
    m_part[i] = part;
    m_flat[i] = 1;
    m_prim[i] = 0;
}

void Scene::GroundShadow(float cx, float cy, float rx, float ry, float density)
{
    for (int py = static_cast<int>(cy - ry - 1); py <= cy + ry + 1; ++py)
        for (int px = static_cast<int>(cx - rx - 1); px <= cx + rx + 1; ++px) {
            float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry, d = dx * dx + dy * dy;
            // Coverage thins outwards: at density 0.5 the centre keeps 9 of 16 pixels and the edge
            // about 1.
            if (d < 1 && Bayer(px, py) < density * (1.15f - d))
                Put(px, py, M_Shadow, d < 0.45f ? 1 : 2, 0, true);
        }
}

ArtFrame Scene::Finish(int nPart) const
{
    ArtFrame f;
    f.nWidth = m_w;
    f.nHeight = m_h;
    f.nAnchorX = m_ax;
    f.nAnchorY = m_ay;
    f.indices.assign(m_mat.size(), kArtTransparent);
    // Looks at all parts, even when one is being extracted, so no rim appears where two parts
    // meet. Flat pixels and the outside of the canvas count as empty.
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
                    // A solid more than 4 units nearer darkens its neighbour by two levels, 5 to 3
                    // for example. Starting from the stored level stops several neighbours from
                    // adding up.
                    if (m_prim[j] != m_prim[i] && m_z[j] > m_z[i] + 4) lvl = std::max(1, std::min(lvl, m_lvl[i] - 2));
                }
            }
            f.indices[i] = static_cast<uint8_t>(m_mat[i] * 8 + lvl);
        }
    return f;
}

void DrawCloth(const Pen& pen, V3 top, float len, float height, float phase, float amp, const Paint& p)
{
    const int kStrips = 10;
    auto at = [&](float u) {
        // The swing grows from 0 at the pole to amp at the free end, and a rising phase moves the
        // waves outwards.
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
        // The extra 0.3 makes neighbouring strips overlap, closing gaps at the bends.
        pen.s.Box(x, {0, 0, -height / 2}, {std::sqrt(Dot(seg, seg)) / 2 + 0.3f, 0.5f, height / 2}, p);
    }
}

}  // namespace tools::art
