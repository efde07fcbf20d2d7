// The pack wolf, lean and quick on four legs, and the winged guardian beast that the cut-scene
// brings down from the sky: a maned, ivory lion on great feathered wings, drawn large.
#include <algorithm>
#include <cmath>

#include "tools/ArtFigureDraw.h"

namespace tools::art {

namespace {

V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A flat ellipsoid lying in the plane of u and v (model directions of the pen's frame).
void Sheet(const Pen& pen, V3 c, V3 u, V3 v, V3 r, const Paint& p)
{
    u = Norm(u);
    v = Norm(v - u * Dot(v, u));
    pen.s.Ellipsoid(pen.x.At(c), pen.x.Dir(u), pen.x.Dir(v), pen.x.Dir(Cross(u, v)), r, p);
}

struct WolfPose {
    float shift = 0, headDown = 0, rear = 0, roll = 0, bob = 0, jaw = 0.1f, tail = 0;
    float foot[4] = {0, 0, 0, 0}, lift[4] = {0, 0, 0, 0};  // front left, front right, back left, back right
    bool bDead = false;
};

WolfPose WolfPoseOf(int nAction, int f)
{
    WolfPose p;
    switch (nAction) {
    case 0:  // panting, the tail swinging
        p.bob = 0.5f * std::sin(f * kPi / 2);
        p.jaw = 0.25f + 0.15f * std::sin(f * kPi / 2);
        p.tail = 0.35f * std::sin(f * kPi / 2);
        break;
    case 4: {  // a trot: the diagonal pairs move together
        float ph = f * kPi / 4;
        for (int i = 0; i < 4; ++i) {
            float ph2 = ph + ((i == 0 || i == 3) ? 0 : kPi);
            p.foot[i] = 6 * std::sin(ph2);
            p.lift[i] = 3.5f * std::max(0.0f, std::cos(ph2));
        }
        p.bob = 0.9f * std::fabs(std::sin(ph));
        p.tail = 0.2f * std::sin(ph);
        p.headDown = 0.08f;
        break;
    }
    case 8: {  // crouches, springs and snaps its jaws shut on the foe
        const float shift[6] = {-2, -4, 5, 9, 5, 1}, head[6] = {0.05f, -0.15f, 0.25f, 0.35f, 0.2f, 0.05f};
        const float jaw[6] = {0.2f, 0.7f, 1.0f, 0.15f, 0.3f, 0.2f}, rear[6] = {0.05f, 0.12f, -0.12f, -0.18f, -0.06f, 0};
        p.shift = shift[f];
        p.headDown = head[f];
        p.jaw = jaw[f];
        p.rear = rear[f];
        p.foot[0] = p.foot[1] = shift[f] * 0.7f;
        p.lift[0] = p.lift[1] = f == 2 || f == 3 ? 3.0f : 0.0f;
        break;
    }
    case 2: {
        const float k[3] = {0.6f, 1.0f, 0.4f};
        p.rear = 0.28f * k[f];
        p.shift = -3.5f * k[f];
        p.headDown = -0.4f * k[f];
        p.jaw = 0.2f + 0.5f * k[f];
        p.tail = -0.4f * k[f];
        break;
    }
    case 3: {  // rolls onto its side and lies still
        const float roll[6] = {0.2f, 0.5f, 0.9f, 1.3f, 1.5f, 1.57f};
        p.roll = roll[f];
        p.headDown = -0.12f * f;
        p.jaw = 0.3f;
        p.bDead = f >= 4;
        for (int i = 0; i < 4; ++i) p.foot[i] = (i < 2 ? 2.5f : -2.5f) * f / 5;
        break;
    }
    default: break;
    }
    return p;
}

}  // namespace

void DrawWolf(Scene& s, int nDir, int nAction, int f)
{
    WolfPose q = WolfPoseOf(nAction, f);
    Xform root = FacingDir(nDir).Moved({-12 * std::sin(q.roll), q.shift, 0}).Turned({0, 1, 0}, q.roll, {9, 0, 0});
    Xform body = root.Moved({0, 0, q.bob}).Turned({1, 0, 0}, q.rear, {0, -9, 18});
    Pen pen{s, body}, legs{s, root};
    const Paint hide = P(M_Hide), dark = P(M_Hide, 0, -0.14f), pale = P(M_Hide, 0, 0.18f), claw = P(M_Bone, 1);
    const V3 hips[4] = {{-4.5f, 10, 18}, {4.5f, 10, 18}, {-4.5f, -10, 18}, {4.5f, -10, 18}};
    for (int i = 0; i < 4; ++i) {
        V3 foot{hips[i].x * 1.1f, hips[i].y + q.foot[i], 2.0f + q.lift[i]};
        // The hind legs bend back at the hock, the forelegs stay nearly straight.
        V3 knee = (hips[i] + foot) * 0.5f + V3{0, i < 2 ? 0.5f : -3.0f, 0};
        V3 hip = body.At(hips[i]) - root.o;  // the hips ride with the body; feet stay planted
        hip = {Dot(hip, root.ax), Dot(hip, root.ay), Dot(hip, root.az)};
        legs.Limb(hip, knee, i < 2 ? 2.6f : 3.2f, dark);
        legs.Limb(knee, foot, 1.9f, dark);
        legs.Ball(foot + V3{0, 1.2f, -0.4f}, {2.0f, 2.6f, 1.4f}, dark);
        for (float c : {-1.0f, 0.0f, 1.0f}) legs.Ball(foot + V3{c, 3.6f, -0.8f}, 0.7f, claw);
    }
    pen.Ball({0, 1, 21}, {6.5f, 14, 6.8f}, hide);
    pen.Ball({0, 9, 22.5f}, {7.5f, 7, 8}, hide);      // the deep chest
    pen.Ball({0, -9, 21}, {6.2f, 6.5f, 6.5f}, hide);  // the haunches
    pen.Ball({0, 3, 17}, {4.5f, 10, 3.5f}, pale);     // the belly
    pen.Ball({0, 13, 25.5f}, {7, 5.5f, 7.5f}, P(M_Hide, 0, 0.06f));  // the ruff
    for (int i = 0; i < 4; ++i) {  // hackles along the back
        V3 b{0, 9 - i * 5.0f, 28.5f - i * 1.2f};
        pen.Limb(b, b + V3{0, -2.5f, 2.0f}, 1.4f - i * 0.15f, dark);
    }
    // A bushy tail, carried low and swinging.
    V3 t0{0, -15, 22}, t1{q.tail * 6, -22, 19}, t2{q.tail * 11, -28, 14};
    pen.Limb(t0, t1, 2.4f, hide);
    pen.Limb(t1, t2, 2.9f, hide);
    pen.Ball(t2 + V3{q.tail * 1.5f, -1.5f, -1.5f}, 2.6f, pale);
    // The head: a long muzzle, tall pointed ears and the jaw it snaps with.
    Pen head{s, body.Turned({1, 0, 0}, -q.headDown, {0, 14, 26})};
    const Paint face = P(M_Hide, 2, 0.05f);
    head.Ball({0, 19, 28}, {5.2f, 5.8f, 4.8f}, face);
    head.Limb({0, 22, 27.2f}, {0, 28.5f, 25.8f}, 2.5f, face);
    head.Ball({0, 30.2f, 26.2f}, 1.3f, P(M_Dark, 2, 0.1f));
    const float a = 0.25f + 0.6f * q.jaw;  // how far the jaw hangs open
    V3 hinge{0, 21, 25}, tip = hinge + V3{0, std::cos(a), -std::sin(a)} * 8;
    head.Limb(hinge, tip, 1.5f, P(M_Hide, 2, -0.06f));
    for (float side : {-1.0f, 1.0f}) {
        head.Ball({side * 2.4f, 24.5f, 29}, 1.1f, q.bDead ? P(M_Dark, 2) : Glow(M_Eye, 2, 0.75f));
        head.Limb({side * 2.8f, 17.5f, 31.5f}, {side * 3.3f, 16.8f, 35}, 1.5f, P(M_Hide, 2, -0.04f));
        head.Limb({side * 3.3f, 16.8f, 35}, {side * 3.6f, 16.4f, 37.5f}, 0.8f, P(M_Hide, 2, -0.04f));
        // The fangs, upper and lower, are the weapon.
        head.Limb({side * 1.2f, 28, 24.6f}, {side * 1.2f, 28.2f, 23.2f}, 0.5f, P(M_Bone, 1));
        head.Limb(tip + V3{side * 1.0f, -1.5f, 0.8f}, tip + V3{side * 1.0f, -1.4f, 2.0f}, 0.45f, P(M_Bone, 1));
    }
}

namespace {

struct GuardianPose {
    float flap = 0, lift = 0, pitch = 0, tail = 0, head = 0;
};

// The wings beat once over the frames: raised high at frame 0, swept down at half way; the
// body rises on the down stroke.
GuardianPose GuardianPoseOf(int f, int n)
{
    GuardianPose p;
    float ph = f * 2 * kPi / n;
    p.flap = 0.35f + 0.85f * std::cos(ph);
    p.lift = -3.5f * std::cos(ph);
    p.pitch = -0.08f + 0.05f * std::sin(ph);
    p.tail = 0.3f * std::sin(ph);
    p.head = 0.06f * std::sin(ph);
    return p;
}

// Scales the figure's model units up to its large canvas.
struct BigPen {
    Pen pen;
    float k;
    void Ball(V3 c, V3 r, const Paint& p) const { pen.Ball(c * k, r * k, p); }
    void Ball(V3 c, float r, const Paint& p) const { pen.Ball(c * k, r * k, p); }
    void Limb(V3 a, V3 b, float r, const Paint& p) const { pen.Limb(a * k, b * k, r * k, p); }
    void Sheet(V3 c, V3 u, V3 v, V3 r, const Paint& p) const { art::Sheet(pen, c * k, u, v, r * k, p); }
};

constexpr float kGuardianScale = 2.7f;

}  // namespace

int GuardianFrameCount() { return 4; }

void DrawGuardian(Scene& s, int nDir, int f)
{
    GuardianPose q = GuardianPoseOf(f, GuardianFrameCount());
    const float k = kGuardianScale;
    // It hovers with its paws well off the ground; the whole figure is some 220 pixels tall.
    Xform body = FacingDir(nDir).Moved({0, 0, (34 + q.lift) * k}).Turned({1, 0, 0}, -q.pitch, {0, 0, 0});
    BigPen pen{{s, body}, k};
    const Paint fur = P(M_Plaster), shade = P(M_Plaster, 0, -0.12f), mane = P(M_Gold, 0, 0.05f);
    const Paint claw = P(M_Gold, 0, 0.15f);
    pen.Ball({0, 0, 0}, {8.5f, 15, 8.5f}, fur);
    pen.Ball({0, 8, 1.5f}, {9.5f, 8.5f, 9.5f}, fur);
    pen.Ball({0, -10, -0.5f}, {8, 7.5f, 8}, fur);
    pen.Ball({0, 1, -4.5f}, {6, 11, 4}, P(M_Plaster, 0, 0.12f));
    // The legs tucked under as it flies: forepaws reaching forward, hind legs trailing.
    for (float side : {-1.0f, 1.0f}) {
        V3 fh{side * 5.5f, 9, -3}, fk{side * 6, 13.5f, -11}, fp{side * 6, 18.5f, -13};
        pen.Limb(fh, fk, 3.0f, shade);
        pen.Limb(fk, fp, 2.4f, shade);
        pen.Ball(fp, {2.6f, 3.2f, 2.0f}, shade);
        V3 bh{side * 5.5f, -11, -3}, bk{side * 6, -17, -9}, bp{side * 6, -23.5f, -11};
        pen.Limb(bh, bk, 3.4f, shade);
        pen.Limb(bk, bp, 2.4f, shade);
        pen.Ball(bp, {2.4f, 3.0f, 2.0f}, shade);
        for (float c : {-1.1f, 0.0f, 1.1f}) {
            pen.Ball(fp + V3{c, 2.8f, -1.0f}, 0.75f, claw);
            pen.Ball(bp + V3{c, -2.6f, -1.0f}, 0.75f, claw);
        }
    }
    // A long tail ending in a golden tuft.
    V3 t0{0, -16, 1}, t1{q.tail * 4, -25, -3}, t2{q.tail * 8, -32, 1}, t3{q.tail * 10, -36, 6};
    pen.Limb(t0, t1, 1.6f, fur);
    pen.Limb(t1, t2, 1.4f, fur);
    pen.Limb(t2, t3, 1.2f, fur);
    pen.Ball(t3 + V3{0, -1, 1.5f}, {2.2f, 2.2f, 3}, mane);
    // The wings, from the shoulders: a golden arm along the leading edge, two broad white vanes
    // behind it and the long flight feathers fanning from their trailing edge; golden coverts
    // stand a little proud of the vanes on both faces.
    const V3 back{0, -1, 0};
    for (float side : {-1.0f, 1.0f}) {
        const float a = q.flap;
        V3 sh{side * 7, 6, 6}, out{side * std::cos(a), -0.08f, std::sin(a)};
        V3 wrist = sh + out * 22 + V3{0, 1.5f, 0}, tip = wrist + out * 19 + V3{0, -4, 0};
        const Paint arm = P(M_Gold, 1, -0.05f), vane = P(M_Bone, 1, 0.02f);
        pen.Limb(sh, wrist, 1.5f, arm);
        pen.Limb(wrist, tip, 1.1f, arm);
        pen.Sheet(sh + out * 10 + back * 6.5f, out, back, {11, 7.5f, 0.6f}, vane);
        pen.Sheet(wrist + out * 7 + back * 6.0f, tip - wrist, back, {10, 7, 0.55f}, vane);
        for (int j = 0; j < 8; ++j) {
            float t = j / 7.0f;
            V3 root = sh + (tip - sh) * (0.25f + 0.72f * t) + back * (12 - 3 * t);
            V3 dir = Norm(back * (1.0f - 0.55f * t) + out * (0.1f + 0.8f * t));
            float len = 8 + 9 * t;
            pen.Sheet(root + dir * (len * 0.5f), dir, out, {len * 0.5f, 2.6f, 0.45f}, P(M_Bone, 1, -0.04f * (j % 2)));
        }
        pen.Sheet(sh + out * 11 + back * 2.2f, out, back, {12, 3.2f, 0.9f}, P(M_Gold, 1, 0.1f));
    }
    // The head on a maned neck: a broad muzzle, swept-back horns and eyes that shine.
    Pen headPen{s, body.Turned({1, 0, 0}, q.head, {0, 12 * k, 8 * k})};
    BigPen head{headPen, k};
    for (int i = 0; i < 7; ++i) {
        float ang = i * 2 * kPi / 7;
        pen.Ball({std::cos(ang) * 6.5f, 11.5f + std::sin(ang) * 1.5f, 8 + std::sin(ang) * 5.5f}, 4.2f, mane);
    }
    pen.Ball({0, 12, 8}, {7.5f, 5, 7.5f}, mane);
    const Paint face = P(M_Plaster, 2, 0.06f);
    head.Ball({0, 17, 11}, {5.4f, 5.6f, 5.2f}, face);
    head.Ball({0, 21.5f, 9.2f}, {3.8f, 3.8f, 3.0f}, face);
    head.Ball({0, 24.6f, 9.8f}, {1.4f, 0.9f, 1.1f}, P(M_Dark, 2, 0.1f));
    for (float side : {-1.0f, 1.0f}) {
        head.Ball({side * 2.4f, 20.5f, 12.6f}, 1.0f, Glow(M_Spark, 2, 0.9f));
        head.Limb({side * 3.2f, 15.5f, 15}, {side * 4.5f, 11, 19}, 1.1f, P(M_Gold, 2, 0.1f));
        head.Limb({side * 4.5f, 11, 19}, {side * 4.8f, 6.5f, 20.5f}, 0.7f, P(M_Gold, 2, 0.1f));
    }
}

}  // namespace tools::art
