// Map decorations of the synthetic art: trees, rocks, bushes, a house, a fence, reeds, and the
// animated flag, camp fire and well.
#include <algorithm>
#include <cmath>

#include "tools/ArtGen.h"
#include "tools/ArtScene.h"

namespace tools {

using namespace art;

namespace {

Xform Diagonal() { return Facing(kPi / 4); }  // walls and fences run along the screen's diagonals

// Builds a rock as a convex solid cut out by planes that roughly touch an ellipsoid with half
// sizes r around c. The seed varies the turn and depth of the facets, so the two rocks in
// MakeDecoration differ in more than size. The top and bottom cuts use world axes, so the pen must
// stand upright, as it does there.
void DrawRock(const Pen& pen, V3 c, V3 r, int seed)
{
    std::vector<Plane> pl;
    // Two rings of seven facets: the first leans up by 0.25 radians and forms the steep sides, the
    // second by 0.85 and forms the shoulders.
    for (int i = 0; i < 14; ++i) {
        float a = 2 * kPi * (i + Hash01(i, seed) * 0.6f) / 7, e = i < 7 ? 0.25f : 0.85f;
        V3 n{std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)};
        // On a stretched ellipsoid the surface normal is not the direction from the centre.
        // Dividing by the half sizes gives the true one, so a flat rock gets flat shoulders.
        V3 m = Norm({n.x / r.x, n.y / r.y, n.z / r.z});
        V3 pt = c + V3{n.x * r.x, n.y * r.y, n.z * r.z} * (0.92f + Hash01(i, seed, 1) * 0.1f);
        // The normal must be in world space before the next line, because the offset is its dot
        // product with a world point.
        m = pen.x.Dir(m);
        pl.push_back({m, Dot(m, pen.x.At(pt))});
    }
    // Cuts the peak flat at 0.95 of the height; with r.z 12 and c.z 0 that is 11.4.
    pl.push_back({{0, 0, 1}, Dot(V3{0, 0, 1}, pen.x.At(c)) + r.z * 0.95f});
    // Keeps only what lies at or above z 0, so the rock sits flat on the ground wherever its
    // centre is.
    pl.push_back({{0, 0, -1}, 0});
    pen.s.Convex(pl, pen.x.At(c), std::max({r.x, r.y, r.z}) * 1.2f, P(M_Stone, 0, 0, Tex::Noise));
}

// A gabled roof over local x, ridge at height top, eaves at half width half and height eave.
void DrawRoof(const Pen& pen, float len, float half, float eave, float top, const Paint& roof, const Paint& gable)
{
    const Xform& x = pen.x;
    float rise = top - eave;
    for (float side : {-1.0f, 1.0f}) {
        // The slope runs from half out at the eave to the ridge, so its normal is (rise, half) in
        // y and z. For the house that is 22 and 19 before scaling to unit length.
        V3 n = Norm(x.Dir({0, side * rise, half}));
        float d = Dot(n, x.At({0, 0, top}));
        // Each slope is its own slab, since the two together are not convex. The planes are, in
        // order, the outer face through the ridge, the inner face 2.2 beneath it, the cut at the
        // ridge line, both ends, and the bottom at 1.5 below the eave. That last cut carries the
        // slope past half: on the house to 19 * 23.5 / 22, about 20.3.
        std::vector<Plane> slab = {{n, d}, {n * -1, -d + 2.2f}, {x.ay * -side, 0.0f - side * Dot(x.ay, x.o)},
                                   {x.ax, Dot(x.ax, x.o) + len}, {x.ax * -1, -Dot(x.ax, x.o) + len},
                                   {x.az * -1, -Dot(x.az, x.o) - eave + 1.5f}};
        pen.s.Convex(slab, x.At({0, side * half / 2, (top + eave) / 2}), len + half, roof);
    }
    // One solid fills the space under both slabs and shows as the gable walls. Its slopes start
    // 1.5 below the ridge, about 1 unit beneath the house's outer face and so inside the 2.2 thick
    // slabs, which leaves no gap. Its ends stop 2 short, so the roof overhangs the gables.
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
    // The pane keeps its size along the wall but grows by 1 through it, against 0.7 for the frame,
    // so it stands 0.3 proud and is not buried. A half size of 0.9 gives 1.9 for the pane and 1.6
    // for the frame. A thin side of 1 or more would leave the pane hidden inside the frame.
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
    // The plank texture takes its direction in world space, so the door's local x has to be turned
    // by the house's frame first.
    door.texRef = pen.x.Dir({1, 0, 0});
    pen.Box({-6, -15.4f, 7.5f}, {4, 1, 6.5f}, door);
    DrawWindow(pen, {8, -15.2f, 19}, {3.2f, 0.9f, 3});
    DrawWindow(pen, {-8, -15.2f, 21}, {3, 0.9f, 2.5f});
    DrawWindow(pen, {20.2f, 0, 19}, {0.9f, 3.2f, 3});
    // The chimney spans z 35 to 53, six above the ridge. At its outer side, y -10, the roof face
    // is at about 35.4, so the foot stays just under the roof.
    pen.Box({11, -7, 44}, {3, 3, 9}, P(M_Stone, 0, 0, Tex::Noise));
    // The slabs reach down to 23.5 while the walls end at 27, so roof and walls overlap. The half
    // length of 23 overhangs the walls by 3 at each end.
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
    // Each row holds a centre and then a radius; the topmost ball reaches z 87, which the canvas
    // in DecorCanvasOf has to leave room for.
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

// A clump of reeds for a river's edge: leaning stalks, a few bent blades and cattail heads.
void DrawReeds(Scene& s)
{
    Pen pen{s, Xform{}};
    s.GroundShadow(s.AnchorX() + 2, s.AnchorY(), 16, 6, 0.45f);
    for (int i = 0; i < 15; ++i) {
        // The square root spreads the stalks evenly over the disc instead of crowding them in the
        // middle: a hash of 0.25 gives radius 3.5, the circle holding a quarter of the area. Each
        // property hashes with its own second number, so position, height and lean vary
        // independently.
        const float a = 2 * kPi * Hash01(i, 31), r = 7 * std::sqrt(Hash01(i, 32));
        const V3 foot{r * std::cos(a), r * std::sin(a), 0};
        const float h = 22 + 20 * Hash01(i, 33);
        // The foot's own x is added to the lean, so stalks at the sides tend to splay outwards.
        const V3 lean{(Hash01(i, 34) - 0.5f) * 10 + foot.x * 0.4f, (Hash01(i, 35) - 0.5f) * 6, 0};
        const V3 top = foot + lean + V3{0, 0, h};
        const Paint stalk = P(i % 3 == 0 ? M_Straw : M_Leaves, 0, -0.12f + 0.2f * Hash01(i, 36));
        if (i % 4 == 1) {  // a blade that bends over half way up
            const V3 knee = foot + lean * 0.4f + V3{0, 0, h * 0.6f};
            pen.Limb(foot, knee, 0.8f, stalk);
            pen.Limb(knee, knee + lean * 1.2f + V3{lean.x > 0 ? 6.0f : -6.0f, 0, -4}, 0.6f, stalk);
            continue;
        }
        pen.Limb(foot, top, 0.7f, stalk);
        // Bent blades have already left the loop, so of 2, 5, 8, 11 and 14 the stalk 5 gets no
        // head. The head's centre sits 4 below the top, moved back along the lean to stay near the
        // stalk.
        if (i % 3 == 2)
            pen.Ball(top - lean * 0.08f - V3{0, 0, 4}, {1.6f, 1.6f, 4.2f}, P(M_Wood, 0, -0.25f));
    }
}

void DrawFence(Scene& s)
{
    Pen pen{s, Diagonal()};
    Paint planks = P(M_Wood, 0, 0, Tex::Rows);
    for (int i = -3; i <= 3; ++i) {
        pen.Box({i * 13.0f, 0, 9}, {1.7f, 1.7f, 9}, P(M_Wood, 0, -0.05f));
        pen.Prism({i * 13.0f, 0, 18}, 2.4f, 0, 3, 4, P(M_Wood, 0, -0.05f));
    }
    // The rails run 0.3 past the outer posts, which end at 40.7, and lie within the posts' depth,
    // so the posts stand proud of them.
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
    // Each tongue is a sideways offset in widths, a share of the full height, and a phase that
    // keeps the tongues from moving together.
    const float tongues[][3] = {{0, 1.0f, 0}, {-0.45f, 0.7f, 1.7f}, {0.45f, 0.75f, 3.1f}, {-0.15f, 0.55f, 4.4f}};
    for (int py = static_cast<int>(cy - height - 2); py <= cy + 1; ++py)
        for (int px = static_cast<int>(cx - width - 2); px <= cx + width + 2; ++px) {
            float best = 0;
            for (const auto& t : tongues) {
                float h = height * t[1] * (0.85f + 0.15f * std::sin(f * kPi / 3 + t[2]));
                // Height within the tongue: 0 at its base, 1 at its tip. Down to -0.1 is kept,
                // where the width shrinks to half and rounds off the foot.
                float v = (cy - (py + 0.5f)) / h;
                if (v < -0.1f || v > 1) continue;
                float wob = 2.2f * v * std::sin(v * 4 + f * kPi / 3 * 2 + t[2]);
                float w = width * (1 - 0.5f * t[1] * 0.3f) * std::pow(std::max(0.0f, 1 - v), 0.8f) * (v < 0 ? 1 + v * 5 : 1);
                float dx = std::fabs(px + 0.5f - (cx + t[0] * width + wob)) / std::max(0.5f, w);
                // Brightest on the tongue's centre line and fading to nothing at its edge; where
                // tongues overlap the stronger one wins.
                best = std::max(best, (1 - dx) * (1.1f - v * 0.6f));
            }
            best += (Hash01(px, py, f) - 0.5f) * 0.12f;
            // The noise adds at most about 0.06, so it cannot light a pixel outside the tongues,
            // only roughen their edges. Shades run from 3 at the rim to 9 at the hot core.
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
        // Each log crosses the whole fire, so steps of 60 degrees spread three of them evenly.
        float a = i * kPi / 3 + 0.4f;
        V3 d{std::cos(a) * 10, std::sin(a) * 10, 0};
        pen.Limb(d * -1 + V3{0, 0, 2.5f}, d + V3{0, 0, 4.5f}, 2.0f, P(M_Wood, 0, -0.15f));
    }
    for (int i = 0; i < 6; ++i)  // embers
        pen.Ball({(Hash01(i, 1) - 0.5f) * 10, (Hash01(i, 2) - 0.5f) * 10, 1.5f}, 1.6f,
                 Glow(M_Fire, 0, 0.35f + 0.4f * Hash01(i, f)));
    DrawFlames(s, s.AnchorX(), s.AnchorY() - 4, 24, 8, f, 0);
    for (int i = 0; i < 3; ++i) {
        // Three sparks a third of a cycle apart, each climbing 16 pixels in six frames and then
        // starting again. At f 3, spark 1 has v 0.83 and stands 28 + 13 pixels above the anchor.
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
    // The brick prism is solid, so the water is a thin disc laid on its top, leaving a rim 2.5
    // wide.
    pen.Prism({0, 0, 13}, 10.5f, 10.5f, 0.4f, 12, P(M_Water, 0, 0.1f));
    Paint wood = P(M_Wood, 0, -0.05f);
    for (float x : {-12.0f, 12.0f}) pen.Box({x, 0, 23}, {1.4f, 1.6f, 11}, wood);
    DrawRoof(Pen{s, pen.x}, 16, 11, 33, 43, P(M_Straw, 0, 0, Tex::Rows), P(M_Wood, 0, -0.1f));
    pen.Limb({-13, 0, 28}, {14, 0, 28}, 1.4f, wood);
    pen.Limb({0, 0, 28}, {0, 0, 19}, 0.5f, P(M_Dark, 0, 0.3f));
    pen.Prism({0, 0, 15}, 2.6f, 3, 4.5f, 8, P(M_Wood, 0, 0.05f, Tex::Rows));
    // A quarter turn per frame closes the circle in the well's four frames; at f 1 the grip is
    // straight above the hub, at z 34. Only the crank moves, while rope and bucket stay still.
    float a = f * kPi / 2;
    V3 hub{15, 0, 28}, grip{15, 6 * std::cos(a), 28 + 6 * std::sin(a)};
    pen.Limb(hub, grip, 1.0f, P(M_Metal));
    pen.Limb(grip, grip + V3{4, 0, 0}, 1.2f, wood);
}

// Canvas size, the anchor pixel where the model's origin lands, and the frame count, which must be
// at least 1 because MakeDecoration divides by it.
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
    // The frame counts of the flag, fire and well match the phase steps in their drawing
    // functions: 8 of kPi / 4, 6 of kPi / 3 and 4 of kPi / 2 each make a full turn. Changing one
    // side alone makes the loop jump.
    case DecorKind::Flag: return {64, 80, 20, 72, 8};
    case DecorKind::CampFire: return {48, 64, 24, 52, 6};
    case DecorKind::Well: return {80, 80, 40, 66, 4};
    case DecorKind::Reeds: return {64, 64, 32, 54, 1};
    }
    // Reached only by a value outside the listed kinds; MakeDecoration then draws nothing on this
    // canvas.
    return {64, 64, 32, 56, 1};
}

}  // namespace

int DecorationFrameCount(DecorKind kind) { return DecorCanvasOf(kind).frames; }

ArtFrame MakeDecoration(DecorKind kind, int nFrame)
{
    DecorCanvas c = DecorCanvasOf(kind);
    Scene s(c.w, c.h, c.ax, c.ay);
    // Wraps any frame number into range, negative ones too, as % keeps the sign: with 6 frames, -1
    // becomes 5 and 7 becomes 1.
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
    case DecorKind::Reeds: DrawReeds(s); break;
    }
    return s.Finish(-1);
}

}  // namespace tools
