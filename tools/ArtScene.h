// The small ray caster behind the synthetic art: vectors, materials and paints, model frames,
// and the scene that rasterises ellipsoids, capsules and convex solids as seen from the game's
// isometric camera (ground at 2:1), lit from the top left and quantised into 8-shade ramps.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/ArtGen.h"

namespace tools::art {

constexpr float kPi = 3.14159265f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Norm(V3 a)
{
    float l = std::sqrt(Dot(a, a));
    return l > 1e-6f ? a * (1.0f / l) : V3{0, 0, 1};
}
// Rodrigues rotation of v about the unit axis k.
V3 Rotate(V3 v, V3 k, float a);

// An ordered dither threshold in [0, 1) for the pixel.
float Bayer(int x, int y);
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0);
float Hash01(int a, int b, int c = 0);

// Materials: each has 8 palette entries, dark to light (see MakeArtPalette).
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
Paint P(uint8_t m, uint8_t part = 0, float bias = 0, Tex tex = Tex::Plain);
Paint Glow(uint8_t m, uint8_t part, float level);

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
    Xform Turned(V3 axis, float a, V3 pivot) const;
    Xform Moved(V3 l) const
    {
        Xform r = *this;
        r.o = At(l);
        return r;
    }
};
// A model standing at the origin facing one of the 8 directions. The model's right is the
// viewer's left when it faces the viewer.
Xform Facing(float fAngle);
inline Xform FacingDir(int nDir) { return Facing(static_cast<float>(nDir & 7) * kPi / 4); }

// A canvas of w x h pixels with the world origin at (ax, ay): shapes drawn into it keep the
// nearest surface per pixel, its material, shade and part.
class Scene {
public:
    Scene(int w, int h, int ax, int ay);
    float m_fDissolve = 0;  // share of pixels left out, for fading smoke
    bool m_bNoRim = false;

    void Ellipsoid(V3 c, V3 u, V3 v, V3 w, V3 r, const Paint& p);
    void Ball(V3 c, float r, const Paint& p) { Ellipsoid(c, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {r, r, r}, p); }
    void Capsule(V3 a, V3 b, float r, const Paint& p);
    void Convex(const std::vector<Plane>& planes, V3 bc, float br, const Paint& p);
    // A box centred at local c with half sizes h, in the axes of x.
    void Box(const Xform& x, V3 c, V3 h, const Paint& p);
    // An n-sided frustum (a pyramid when r1 is 0) standing on local point b of x.
    void Prism(const Xform& x, V3 b, float r0, float r1, float h, int sides, const Paint& p);

    // Flat pixels drawn on top (fire, sparks) or under everything (ground shadows).
    void Put(int px, int py, uint8_t mat, int lvl, uint8_t part, bool bUnder = false);
    // A soft ground ellipse, dithered so it reads as a shade through the colour key.
    void GroundShadow(float cx, float cy, float rx, float ry, float density);
    int AnchorX() const { return m_ax; }
    int AnchorY() const { return m_ay; }

    // The frame of one part, or of all parts for -1, with the silhouettes' dark rims.
    ArtFrame Finish(int nPart) const;

private:
    template <class F>
    void Raster(V3 bc, float br, const Paint& p, F hit);
    static int Shade(const Paint& p, V3 n, V3 pos, int px, int py);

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
void DrawCloth(const Pen& pen, V3 top, float len, float height, float phase, float amp, const Paint& p);

}  // namespace tools::art
