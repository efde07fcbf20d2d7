// The devil's host: the great horned boss with its trident and bat wings, the imp it sends in
// swarms, the spear-and-shield soldier of its columns and the great sword it plants in the
// ground. The three that walk share one two-legged rig, posed like the heroes; each hangs its
// own build, hide and gear on it.
#include <algorithm>
#include <cmath>

#include "tools/ArtFigureDraw.h"

namespace tools::art {

namespace {

V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Draws in model units scaled by k, so one rig serves the boss, the soldier and the imp.
struct KPen {
    Pen pen;
    float k;
    void Ball(V3 c, V3 r, const Paint& p) const { pen.Ball(c * k, r * k, p); }
    void Ball(V3 c, float r, const Paint& p) const { pen.Ball(c * k, r * k, p); }
    void Limb(V3 a, V3 b, float r, const Paint& p) const { pen.Limb(a * k, b * k, r * k, p); }
    // A flat ellipsoid lying in the plane of u and v.
    void Sheet(V3 c, V3 u, V3 v, V3 r, const Paint& p) const
    {
        u = Norm(u);
        v = Norm(v - u * Dot(v, u));
        pen.s.Ellipsoid(pen.x.At(c * k), pen.x.Dir(u), pen.x.Dir(v), pen.x.Dir(Cross(u, v)), r * k, p);
    }
    V3 World(V3 c) const { return pen.x.At(c * k); }
};

struct Pose {
    float bob = 0, lean = 0, fall = 0, slide = 0, head = 0, shift = 0;
    float leg[2] = {0, 0}, knee[2] = {0.15f, 0.15f};
    float arm[2] = {0.6f, 0.5f}, out[2] = {0.18f, 0.18f}, elbow[2] = {0.5f, 0.6f};
    float tool = 0.9f;     // the weapon's pitch past the forearm
    float wing = 0.45f;    // the wings' raise: 0 level, up towards 1.3, folded below 0
    float charge = 0;      // the glow of a cast or a strike, 0..1
    bool bDead = false;
};

// Idle, walk, hurt and death, as the heroes move; attack and cast are the figures' own.
Pose CommonPose(int nAction, int f)
{
    Pose p;
    switch (nAction) {
    case 0:
        p.bob = 0.5f * std::sin(f * kPi / 2);
        p.arm[1] = 0.5f + 0.06f * std::sin(f * kPi / 2);
        p.wing = 0.45f + 0.15f * std::sin(f * kPi / 2);
        break;
    case 4: {
        float ph = f * kPi / 4, s = std::sin(ph);
        p.leg[0] = 0.5f * s;
        p.leg[1] = -0.5f * s;
        p.knee[0] = 0.15f + 0.5f * std::max(0.0f, std::cos(ph));
        p.knee[1] = 0.15f + 0.5f * std::max(0.0f, -std::cos(ph));
        p.bob = 1.0f * std::fabs(std::cos(ph)) - 0.5f;
        p.arm[1] = 0.4f - 0.3f * s;
        p.arm[0] = 0.6f + 0.2f * s;
        p.lean = 0.1f;
        p.wing = 0.2f + 0.2f * std::fabs(s);
        break;
    }
    case 2: {
        const float k[3] = {0.6f, 1.0f, 0.5f};
        p.lean = -0.35f * k[f];
        p.slide = -3.0f * k[f];
        p.head = -0.5f * k[f];
        p.arm[0] = 0.6f + 0.9f * k[f];
        p.arm[1] = 0.5f + 0.9f * k[f];
        p.out[0] = p.out[1] = 0.2f + 0.4f * k[f];
        p.knee[0] = p.knee[1] = 0.15f + 0.3f * k[f];
        p.wing = 0.9f + 0.3f * k[f];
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
        p.tool = 0.2f;
        p.wing = 0.3f - 0.25f * f;
        p.bDead = f >= 4;
        break;
    }
    default: break;
    }
    return p;
}

// The proportions of a two-legged figure, in model units (the heroes' are 31, 14, 13, 10, 50).
struct Build {
    float hipX, hipZ, thigh, shin, rThigh, rShin;
    float shoulderX, shoulderZ, upper, fore, rUpper, rFore;
};

struct Rig {
    Xform root, body;
    V3 elbow[2], hand[2];
};

// The root and body frames of the pose: it falls back and to its right, as the heroes do.
Rig RigOf(const Pose& q, int nDir, float k, const Build& b)
{
    const V3 fallAxis{std::cos(0.6f), std::sin(0.6f), 0};
    Rig r;
    r.root = FacingDir(nDir)
                 .Moved(V3{-std::sin(0.6f), std::cos(0.6f), 0} * (q.slide * k) + V3{0, q.shift * k, 0})
                 .Turned(fallAxis, q.fall, {0, 0, 0});
    r.body = r.root.Moved({0, 0, q.bob * k}).Turned({1, 0, 0}, -q.lean, {0, 0, b.hipZ * k});
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        V3 shoulder{side * b.shoulderX, 0, b.shoulderZ};
        r.elbow[i] = shoulder + LimbDir(q.arm[i], q.out[i], side) * b.upper;
        r.hand[i] = r.elbow[i] + LimbDir(q.arm[i] + q.elbow[i], q.out[i] * 0.6f, side) * b.fore;
    }
    return r;
}

struct Skin {
    Paint thigh, shin, foot, upper, fore, hand;
    V3 footSize;
};

// Legs from the root frame (they stay on the ground as the body leans), arms from the body's.
void DrawLimbs(Scene& s, const Rig& r, const Pose& q, float k, const Build& b, const Skin& sk)
{
    KPen legs{{s, r.root.Moved({0, 0, q.bob * k})}, k}, pen{{s, r.body}, k};
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        V3 hip{side * b.hipX, 0, b.hipZ};
        V3 knee = hip + V3{0, std::sin(q.leg[i]), -std::cos(q.leg[i])} * b.thigh;
        float shin = q.leg[i] - q.knee[i];
        V3 ankle = knee + V3{0, std::sin(shin), -std::cos(shin)} * b.shin;
        legs.Limb(hip, knee, b.rThigh, sk.thigh);
        legs.Limb(knee, ankle, b.rShin, sk.shin);
        legs.Ball(ankle + V3{0, sk.footSize.y * 0.45f, -sk.footSize.z * 0.55f}, sk.footSize, sk.foot);
    }
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        V3 shoulder{side * b.shoulderX, 0, b.shoulderZ};
        pen.Ball(shoulder, b.rUpper * 1.3f, sk.upper);
        pen.Limb(shoulder, r.elbow[i], b.rUpper, sk.upper);
        pen.Limb(r.elbow[i], r.hand[i], b.rFore, sk.fore);
        pen.Ball(r.hand[i], b.rFore * 1.05f, sk.hand);
    }
}

// Bat wings from the shoulder blades: a bony arm, fingers and two webs, raised by `wing`.
void DrawBatWings(const KPen& pen, float raise, float span, float z, const Paint& web, const Paint& bone)
{
    for (float side : {-1.0f, 1.0f}) {
        float a = raise;
        V3 sh{side * span * 0.15f, -span * 0.15f, z}, out{side * std::cos(a) * 0.85f, -0.5f, std::sin(a)};
        out = Norm(out);
        V3 back = Norm(V3{0, -1, -0.35f});
        pen.Sheet(sh + out * (span * 0.34f) + back * 3, out, back, {span * 0.4f, span * 0.3f, 0.7f}, web);
        pen.Sheet(sh + out * (span * 0.72f) + back * 2, out, back, {span * 0.3f, span * 0.22f, 0.6f}, web);
        V3 wrist = sh + out * (span * 0.55f) + V3{0, 0, 2};
        pen.Limb(sh, wrist, 1.1f, bone);
        for (float t : {0.0f, 0.5f, 1.0f}) {
            V3 tip = sh + out * (span * (1.0f - 0.25f * t)) + back * (span * 0.45f * t) + V3{0, 0, 2.0f - 3 * t};
            pen.Limb(wrist, tip, 0.55f, bone);
        }
        pen.Limb(wrist, wrist + out * 2.5f + V3{0, 0, 2}, 0.6f, P(M_Bone, 0, -0.2f));
    }
}

// A tail from the small of the back, swinging, with a spade at its end.
void DrawTail(const KPen& pen, float swing, float len, float r, float z, const Paint& hide, const Paint& tip)
{
    const float y = -r * 3.5f;
    V3 t0{0, y, z}, t1{swing * len * 0.3f, y - len * 0.45f, z - len * 0.33f};
    V3 t2{swing * len * 0.6f, y - len * 0.8f, z - len * 0.66f}, t3{swing * len * 0.75f, y - len, z - len * 0.45f};
    pen.Limb(t0, t1, r, hide);
    pen.Limb(t1, t2, r * 0.8f, hide);
    pen.Limb(t2, t3, r * 0.6f, hide);
    pen.Sheet(t3 + V3{0, -1.5f, 1.5f}, V3{0, -0.6f, 1}, V3{1, 0, 0}, {3.0f, 2.2f, 0.6f}, tip);
}

// ---- the devil

// The heroes' build, drawn 1.75 times as large: some 120 pixels to the horn tips.
constexpr float kDevilScale = 1.75f;
const Build kDevilBuild{5.5f, 31, 14, 13, 5.0f, 4.0f, 11.5f, 50, 11, 10, 4.2f, 3.6f};

Pose DevilPose(int nAction, int f)
{
    Pose p = CommonPose(nAction, f);
    if (nAction != 3) p.tool = 2.0f;  // the trident upright beside it, its butt on the ground
    switch (nAction) {
    case 8: {  // the trident raised high and driven down in front
        const float arm[6] = {0.9f, 2.5f, 3.0f, 1.7f, 0.7f, 0.8f}, elbow[6] = {0.4f, 0.3f, 0.2f, 0.05f, 0.1f, 0.4f};
        const float tool[6] = {0.8f, 0.3f, 0.3f, 0.2f, 0.3f, 0.7f}, lean[6] = {0, -0.12f, -0.18f, 0.22f, 0.3f, 0.1f};
        const float step[6] = {0, 0.2f, 0.3f, 0.45f, 0.45f, 0.15f}, wing[6] = {0.5f, 0.9f, 1.2f, 0.2f, 0.1f, 0.4f};
        p.arm[0] = arm[f];
        p.elbow[0] = elbow[f];
        p.tool = tool[f];
        p.lean = lean[f];
        p.leg[0] = step[f];
        p.leg[1] = -step[f] * 0.8f;
        p.knee[0] = 0.15f + step[f] * 0.6f;
        p.arm[1] = 0.5f + step[f];
        p.wing = wing[f];
        p.charge = f == 3 ? 1.0f : 0.0f;
        break;
    }
    case 9: {  // both arms up, the wings spread, lightning gathering over its head
        const float arm[6] = {0.8f, 1.8f, 2.6f, 2.8f, 2.2f, 1.0f}, wing[6] = {0.5f, 0.9f, 1.2f, 1.3f, 1.0f, 0.6f};
        const float charge[6] = {0.1f, 0.4f, 0.8f, 1.0f, 0.6f, 0.2f}, head[6] = {0, -0.1f, -0.25f, -0.3f, -0.15f, 0};
        p.arm[0] = p.arm[1] = arm[f];
        p.out[0] = p.out[1] = 0.35f + 0.15f * charge[f];
        p.elbow[0] = p.elbow[1] = 0.2f;
        p.tool = 0.2f;
        p.wing = wing[f];
        p.charge = charge[f];
        p.head = head[f];
        p.lean = -0.08f * charge[f];
        break;
    }
    default: break;
    }
    return p;
}

}  // namespace

void DrawDevil(Scene& s, int nDir, int nAction, int f)
{
    const Pose q = DevilPose(nAction, f);
    const float k = kDevilScale;
    const Build& b = kDevilBuild;
    Rig r = RigOf(q, nDir, k, b);
    // The hide is the beast's; figures.txt tints it the boss's own dark crimson.
    const Paint hide = P(M_Hide, 0, -0.08f), dark = P(M_Hide, 0, -0.2f), hoof = P(M_Dark, 0, -0.05f);
    DrawLimbs(s, r, q, k, b, {dark, dark, hoof, hide, hide, P(M_Hide, 0, -0.02f), {3.0f, 4.2f, 2.4f}});
    KPen pen{{s, r.body}, k};
    // A broad chest over a narrow waist, a loincloth and a gold-buckled belt.
    pen.Ball({0, 0, 31}, {7.5f, 5.6f, 6}, P(M_Leather, 0, -0.25f));
    pen.Ball({0, 0.3f, 35}, {7.6f, 5.4f, 1.6f}, P(M_Leather, 0, -0.1f));
    pen.Ball({0, 5.5f, 35}, {1.8f, 1.0f, 1.6f}, P(M_Gold));
    pen.Ball({0, 0.5f, 41}, {8.8f, 6.0f, 7.5f}, hide);
    pen.Ball({0, 1.5f, 46.5f}, {11.5f, 6.8f, 6.8f}, hide);
    for (float side : {-1.0f, 1.0f})
        pen.Ball({side * 4.0f, 4.8f, 46}, {3.8f, 2.0f, 3.2f}, P(M_Hide, 0, 0.04f));
    // Spikes along the spine and shoulders.
    for (int i = 0; i < 4; ++i)
        pen.Limb({0, -5.0f, 48.0f - i * 5}, {0, -8.0f, 49.5f - i * 5}, 1.1f - 0.15f * i, P(M_Bone, 0, -0.25f));
    DrawBatWings(pen, q.wing, 32, 49, P(M_Hide, 0, -0.4f), P(M_Hide, 0, -0.15f));
    DrawTail(pen, 0.4f * std::sin(f * kPi / 2 + nAction), 24, 1.4f, 30, dark, P(M_Dark, 0, 0.1f));
    pen.Limb({0, 0, 52}, {0, 0.8f, 56}, 3.4f, hide);

    // The trident in the right hand: a dark iron haft, three barbed prongs.
    KPen gear{{s, r.body}, k};
    V3 dir = LimbDir(q.arm[0] + q.elbow[0] + q.tool, q.out[0] * 0.4f, 1);
    V3 across = Norm(Cross(dir, V3{0, 0, 1}));
    if (Dot(across, across) < 0.5f || std::fabs(dir.z) > 0.98f) across = {1, 0, 0};
    const Paint iron = P(M_Metal, 1, -0.3f), prong = P(M_Metal, 1, -0.05f);
    const V3 h = r.hand[0];
    gear.Limb(h - dir * 18, h + dir * 26, 0.9f, iron);
    gear.Ball(h - dir * 18.5f, 1.3f, iron);
    V3 fork = h + dir * 26;
    gear.Limb(fork - across * 5, fork + across * 5, 0.9f, iron);
    for (float side : {-1.0f, 0.0f, 1.0f}) {
        V3 root = fork + across * (side * 5);
        V3 tip = root + dir * (side == 0 ? 12.0f : 9.0f);
        gear.Limb(root, tip, 0.75f, prong);
        gear.Limb(tip, tip - dir * 2.5f + across * (side == 0 ? 1.5f : side * -1.8f), 0.5f, prong);
    }
    if (q.charge > 0 && nAction == 8)  // the prongs flash as they strike
        gear.Ball(fork + dir * 10, 3.5f, Glow(M_Spark, 1, 0.9f));
    if (nAction == 9 && q.charge > 0.05f) {
        // A ball of lightning between the raised hands, crackling out to them.
        V3 c = (r.hand[0] + r.hand[1]) * 0.5f + V3{0, 0, 6};
        gear.Ball(c, 2.5f + 4.0f * q.charge, Glow(M_Spark, 1, 0.6f + 0.4f * q.charge));
        for (int i = 0; i < 2; ++i) {
            V3 mid = (c + r.hand[i]) * 0.5f + V3{0, 0, 3.0f * (Hash01(f, i, 71) - 0.5f)};
            gear.Limb(c, mid, 0.45f, Glow(M_Water, 1, 0.95f));
            gear.Limb(mid, r.hand[i], 0.45f, Glow(M_Water, 1, 0.95f));
        }
    }

    // The head: a heavy brow, a pointed beard, glowing eyes and great swept horns.
    Pen headPen{s, r.body.Turned({1, 0, 0}, q.head, V3{0, 0, 55} * k)};
    KPen head{headPen, k};
    const Paint face = P(M_Hide, 2, -0.02f), horn = P(M_Dark, 2, 0.05f);
    head.Ball({0, 1.0f, 61}, {5.6f, 6.0f, 6.4f}, face);
    head.Ball({0, 4.2f, 63.2f}, {5.2f, 2.6f, 1.6f}, P(M_Hide, 2, -0.12f));
    head.Limb({0, 5.0f, 57}, {0, 6.2f, 52.5f}, 1.4f, P(M_Dark, 2, -0.02f));
    head.Ball({0, 6.8f, 60}, 1.1f, face);
    for (float side : {-1.0f, 1.0f}) {
        head.Ball({side * 2.3f, 5.9f, 61.8f}, 0.95f, q.bDead ? P(M_Dark, 2) : Glow(M_Eye, 2, 0.9f));
        head.Limb({side * 5.2f, 1, 62}, {side * 7.5f, -0.5f, 64.5f}, 0.9f, face);  // pointed ears
        V3 h0{side * 3.5f, 1, 66}, h1{side * 8, 0, 70}, h2{side * 10.5f, 1.5f, 75.5f}, h3{side * 9.5f, 4.0f, 80};
        head.Limb(h0, h1, 1.9f, horn);
        head.Limb(h1, h2, 1.4f, horn);
        head.Limb(h2, h3, 0.8f, P(M_Bone, 2, -0.2f));
    }
}

namespace {

// ---- the imp

// A hunched little thing: short legs, long arms, a big horned head and wings too small to fly on.
const Build kImpBuild{3.4f, 13, 6.5f, 6.0f, 2.7f, 2.3f, 6.2f, 24, 6.0f, 5.5f, 2.1f, 1.9f};

Pose ImpPose(int nAction, int f)
{
    Pose p = CommonPose(nAction, f);
    p.lean += 0.25f;  // it always stoops
    p.arm[0] = std::max(p.arm[0], 0.5f);
    if (nAction == 0) {
        p.bob = 0.7f * std::sin(f * kPi / 2);
        p.wing = 0.7f + 0.35f * std::sin(f * kPi);  // its wings never rest
    }
    if (nAction == 4) p.wing = 0.5f + 0.4f * std::sin(f * kPi / 2);
    if (nAction == 3) p.slide = 14 * std::sin(p.fall);
    if (nAction == 8) {  // a hop forward and both claws raked down
        const float arm[6] = {0.8f, 2.2f, 2.8f, 1.5f, 0.6f, 0.7f}, shift[6] = {0, -1.5f, 2, 5, 4, 1};
        const float lean[6] = {0.25f, 0.1f, 0.05f, 0.5f, 0.55f, 0.3f}, wing[6] = {0.6f, 1.1f, 1.3f, 0.3f, 0.2f, 0.6f};
        p.arm[0] = arm[f];
        p.arm[1] = arm[std::max(0, f - 1)];
        p.out[0] = p.out[1] = 0.3f;
        p.elbow[0] = p.elbow[1] = 0.3f;
        p.shift = shift[f];
        p.lean = lean[f];
        p.wing = wing[f];
        p.bob = f == 2 ? 3.0f : (f == 3 ? 1.5f : 0.0f);
        p.charge = f == 3 ? 1.0f : 0.0f;
    }
    return p;
}

}  // namespace

void DrawImp(Scene& s, int nDir, int nAction, int f)
{
    const Pose q = ImpPose(nAction, f);
    const float k = 1.0f;
    const Build& b = kImpBuild;
    Rig r = RigOf(q, nDir, k, b);
    const Paint hide = P(M_Hide, 0, 0.02f), dark = P(M_Hide, 0, -0.12f);
    DrawLimbs(s, r, q, k, b, {dark, dark, P(M_Hide, 0, -0.2f), hide, hide, hide, {1.6f, 2.6f, 1.2f}});
    KPen pen{{s, r.body}, k};
    pen.Ball({0, 0.8f, 15}, {5.2f, 4.6f, 4.4f}, P(M_Hide, 0, 0.08f));  // the pot belly
    pen.Ball({0, -0.5f, 20.5f}, {6.0f, 4.4f, 5.2f}, hide);
    DrawBatWings(pen, q.wing, 15, 23, P(M_Hide, 0, -0.35f), dark);
    DrawTail(pen, 0.5f * std::sin(f * kPi / 2 + 1), 10, 0.7f, 12, dark, P(M_Hide, 0, -0.25f));

    // The claws are its weapon: three hooked talons on each hand, longer as it rakes.
    const Paint claw = P(M_Bone, 1, 0.05f);
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        V3 dir = LimbDir(q.arm[i] + q.elbow[i] + 0.3f, q.out[i] * 0.6f, side);
        V3 across = Norm(Cross(dir, V3{0, 0, 1}));
        if (std::fabs(dir.z) > 0.98f) across = {1, 0, 0};
        for (float c : {-1.0f, 0.0f, 1.0f}) {
            V3 root = r.hand[i] + across * (c * 1.0f);
            pen.Limb(root, root + dir * (3.0f + q.charge * 1.5f), 0.5f, claw);
        }
    }
    if (q.charge > 0)  // the rake's streaks
        for (int j = 0; j < 3; ++j) {
            V3 a = r.hand[0] + V3{-3.0f + 3 * j, 4, 6}, c = r.hand[0] + V3{-2.0f + 3 * j, 7, -3};
            pen.Limb(a, c, 0.35f, Glow(M_Spark, 1, 0.7f));
        }

    // The head, too big for it: horns, bat ears, a wide grin and yellow eyes.
    Pen headPen{s, r.body.Turned({1, 0, 0}, q.head, {0, 0, 26})};
    KPen head{headPen, k};
    const Paint face = P(M_Hide, 2, 0.06f);
    head.Ball({0, 1.0f, 31}, {6.2f, 5.8f, 5.8f}, face);
    head.Ball({0, 5.4f, 29.4f}, {3.4f, 2.2f, 2.0f}, face);
    head.Ball({0, 6.4f, 28.2f}, {2.8f, 0.9f, 0.6f}, P(M_Dark, 2, 0.05f));  // the grin
    for (float side : {-1.0f, 1.0f}) {
        head.Ball({side * 2.4f, 5.2f, 32.2f}, 1.1f, q.bDead ? P(M_Dark, 2) : Glow(M_Spark, 2, 0.75f));
        head.Limb({side * 5.2f, 0, 32}, {side * 9.5f, -1.5f, 35}, 1.3f, P(M_Hide, 2, -0.05f));
        head.Limb({side * 2.8f, 0.5f, 35.8f}, {side * 4.2f, 1.5f, 40.5f}, 1.0f, P(M_Bone, 2, -0.15f));
    }
}

namespace {

// ---- the soldier

const Build kSoldierBuild{4.5f, 31, 14, 13, 3.7f, 3.3f, 10, 50, 11, 10, 2.8f, 2.4f};

Pose SoldierPose(int nAction, int f)
{
    Pose p = CommonPose(nAction, f);
    p.tool = 2.0f;  // the spear upright beside it, held by its middle
    p.arm[1] = std::max(p.arm[1], 0.8f);
    p.elbow[1] = 0.9f;  // the shield carried before it
    if (nAction == 4) p.tool = 2.2f;
    if (nAction == 3) p.tool = 1.9f;
    switch (nAction) {
    case 8: {  // drawn back behind the shield, then the spear thrust straight out
        const float arm[6] = {1.0f, 0.6f, 0.4f, 1.45f, 1.55f, 1.0f}, elbow[6] = {1.0f, 1.4f, 1.6f, 0.1f, 0.0f, 0.7f};
        const float lean[6] = {0, -0.06f, -0.12f, 0.22f, 0.26f, 0.06f}, step[6] = {0, 0.1f, 0.15f, 0.5f, 0.5f, 0.2f};
        p.arm[0] = arm[f];
        p.elbow[0] = elbow[f];
        p.tool = 1.6f - arm[f] - elbow[f];  // level, whatever the arm does
        p.lean = lean[f];
        p.leg[0] = step[f];
        p.leg[1] = -step[f] * 0.8f;
        p.knee[0] = 0.15f + step[f] * 0.6f;
        p.out[0] = 0.1f;
        p.charge = f == 3 ? 1.0f : 0.0f;
        break;
    }
    case 9: {  // the spear raised high to call the column on, the shield lifted with it
        const float arm[6] = {0.8f, 1.8f, 2.7f, 2.9f, 2.4f, 1.2f}, head[6] = {0, -0.1f, -0.3f, -0.35f, -0.2f, 0};
        const float charge[6] = {0, 0.3f, 0.8f, 1.0f, 0.5f, 0.1f};
        p.arm[0] = arm[f];
        p.elbow[0] = 0.15f;
        p.tool = kPi - arm[f] - 0.15f + 0.1f;
        p.arm[1] = 0.8f + 0.5f * charge[f];
        p.out[1] = 0.3f + 0.2f * charge[f];
        p.head = head[f];
        p.lean = -0.06f * charge[f];
        p.charge = charge[f];
        break;
    }
    default: break;
    }
    return p;
}

}  // namespace

void DrawSoldier(Scene& s, int nDir, int nAction, int f)
{
    const Pose q = SoldierPose(nAction, f);
    const float k = 1.0f;
    const Build& b = kSoldierBuild;
    Rig r = RigOf(q, nDir, k, b);
    const Paint tunic = P(M_Tunic), mail = P(M_Metal, 0, -0.12f), boot = P(M_Leather), cloth = P(M_Cloth);
    DrawLimbs(s, r, q, k, b, {cloth, boot, boot, mail, P(M_Leather, 0, 0.05f), P(M_Skin), {2.8f, 4.6f, 2.1f}});
    KPen pen{{s, r.body}, k};
    // A mail shirt under a tabard in the column's colour, a belt, pauldrons.
    pen.Ball({0, 0, 31}, {8.6f, 6.4f, 6.5f}, tunic);
    pen.Ball({0, 0.3f, 35}, {8.4f, 6.1f, 1.8f}, P(M_Leather, 0, -0.1f));
    pen.Ball({0, 0.5f, 43}, {9.0f, 5.8f, 10.0f}, mail);
    pen.Ball({0, 1.4f, 42}, {6.2f, 5.2f, 8.6f}, tunic);  // the tabard over the mail
    pen.Ball({0, 6.4f, 44}, {2.2f, 0.6f, 2.2f}, P(M_Gold));
    for (float side : {-1.0f, 1.0f}) pen.Ball({side * 9.6f, 0, 51}, {4.2f, 4.4f, 2.6f}, P(M_Metal));
    pen.Limb({0, 0, 52}, {0, 0.5f, 57}, 2.6f, P(M_Skin));

    // The spear in the right hand: an ash shaft, a leaf-shaped steel head.
    V3 dir = LimbDir(q.arm[0] + q.elbow[0] + q.tool, q.out[0] * 0.4f, 1);
    V3 flat = Norm(Cross(dir, V3{0.3f, 1, 0}));
    const V3 h = r.hand[0];
    const Paint wood = P(M_Wood, 1), steel = P(M_Metal, 1, 0.05f);
    pen.Limb(h - dir * 26, h + dir * 30, 0.85f, wood);
    pen.Ball(h - dir * 26.5f, 1.1f, P(M_Metal, 1, -0.1f));
    pen.Limb(h + dir * 29, h + dir * 31, 1.2f, P(M_Metal, 1, -0.1f));
    pen.Sheet(h + dir * 35, dir, flat, {5.5f, 1.9f, 0.55f}, steel);
    if (q.charge > 0.7f) pen.Ball(h + dir * 39, 1.8f + q.charge, Glow(M_Spark, 1, 0.95f));  // a glint at the point
    // The round shield on the left forearm, facing out: a rim, a painted face, a steel boss.
    V3 fore = Norm(r.hand[1] - r.elbow[1]);
    V3 c = r.elbow[1] + (r.hand[1] - r.elbow[1]) * 0.55f;
    V3 n = Norm(Cross(fore, V3{0, 0, 1}) * -1.0f + V3{0, 0.2f, 0});
    if (Dot(n, V3{0, 1, 0}) < 0) n = n * -1.0f;  // always its painted face outwards
    n = Norm(n + V3{-0.35f, 0, 0});
    V3 u = Norm(Cross(n, V3{1, 0, 0}));
    if (Dot(u, u) < 0.5f) u = {0, 0, 1};
    V3 v = Cross(n, u);
    c = c + n * 2.2f;
    pen.Sheet(c, u, v, {10.0f, 10.0f, 1.3f}, P(M_Wood, 1, -0.08f));
    pen.Sheet(c + n * 0.7f, u, v, {8.6f, 8.6f, 0.9f}, P(M_Tunic, 1, 0.02f));
    pen.Limb(c + n * 1.2f - u * 7.5f, c + n * 1.2f + u * 7.5f, 0.8f, P(M_Gold, 1, -0.05f));
    pen.Ball(c + n * 1.6f, 2.4f, P(M_Metal, 1, 0.1f));

    // An open-faced helmet with a crest in the column's colour and a nose guard.
    Pen headPen{s, r.body.Turned({1, 0, 0}, q.head, {0, 0, 55})};
    KPen head{headPen, k};
    head.Ball({0, 0.6f, 61}, {6.0f, 6.4f, 6.8f}, P(M_Skin, 2));
    head.Ball({0, -0.6f, 63.5f}, {7.0f, 7.0f, 5.4f}, P(M_Metal, 2));
    head.Limb({0, -5.5f, 68}, {0, 3.5f, 70.5f}, 1.6f, P(M_Tunic, 2, 0.05f));
    head.Limb({0, 6.6f, 63.5f}, {0, 7.2f, 59.5f}, 0.7f, P(M_Metal, 2, 0.1f));
    for (float side : {-1.0f, 1.0f}) {
        head.Ball({side * 2.4f, 6.0f, 61.2f}, 0.95f, P(M_Dark, 2, -0.2f));
        head.Ball({side * 5.6f, 2.0f, 58.5f}, {1.0f, 3.0f, 3.4f}, P(M_Metal, 2, -0.05f));  // cheek guards
    }
}

namespace {

// ---- the sword in the ground

// The blade broadens from its point in the ground up to the guard.
float BladeHalfWidth(float z) { return 4.2f + 0.09f * z; }

struct SwordPose {
    float tilt = 0.12f, sink = 0, shake = 0, glint = -1, flare = 0, crack = 0;
    bool bDark = false;
};

SwordPose SwordPoseOf(int nAction, int f)
{
    SwordPose p;
    switch (nAction) {
    case 0: p.glint = f / 3.0f; break;  // a glint runs up the edge
    case 2: {
        const float k[3] = {0.7f, 1.0f, 0.4f};
        p.shake = (f == 1 ? -1.0f : 1.0f) * 2.2f * k[f];
        p.tilt = 0.12f + 0.07f * k[f];
        break;
    }
    case 8: {  // the runes flare and the blade blazes as it strikes
        const float flare[6] = {0.15f, 0.4f, 0.7f, 1.0f, 0.6f, 0.25f};
        p.flare = flare[f];
        p.glint = f == 3 ? 0.85f : -1;
        break;
    }
    case 3: {  // cracks, darkens, leans over and sinks into the ground
        p.crack = std::min(1.0f, f / 2.0f);
        p.tilt = 0.12f + 0.09f * f;
        p.sink = 4.0f * f;
        p.bDark = f >= 2;
        break;
    }
    default: break;
    }
    return p;
}

}  // namespace

void DrawSword(Scene& s, int nDir, int nAction, int f)
{
    const SwordPose q = SwordPoseOf(nAction, f);
    // It leans a little the way it faces, so each facing stands apart from its opposite, and its
    // flat is turned a little off the facing, so no facing shows it edge on alone.
    Xform x = FacingDir(nDir)
                  .Moved({q.shake, 0, -q.sink})
                  .Turned({1, 0, 0}, -q.tilt, {0, 0, q.sink})
                  .Turned({0, 0, 1}, 0.55f, {0, 0, 0});
    Pen pen{s, x};
    const float bias = q.bDark ? -0.25f : 0.0f;
    // The blade, point down in the ground: broad at the guard, narrowing to the earth, with a
    // dark fuller down its middle.
    const Paint steel = P(M_Metal, 0, 0.05f + bias), fuller = P(M_Metal, 0, -0.2f + bias);
    for (int i = 0; i < 8; ++i) {
        float z0 = i * 9.0f, half = BladeHalfWidth(z0);
        pen.Box({0, 0, z0 + 4.5f}, {half, 1.3f, 4.6f}, steel);
        if (i > 0) pen.Box({0, 0, z0 + 4.5f}, {1.0f, 1.45f, 4.6f}, fuller);
    }
    // Runes on its front face that glow, and flare as it strikes.
    for (int i = 0; i < 4; ++i) {
        float z = 16 + i * 12.0f;
        Paint rune = q.bDark ? P(M_Dark, 0) : Glow(M_Water, 0, 0.45f + 0.5f * q.flare + 0.05f * ((i + f) % 2));
        const float rx = BladeHalfWidth(z) * 0.55f;
        pen.Box({rx, 1.4f, z}, {0.6f, 0.25f, 2.2f}, rune);
        pen.Box({rx, 1.4f, z + 2.2f}, {1.4f, 0.25f, 0.5f}, rune);
    }
    if (q.crack > 0)  // a crack running across the blade
        for (int i = 0; i < 5; ++i) {
            float t = i / 4.0f;
            pen.Limb({-6 + 12 * t, 1.35f, 40 + 6 * std::sin(t * 7) * q.crack}, {-3.6f + 12 * t, 1.35f, 38 + 5 * std::cos(t * 5) * q.crack},
                     0.45f, P(M_Dark, 0, -0.1f));
        }
    // A heap of earth and stones round where it went in.
    Pen ground{s, FacingDir(nDir)};
    for (int i = 0; i < 7; ++i) {
        float a = i * 2 * kPi / 7 + 0.4f, rr = 6 + 4 * Hash01(i, 21);
        ground.Ball({rr * std::cos(a), rr * std::sin(a), 1.0f}, {3.4f, 2.8f, 2.2f + 1.2f * Hash01(i, 22)},
                    P(M_Stone, 0, -0.1f + 0.1f * Hash01(i, 23), Tex::Noise));
    }
    // The guard and the grip (the weapon part), the pommel and its jewel (the head).
    const Paint gold = P(M_Gold, 1, bias), grip = P(M_Leather, 1, -0.05f + bias);
    pen.Limb({-18, 0, 73}, {18, 0, 73}, 2.4f, gold);
    for (float side : {-1.0f, 1.0f}) pen.Ball({side * 18.5f, 0, 74.5f}, 2.8f, gold);
    pen.Ball({0, 1.8f, 73}, 1.6f, q.bDark ? P(M_Dark, 1) : Glow(M_Eye, 1, 0.7f + 0.3f * q.flare));  // a red stone in the guard
    pen.Limb({0, 0, 75}, {0, 0, 90}, 2.0f, grip);
    for (int i = 0; i < 4; ++i) pen.Limb({-2.1f, 0, 77.5f + i * 3.5f}, {2.1f, 0, 78.5f + i * 3.5f}, 0.5f, P(M_Leather, 1, -0.2f + bias));
    pen.Ball({0, 0, 93}, {3.6f, 2.8f, 3.6f}, P(M_Gold, 2, bias));
    pen.Ball({0, 2.4f, 93}, 1.6f, q.bDark ? P(M_Dark, 2) : Glow(M_Water, 2, 0.7f + 0.3f * q.flare));

    // Light: the glint running up the edge, and the blaze round the blade as it strikes.
    auto screen = [&](V3 l, int* px, int* py) {
        V3 w = x.At(l);
        *px = s.AnchorX() + static_cast<int>(std::lround(w.x));
        *py = s.AnchorY() + static_cast<int>(std::lround(w.y * 0.5f - w.z * 0.8660254f));
    };
    if (q.glint >= 0) {
        float z = 6 + 62 * q.glint, half = BladeHalfWidth(z);
        int gx = 0, gy = 0;
        screen({-half, 1.3f, z}, &gx, &gy);
        for (int d = -5; d <= 5; ++d) {
            int lvl = 7 - std::abs(d) / 2;
            s.Put(gx + d, gy, M_Spark, lvl, 0);
            s.Put(gx, gy + d, M_Spark, lvl, 0);
            if (std::abs(d) <= 2) {
                s.Put(gx + d, gy + d, M_Spark, lvl - 1, 0);
                s.Put(gx + d, gy - d, M_Spark, lvl - 1, 0);
            }
        }
    }
    if (q.flare > 0.3f) {
        for (int i = 0; i < 40; ++i) {
            float z = 4 + 66 * Hash01(i, f, 31), side = Hash01(i, f, 32) < 0.5f ? -1.0f : 1.0f;
            float half = BladeHalfWidth(z) + 1.5f + 5 * q.flare * Hash01(i, f, 33);
            int px = 0, py = 0;
            screen({side * half, 0, z}, &px, &py);
            if (Bayer(px, py) < q.flare) s.Put(px, py, M_Water, 5 + static_cast<int>(2 * q.flare), 0);
        }
    }
}

}  // namespace tools::art
