// The monsters beside the beast: a bat-winged flyer, the slime (scaled down for the child it
// splits into) and the club-carrying brute, posed per action, direction and frame.
#include <algorithm>
#include <cmath>

#include "tools/ArtFigureDraw.h"

namespace tools::art {

namespace {

// Each draw function here turns an action and a frame into a small pose struct, then builds the
// figure from balls, limbs and sheets hung on a chain of transforms that starts at the facing
// direction. The pose functions hold only the animation numbers, and the draw functions hold the
// anatomy. Model space has y forward and z up, and x mirrors through a side of -1 or 1. Nothing is
// kept between calls except what lands in the Scene. Frames index small tables directly, so the
// caller must pass f from 0 to 5 for actions 3, 8 and 18, and from 0 to 2 for action 2.
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A flat ellipsoid lying in the plane of u and v (model directions of the pen's frame).
void Sheet(const Pen& pen, V3 c, V3 u, V3 v, V3 r, const Paint& p)
{
    // Only the part of v square to u is kept, so callers may pass a rough v, but never one
    // parallel to u, which would leave nothing to normalise. The radii in r then run along u,
    // along v and through the thickness.
    u = Norm(u);
    v = Norm(v - u * Dot(v, u));
    pen.s.Ellipsoid(pen.x.At(c), pen.x.Dir(u), pen.x.Dir(v), pen.x.Dir(Cross(u, v)), r, p);
}

// Flap, pitch and roll are radians, and lift is added to a hover height of 22. The defaults are
// the pose of an action the switch doesn't list.
struct FlyerPose {
    float lift = 0, flap = 0.3f, pitch = 0, roll = 0, shift = 0, fold = 0, talon = 0.3f;
    bool bDead = false;
};

FlyerPose FlyerPoseOf(int nAction, int f)
{
    FlyerPose p;
    switch (nAction) {
    case 0:  // hovering: slow beats, rising on the down stroke
        // A four-frame loop: flap is 0.75 at frame 0 and -0.45 at frame 2, while lift goes from
        // -1.5 to 1.5, so the body is highest when the wings are lowest.
        p.flap = 0.15f + 0.6f * std::cos(f * kPi / 2);
        p.lift = -1.5f * std::cos(f * kPi / 2);
        break;
    case 4:  // flying on: quicker beats, leaning into the way it goes
        p.flap = 0.15f + 0.85f * std::cos(f * kPi / 4);
        p.lift = -2.0f * std::cos(f * kPi / 4);
        p.pitch = 0.25f;
        p.talon = 0.1f;
        break;
    case 8: {  // a dive with the talons thrown forward
        const float shift[6] = {-2, -4, 3, 8, 5, 1}, pitch[6] = {-0.2f, -0.35f, 0.3f, 0.55f, 0.35f, 0.05f};
        const float talon[6] = {0.3f, 0.2f, 0.8f, 1.2f, 0.9f, 0.4f}, flap[6] = {1.0f, 1.2f, 0.6f, -0.3f, 0.2f, 0.6f};
        const float lift[6] = {2, 4, -2, -5, -2, 0};
        p.shift = shift[f];
        p.pitch = pitch[f];
        p.talon = talon[f];
        p.flap = flap[f];
        p.lift = lift[f];
        break;
    }
    case 2: {
        const float k[3] = {0.6f, 1.0f, 0.4f};
        p.shift = -3 * k[f];
        p.pitch = -0.15f * k[f];
        p.roll = 0.25f * k[f];
        p.flap = -0.2f - 0.3f * k[f];  // flung down, so they show from the front
        break;
    }
    case 3: {  // the wings fold and it drops to the ground, rolling onto its side
        const float lift[6] = {0, -4, -10, -16, -19, -20}, roll[6] = {0.2f, 0.5f, 0.9f, 1.2f, 1.35f, 1.4f};
        p.lift = lift[f];
        p.roll = roll[f];
        // Folding ends at frame 4, the same frame the eyes go out: 0.5 at frame 2, 1 from frame 4
        // on.
        p.fold = std::min(1.0f, f / 4.0f);
        p.flap = 0.6f;
        p.talon = 0.6f;
        p.bDead = f >= 4;
        break;
    }
    default: break;
    }
    return p;
}

}  // namespace

void DrawFlyer(Scene& s, int nDir, int nAction, int f)
{
    FlyerPose q = FlyerPoseOf(nAction, f);
    // Shift and lift are applied before the turns, so pitch and roll pivot about the body's own
    // centre. In the last death frame the centre is 22 - 20 = 2 above the ground.
    Xform body = FacingDir(nDir)
                     .Moved({0, q.shift, 22 + q.lift})
                     .Turned({1, 0, 0}, -q.pitch, {0, 0, 0})
                     .Turned({0, 1, 0}, q.roll, {0, 0, 0});
    Pen pen{s, body};
    const Paint hide = P(M_Hide), dark = P(M_Hide, 0, -0.12f), web = P(M_Hide, 0, -0.2f);
    pen.Ball({0, 0, 0}, {7.5f, 9, 7.5f}, hide);
    pen.Ball({0, 1.5f, -2}, {5.8f, 7, 5.2f}, P(M_Hide, 0, 0.15f));
    pen.Limb({0, -7, 0}, {0, -13, -3}, 1.6f, dark);
    // The wings: a bony leading edge and two webs, beating about the shoulders.
    for (float side : {-1.0f, 1.0f}) {
        // Fold blends the beat into a fixed hanging angle and shortens the wing. Half folded with
        // flap 0.6, the angle is 0.3 - 0.65 = -0.35 and the span about 22.5; fully folded, flap no
        // longer counts and the values are -1.3 and about 16.
        float a = q.flap * (1 - q.fold) - 1.3f * q.fold, span = 29 * (1 - 0.45f * q.fold);
        // A positive angle raises the tip on both sides, because side flips only the x part.
        V3 sh{side * 5.5f, 1, 3}, out{side * std::cos(a), 0.12f, std::sin(a)};
        V3 back{0, -1, 0};
        // The two webs must overlap to look like one skin: this one reaches to 0.74 of the span
        // and the next starts at 0.40. A change to either centre or length has to keep that
        // overlap.
        Sheet(pen, sh + out * (span * 0.34f) + V3{0, -3, 0}, out, back, {span * 0.4f, 10, 0.8f}, web);
        Sheet(pen, sh + out * (span * 0.72f) + V3{0, -2, 0}, out, back, {span * 0.32f, 7.5f, 0.7f}, web);
        // The arm to the wrist, then the fingers that hold the web out to its scalloped edge.
        V3 wrist = sh + out * (span * 0.55f) + V3{0, 4, 0};
        pen.Limb(sh + V3{0, 3, 0}, wrist, 1.3f, dark);
        for (float t : {0.0f, 0.5f, 1.0f}) {
            // The fingertips fan backwards as t grows: full span at y 3, then 0.875 of it at y -3,
            // then 0.75 at y -9, which gives the edge its scallops.
            V3 tip = sh + out * (span * (1.0f - 0.25f * t)) + V3{0, 3.0f - 12 * t, 0};
            pen.Limb(wrist, tip, 0.7f, dark);
        }
        pen.Limb(wrist, wrist + out * 2.5f + V3{0, 2, 0}, 0.6f, P(M_Bone));
    }
    // The talons it strikes with.
    Paint claw = P(M_Bone, 1), shin = P(M_Hide, 1, -0.1f);
    for (float side : {-1.0f, 1.0f}) {
        // Talon swings the foot forward and up together. At 0.3 it sits at y 4.4, z -13.8; at the
        // dive's 1.2 it reaches y 11.6, z -10.2.
        V3 hip{side * 3.5f, 1, -5}, foot{side * 4.5f, 2 + q.talon * 8, -15 + q.talon * 4};
        pen.Limb(hip, foot, 1.6f, shin);
        for (float c : {-1.4f, 0.0f, 1.4f})
            pen.Limb(foot, foot + V3{c * 1.2f, 3.0f, -2.0f}, 0.6f, claw);
    }
    // The head: big ears, a short snout and fangs.
    Pen head{s, body};
    const Paint face = P(M_Hide, 2, 0.05f);
    head.Ball({0, 9, 3.5f}, {5.4f, 5.2f, 5.0f}, face);
    head.Ball({0, 13.5f, 2.5f}, {2.8f, 2.6f, 2.3f}, face);
    for (float side : {-1.0f, 1.0f}) {
        head.Limb({side * 2.8f, 8.5f, 7.5f}, {side * 5.5f, 8, 14.5f}, 1.8f, P(M_Hide, 2, -0.05f));
        head.Ball({side * 2.3f, 12.6f, 5.0f}, 1.3f, q.bDead ? P(M_Dark, 2) : Glow(M_Eye, 2, 0.8f));
        head.Limb({side * 1.1f, 15.2f, 1.2f}, {side * 1.1f, 15.4f, -1.4f}, 0.55f, P(M_Bone, 2));
    }
}

namespace {

// Sizes are for a slime of scale 1; DrawSlime multiplies them by k. Depth has no field, since it
// is derived from rx.
struct SlimePose {
    float rx = 15, rz = 11, shift = 0, lift = 0, pods = 0.15f, lean = 0;
    bool bDead = false;
};

SlimePose SlimePoseOf(int nAction, int f)
{
    SlimePose p;
    switch (nAction) {
    case 0:  // a slow wobble
        // Width and height move in opposite directions here and in the other actions, so the body
        // seems to keep its volume. At frame 1 rx is 15.75 and rz 10.23.
        p.rx = 15 * (1 + 0.05f * std::sin(f * kPi / 2));
        p.rz = 11 * (1 - 0.07f * std::sin(f * kPi / 2));
        break;
    case 4: {  // hops: gathering, stretching up and forward, landing flat
        float ph = f * kPi / 4, up = std::sin(ph);
        p.rz = 11 * (1 + 0.18f * up);
        p.rx = 15 * (1 - 0.1f * up);
        // The clamp keeps the slime on the ground in the squashed half of the loop. Frame 2 has
        // lift 3 and rz about 13; frame 6 has lift 0 and rz about 9.
        p.lift = 3 * std::max(0.0f, up);
        // The eighth-turn lag makes the forward travel peak at frame 3, just after the top of the
        // hop.
        p.shift = 2.5f * std::sin(ph - kPi / 4);
        p.lean = 0.12f * up;
        break;
    }
    case 8: {  // rears up and throws itself forward, pseudopods first
        const float rz[6] = {11, 14, 15.5f, 8, 9, 10.5f}, rx[6] = {15, 13, 12.5f, 18, 17, 15.5f};
        const float shift[6] = {0, -2, -3, 6, 4, 1}, pods[6] = {0.15f, 0.3f, 0.5f, 1.0f, 0.8f, 0.3f};
        p.rz = rz[f];
        p.rx = rx[f];
        p.shift = shift[f];
        p.pods = pods[f];
        p.lean = f == 3 || f == 4 ? 0.2f : 0;
        break;
    }
    case 2: {
        const float k[3] = {0.6f, 1.0f, 0.4f};
        p.rz = 11 * (1 - 0.25f * k[f]);
        p.rx = 15 * (1 + 0.15f * k[f]);
        p.shift = -2 * k[f];
        p.lean = -0.15f * k[f];
        break;
    }
    case 3: {  // melts into a puddle
        float m = f / 5.0f;
        // At the last frame m is 1, so height falls to 2.42 and width grows to 21.75.
        p.rz = 11 * (1 - 0.78f * m);
        p.rx = 15 * (1 + 0.45f * m);
        p.pods = 0.15f * (1 - m);
        p.bDead = f >= 3;
        break;
    }
    default: break;
    }
    return p;
}

}  // namespace

void DrawSlime(Scene& s, float k, int nDir, int nAction, int f)
{
    SlimePose q = SlimePoseOf(nAction, f);
    Xform root = FacingDir(nDir).Moved({0, q.shift * k, q.lift * k}).Turned({1, 0, 0}, -q.lean, {0, 0, 0});
    Pen pen{s, root};
    // Positions get their scale here, but radii don't pass through it, so every radius below
    // carries its own factor k. A size without it would stay full-grown on a small slime.
    auto at = [k](float x, float y, float z) { return V3{x * k, y * k, z * k}; };
    // The main ball's crown is at 1.9 rz, so top lies slightly under it and the eye stalks start
    // inside the gel.
    const float ry = q.rx * 0.9f, top = q.rz * 1.8f;
    const Paint gel = P(M_Hide, 0, 0.05f);
    pen.Ball(at(0, 0, q.rz * 0.9f), V3{q.rx, ry, q.rz} * k, gel);
    // A wider, lower ball gives the body a spreading foot; it reaches only to 0.88 rz.
    pen.Ball(at(0, 0, q.rz * 0.42f), V3{q.rx * 1.06f, ry * 1.06f, q.rz * 0.46f} * k, gel);
    pen.Ball(at(0, -1.5f, q.rz * 1.45f), V3{q.rx * 0.55f, q.rx * 0.5f, q.rz * 0.45f} * k, P(M_Hide, 0, 0.18f));
    pen.Ball(at(0, ry * 0.92f, q.rz * 0.75f), V3{4.0f, 1.2f, q.bDead ? 0.6f : 1.8f} * k, P(M_Dark, 0, 0.1f));
    // Two pseudopods in front, thrown out as it strikes.
    for (float side : {-1.0f, 1.0f}) {
        V3 base = at(side * q.rx * 0.75f, ry * 0.45f, q.rz * 0.55f);
        // The base is already scaled, so only the offset goes through at. Pods of 0.15 reach 4.35
        // forward, and pods of 1 reach 12.
        V3 tip = base + at(side * 3, 3 + 9 * q.pods, 1 + 6 * q.pods);
        pen.Limb(base, tip, 2.6f * k, P(M_Hide, 1, -0.04f));
        pen.Ball(tip, 3.0f * k, P(M_Hide, 1, 0.04f));
    }
    // Eyes on short stalks; shut once it has melted.
    for (float side : {-1.0f, 1.0f}) {
        V3 root0 = at(side * 3.5f, 2.5f, top - 2.5f), eye = at(side * 4.8f, 4.5f, top + 3.5f);
        pen.Limb(root0, eye, 1.0f * k, P(M_Hide, 2, 0.1f));
        pen.Ball(eye, 2.9f * k, q.bDead ? P(M_Hide, 2, -0.05f) : P(M_Bone, 2, 0.1f));
        if (!q.bDead) pen.Ball(eye + at(0, 2.3f, 0.3f), 1.3f * k, P(M_Dark, 2));
    }
}

namespace {

// In the paired arrays index 0 is the side at positive x, whose hand holds the club. Angles are
// radians, and the knee and elbow bends are relative to the thigh and upper arm.
struct BrutePose {
    float bob = 0, lean = 0.15f, fall = 0, slide = 0, head = 0, jaw = 0;
    float leg[2] = {0, 0}, knee[2] = {0.2f, 0.2f};
    float arm[2] = {0.35f, 0.25f}, out[2] = {0.25f, 0.25f}, elbow[2] = {0.35f, 0.3f};
    float club = 0.6f;  // the club's pitch past the forearm
};

BrutePose BrutePoseOf(int nAction, int f)
{
    BrutePose p;
    switch (nAction) {
    case 0:
        p.bob = 0.8f * std::sin(f * kPi / 2);
        p.arm[1] = 0.25f + 0.08f * std::sin(f * kPi / 2);
        break;
    case 4: {  // a heavy rolling walk
        float ph = f * kPi / 4, s = std::sin(ph);
        p.leg[0] = 0.42f * s;
        p.leg[1] = -0.42f * s;
        // The knee bends extra only while its leg swings forward: at frame 0 leg 0 passes upright
        // with a knee of 0.65, while leg 1, moving back, keeps 0.2.
        p.knee[0] = 0.2f + 0.45f * std::max(0.0f, std::cos(ph));
        p.knee[1] = 0.2f + 0.45f * std::max(0.0f, -std::cos(ph));
        // Two rises per stride: 0.7 as the legs pass each other, -0.7 when they are furthest
        // apart.
        p.bob = 1.4f * std::fabs(std::cos(ph)) - 0.7f;
        p.arm[1] = 0.25f - 0.45f * s;
        p.arm[0] = 0.45f + 0.25f * s;
        p.lean = 0.22f;
        break;
    }
    case 8: {  // the club raised over the head and brought down in front
        const float arm[6] = {0.6f, 2.2f, 2.9f, 1.6f, 0.6f, 0.55f}, elbow[6] = {0.4f, 0.5f, 0.4f, 0.1f, 0.05f, 0.3f};
        const float club[6] = {0.5f, 0.5f, 0.6f, 0.2f, 0.1f, 0.45f}, lean[6] = {0.15f, -0.05f, -0.12f, 0.3f, 0.4f, 0.2f};
        p.arm[0] = arm[f];
        p.elbow[0] = elbow[f];
        p.club = club[f];
        p.lean = lean[f];
        // The free arm and front leg follow the forward lean alone. During the wind-up lean is
        // negative, and the clamp leaves them at rest; at frame 4, lean 0.4 gives a leg of 0.1 and
        // a knee of 0.4.
        p.arm[1] = 0.3f + 0.4f * std::max(0.0f, lean[f]);
        p.leg[0] = 0.25f * std::max(0.0f, lean[f]);
        p.knee[0] = 0.2f + 0.5f * std::max(0.0f, lean[f]);
        p.jaw = f == 3 ? 1 : 0;
        break;
    }
    case 2: {
        const float k[3] = {0.6f, 1.0f, 0.5f};
        p.lean = -0.3f * k[f];
        p.slide = -3.0f * k[f];
        p.head = -0.45f * k[f];
        p.arm[0] = 0.4f + 0.8f * k[f];
        p.arm[1] = 0.3f + 1.0f * k[f];
        p.out[0] = p.out[1] = 0.3f + 0.35f * k[f];
        p.jaw = 1;
        break;
    }
    case 3: {  // topples back and lies still
        const float fall[6] = {0.12f, 0.4f, 0.8f, 1.2f, 1.48f, 1.57f}, knee[6] = {0.5f, 0.9f, 0.8f, 0.5f, 0.3f, 0.2f};
        const float arm[6] = {1.0f, 1.6f, 2.0f, 2.3f, 2.4f, 2.4f}, out[6] = {0.4f, 0.6f, 0.8f, 0.9f, 1.0f, 1.0f};
        p.fall = fall[f];
        p.knee[0] = knee[f];
        p.knee[1] = knee[f] * 0.8f;
        p.leg[0] = knee[f] * 0.5f;
        p.leg[1] = knee[f] * 0.3f;
        // The fall pivots at the feet, so the root slides the opposite way by about as much as the
        // body's middle swings out. This keeps the lying figure near its cell, with a slide of
        // about 40 at the end.
        p.slide = 40 * std::sin(fall[f]);
        p.arm[0] = arm[f];
        p.arm[1] = arm[f] - 0.3f;
        p.out[0] = p.out[1] = out[f];
        p.lean = 0;
        p.club = 0.2f;
        break;
    }
    case 18: {  // the idle variant: both fists up and a roar
        const float arms[6] = {0.5f, 1.6f, 2.6f, 2.7f, 1.7f, 0.5f}, out[6] = {0.3f, 0.55f, 0.8f, 0.85f, 0.6f, 0.3f};
        const float head[6] = {0, -0.2f, -0.4f, -0.45f, -0.2f, 0}, lean[6] = {0.15f, 0, -0.1f, -0.12f, 0, 0.15f};
        p.arm[0] = p.arm[1] = arms[f];
        p.out[0] = p.out[1] = out[f];
        p.elbow[0] = p.elbow[1] = 0.6f;
        p.head = head[f];
        p.lean = lean[f];
        p.jaw = f >= 2 && f <= 3 ? 1 : 0;
        break;
    }
    default: break;
    }
    return p;
}

}  // namespace

void DrawBrute(Scene& s, int nDir, int nAction, int f)
{
    BrutePose q = BrutePoseOf(nAction, f);
    const V3 fallAxis{std::cos(0.6f), std::sin(0.6f), 0};
    // Slide runs square to the fall axis, on a diagonal to the facing. Positive values move
    // against the topple, and the hit's negative ones go with it.
    Xform root = FacingDir(nDir).Moved(V3{-std::sin(0.6f), std::cos(0.6f), 0} * q.slide).Turned(fallAxis, q.fall, {0, 0, 0});
    // The lean pivots at height 36, the same as the hips below, so the torso bends there without
    // parting from the legs. The legs take the bob but not the lean; change both heights together.
    Xform body = root.Moved({0, 0, q.bob}).Turned({1, 0, 0}, -q.lean, {0, 0, 36});
    Pen legs{s, root.Moved({0, 0, q.bob})}, pen{s, body};
    const Paint hide = P(M_Hide), dark = P(M_Hide, 0, -0.1f), belly = P(M_Hide, 0, 0.14f), cloth = P(M_Leather);
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        V3 hip{side * 8, 0, 36};
        V3 knee = hip + V3{side * 0.12f, std::sin(q.leg[i]), -std::cos(q.leg[i])} * 16;
        // Subtracting the knee bend folds the shin backwards, so knee values should stay positive.
        float shin = q.leg[i] - q.knee[i];
        V3 ankle = knee + V3{0, std::sin(shin), -std::cos(shin)} * 15;
        legs.Limb(hip, knee, 6.0f, dark);
        legs.Limb(knee, ankle, 5.2f, dark);
        legs.Ball(ankle + V3{0, 3, -1.8f}, {4.2f, 6.5f, 2.8f}, dark);
        for (float c : {-2.5f, 0.0f, 2.5f}) legs.Ball(ankle + V3{c, 8.5f, -2.2f}, 1.2f, P(M_Bone));
    }
    pen.Ball({0, 0, 38}, {12.5f, 9, 7}, cloth);
    pen.Ball({0, 1, 55}, {16, 11, 14}, hide);
    pen.Ball({0, 5, 50}, {11, 8, 9}, belly);
    pen.Ball({0, 0, 66}, {18, 9, 6.5f}, hide);  // the hunched shoulders
    pen.Limb({-11, 7.5f, 44}, {11, 7.5f, 44}, 1.4f, P(M_Leather, 0, -0.1f));
    pen.Ball({0, 9.5f, 44}, {2.6f, 1.4f, 2.2f}, P(M_Bone));
    V3 hand[2];
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        V3 shoulder{side * 17, 0, 64};
        V3 elbow = shoulder + LimbDir(q.arm[i], q.out[i], side) * 15;
        // The elbow bend adds to the upper arm's pitch, while the smaller outward share brings the
        // hand back towards the body.
        hand[i] = elbow + LimbDir(q.arm[i] + q.elbow[i], q.out[i] * 0.6f, side) * 14;
        pen.Ball(shoulder, 6.5f, hide);
        pen.Limb(shoulder, elbow, 5.0f, hide);
        pen.Limb(elbow, hand[i], 4.6f, hide);
        // The band covers 0.45 to 0.7 of the forearm and shows because its radius of 5.0 exceeds
        // the arm's 4.6.
        pen.Limb(elbow + (hand[i] - elbow) * 0.45f, elbow + (hand[i] - elbow) * 0.7f, 5.0f, P(M_Bone, 0, -0.1f));
        pen.Ball(hand[i], 4.6f, dark);
    }
    // The club, in the right hand: a grip, then a thickening head set with studs.
    V3 dir = LimbDir(q.arm[0] + q.elbow[0] + q.club, q.out[0] * 0.4f, 1);
    const Paint wood = P(M_Wood, 1), stud = P(M_Metal, 1);
    pen.Limb(hand[0] - dir * 5, hand[0] + dir * 7, 2.0f, P(M_Wood, 1, -0.1f));
    pen.Limb(hand[0] + dir * 7, hand[0] + dir * 18, 3.0f, wood);
    pen.Limb(hand[0] + dir * 18, hand[0] + dir * 29, 4.4f, wood);
    V3 across = Norm(V3{dir.y, -dir.x, 0.3f});
    V3 other = Norm(Cross(dir, across));
    for (int k = 0; k < 6; ++k) {
        // Each stud steps 2.1 radians, a little over a third of a turn, so the six wind round the
        // head from 16 to 29 along the club instead of lining up.
        float t = 16 + 2.6f * k, a = k * 2.1f;
        pen.Ball(hand[0] + dir * t + (across * std::cos(a) + other * std::sin(a)) * (3.2f + 0.12f * t), 1.3f, stud);
    }
    // A small head low between the shoulders: heavy brow, tusks and a jaw it roars with.
    Pen head{s, body.Turned({1, 0, 0}, q.head, {0, 3, 68})};
    const Paint face = P(M_Hide, 2, 0.04f);
    head.Ball({0, 6, 73}, {7.5f, 7, 7}, face);
    head.Ball({0, 10, 75.5f}, {7, 3.5f, 2.4f}, P(M_Hide, 2, -0.06f));
    // An open jaw sits 1.5 lower, uncovering room for the dark mouth drawn next.
    head.Ball({0, 9.5f, 68.5f - q.jaw * 1.5f}, {5.5f, 4.5f, 3.2f}, face);
    if (q.jaw > 0) head.Ball({0, 12.5f, 69.5f}, {3, 1.2f, 1.6f}, P(M_Dark, 2));
    for (float side : {-1.0f, 1.0f}) {
        head.Ball({side * 2.8f, 12.4f, 73.5f}, 1.2f, Glow(M_Eye, 2, 0.8f));
        head.Limb({side * 3.2f, 12.5f, 68}, {side * 3.8f, 13.5f, 73}, 1.0f, P(M_Bone, 2));
        head.Limb({side * 6, 4, 77}, {side * 10, 5, 81}, 1.8f, P(M_Bone, 2));
    }
}

}  // namespace tools::art
