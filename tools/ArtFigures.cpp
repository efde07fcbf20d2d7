// Figures of the synthetic art: heroes with sword, bow or staff, the beast (and the spitter made
// from it) and a tower, posed per action, direction and frame, each drawn as layered body,
// weapon and head parts. The other monsters are in ArtMonsters.cpp and ArtBeasts.cpp.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/ArtGen.h"
#include "tools/ArtFigureDraw.h"

namespace tools {

using namespace art;

namespace {

constexpr int kActions[] = {0, 1, 2, 3, 4, 8, 9, 10, 18};

int FrameCountOf(int nAction)
{
    switch (nAction) {
    case 0: return 4;
    case 1: return 4;
    case 2: return 3;
    case 3: return 6;
    case 4: return 8;
    case 8: return 6;
    case 9: return 6;
    case 10: return 6;
    case 18: return 6;
    default: return 0;
    }
}

enum class Gear { Sword, Bow, Staff };
struct HeroKit {
    Gear weapon = Gear::Sword;
    bool bHood = false;
    uint8_t nStaffGlow = M_Fire;
};
HeroKit KitOf(FigureKind kind)
{
    switch (kind) {
    case FigureKind::Archer: return {Gear::Bow, true, M_Fire};
    case FigureKind::Mage: return {Gear::Staff, true, M_Fire};
    case FigureKind::Priest: return {Gear::Staff, false, M_Heal};
    default: return {};
    }
}

// The frame the hit lands on in the attacks (the look types' hit frame 4, counted from 1).
constexpr int kHitFrame = 3;

struct HeroPose {
    float bob = 0, lean = 0, fall = 0, slide = 0, head = 0;
    float leg[2] = {0, 0}, knee[2] = {0.15f, 0.15f};
    float arm[2] = {0.6f, 0.15f}, out[2] = {0.18f, 0.15f}, elbow[2] = {0.5f, 0.3f};
    float blade = 0.9f;
    float arcFrom = 0, arcTo = 0;  // the swept sword arc of a slash, when they differ
    float staff = 2.9f;            // the staff's pitch, upright at rest
    float draw = 0;                // how far the bowstring is drawn, 0..1
    float charge = 0;              // the staff head's glow while casting
};

HeroPose HeroPoseOf(int nAction, int f)
{
    HeroPose p;
    switch (nAction) {
    case 9: {  // cast: the staff raised high and thrust forward as the spell leaves it
        const float arm[6] = {0.8f, 1.6f, 2.4f, 0.9f, 0.8f, 0.7f}, off[6] = {0.3f, 1.0f, 1.9f, 1.4f, 0.9f, 0.4f};
        const float staff[6] = {2.9f, 2.9f, 3.0f, 2.8f, 2.7f, 2.85f}, lean[6] = {0, -0.08f, -0.12f, 0.12f, 0.16f, 0.05f};
        const float charge[6] = {0.1f, 0.4f, 0.8f, 1.0f, 0.5f, 0.2f};
        p.arm[0] = arm[f];
        p.elbow[0] = 0.15f;
        p.arm[1] = off[f];
        p.out[1] = 0.35f;
        p.staff = staff[f];
        p.lean = lean[f];
        p.charge = charge[f];
        break;
    }
    case 10: {  // shoot: the bow arm out front, the string drawn back to the cheek, then loosed
        const float bow[6] = {0.7f, 1.3f, 1.55f, 1.55f, 1.5f, 1.0f}, pull[6] = {0.8f, 1.4f, 1.5f, 1.5f, 1.3f, 0.9f};
        const float bend[6] = {0.6f, 1.2f, 1.9f, 0.5f, 0.3f, 0.5f}, draw[6] = {0, 0.4f, 1.0f, 0, 0, 0};
        p.arm[1] = bow[f];
        p.elbow[1] = 0.05f;
        p.out[1] = 0.05f;
        p.arm[0] = pull[f];
        p.elbow[0] = bend[f];
        p.out[0] = 0.3f;
        p.draw = draw[f];
        p.lean = -0.05f;
        break;
    }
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

// The ready stance: feet apart, knees eased, the weapon up in front and the chest rising and
// falling. It is the heroes' idle on the map and the figure carried under the cursor, so it must
// read from above and hanging alike: nothing reaches below the feet or far behind the back.
HeroPose ReadyPoseOf(Gear weapon, int f)
{
    HeroPose p;
    const float breath = std::sin(f * kPi / 2);
    p.bob = -0.8f + 0.8f * breath;
    p.leg[0] = 0.16f, p.leg[1] = -0.14f;
    p.knee[0] = p.knee[1] = 0.32f - 0.04f * breath;
    p.lean = 0.06f;
    switch (weapon) {
    case Gear::Sword:  // the blade raised before him, point up and forward, the free hand on guard
        p.arm[0] = 1.1f + 0.04f * breath, p.elbow[0] = 0.9f, p.out[0] = 0.1f;
        p.blade = 0.65f;
        p.arm[1] = 0.4f + 0.05f * breath, p.elbow[1] = 0.9f, p.out[1] = 0.25f;
        break;
    case Gear::Bow:  // the bow out low in front, the string hand by it, an arrow not yet nocked
        p.arm[1] = 0.85f + 0.04f * breath, p.elbow[1] = 0.1f, p.out[1] = 0.12f;
        p.arm[0] = 0.7f, p.elbow[0] = 0.8f, p.out[0] = 0.2f;
        break;
    case Gear::Staff:  // the staff tipped forward before him, the stone glowing with each breath
        p.arm[0] = 0.85f + 0.04f * breath, p.elbow[0] = 0.5f, p.out[0] = 0.12f;
        p.staff = 2.75f;
        p.arm[1] = 0.35f, p.elbow[1] = 0.8f, p.out[1] = 0.2f;
        p.charge = 0.2f + 0.15f * breath;
        break;
    }
    return p;
}

// Draws the hero and gives where his weapon delivers (world coordinates): the bow's upper tip,
// the staff's head, the sword's point.
V3 DrawHero(Scene& s, const HeroKit& kit, int nDir, int nAction, int f)
{
    // A bow or a staff is not swung: their attack poses are the shot and the cast.
    if (nAction == 8 && kit.weapon != Gear::Sword) nAction = kit.weapon == Gear::Bow ? 10 : 9;
    if (nAction == 9 && kit.weapon == Gear::Bow) nAction = 10;
    HeroPose q = nAction == static_cast<int>(ArtAction::Ready) ? ReadyPoseOf(kit.weapon, f) : HeroPoseOf(nAction, f);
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
    V3 tip{};
    Paint metal = P(M_Metal, 1), wood = P(M_Wood, 1);
    if (kit.weapon == Gear::Sword) {
        // The sword, in the right hand.
        Paint gold = P(M_Gold, 1);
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
        tip = body.At(hand[0] + bladeDir * 25);
    } else if (kit.weapon == Gear::Bow) {
        // The bow in the left hand, bent towards where the arm points; steel at its tips and grip.
        V3 armDir = Norm(hand[1] - (V3{-10, 0, 50} + LimbDir(q.arm[1], q.out[1], -1) * 11));
        V3 up = V3{0, 0, 1} - armDir * armDir.z;
        up = Dot(up, up) < 0.01f ? V3{0, -1, 0} : Norm(up);
        V3 last = hand[1] - up * 17 + armDir * 0.0f;
        for (int k = -5; k <= 6; ++k) {
            float t = k / 6.0f;
            V3 pt = hand[1] + up * (t * 17) + armDir * (5 * (1 - t * t));
            pen.Limb(last, pt, 1.1f + 0.4f * (1 - std::fabs(t)), wood);
            last = pt;
        }
        V3 top = hand[1] + up * 17, bottom = hand[1] - up * 17;
        pen.Ball(top, 1.3f, metal);
        pen.Ball(bottom, 1.3f, metal);
        pen.Limb(hand[1] - up * 2.5f, hand[1] + up * 2.5f, 1.7f, P(M_Leather, 1));
        V3 nock = q.draw > 0 ? hand[1] - armDir * (6 + 12 * q.draw) : hand[1] - armDir * 1.0f;
        if (q.draw > 0) nock = hand[0];
        pen.Limb(top, nock, 0.45f, P(M_Bone, 1));
        pen.Limb(nock, bottom, 0.45f, P(M_Bone, 1));
        if (q.draw > 0) {  // the arrow on the string
            pen.Limb(nock, hand[1] + armDir * 8, 0.6f, wood);
            pen.Ball(hand[1] + armDir * 9, 1.2f, metal);
        }
        tip = body.At(top);
    } else {
        // The staff in the right hand, its head crowned with steel around a glowing stone.
        V3 dir = LimbDir(q.staff, 0.05f, 1);
        pen.Limb(hand[0] - dir * 15, hand[0] + dir * 17, 1.3f, wood);
        pen.Ball(hand[0] - dir * 15.5f, 1.2f, metal);
        V3 head = hand[0] + dir * 19.5f;
        for (float a : {0.0f, 2.1f, 4.2f}) {
            V3 side{std::cos(a) * 2.6f, std::sin(a) * 2.6f, 0};
            pen.Limb(hand[0] + dir * 16.5f, head + side + dir * 1.5f, 0.7f, metal);
        }
        pen.Ball(head, 2.3f + q.charge * 1.2f, Glow(kit.nStaffGlow, 1, 0.55f + q.charge * 0.4f));
        tip = body.At(head);
    }
    // Head with a steel cap; the face and nose show which way it looks.
    Pen head{s, body.Turned({1, 0, 0}, q.head, {0, 0, 55})};
    head.Ball({0, 0.6f, 61}, {6.0f, 6.4f, 6.8f}, P(M_Skin, 2));
    head.Ball({0, -1.2f, 62}, {6.5f, 5.9f, 6.2f}, P(M_Hair, 2));
    if (kit.bHood) {  // a hood in the tunic's cloth, so a class tint colours both alike
        head.Ball({0, -1.6f, 63}, {7.4f, 7.0f, 6.9f}, P(M_Tunic, 2));
        head.Limb({0, -5, 65}, {0, -9.5f, 59}, 2.4f, P(M_Tunic, 2, -0.05f));
    } else {
        head.Ball({0, -0.6f, 64.8f}, {7.0f, 7.0f, 4.6f}, P(M_Metal, 2));
    }
    head.Ball({0, 7.0f, 60}, 1.3f, P(M_Skin, 2));
    for (float side : {-1.0f, 1.0f}) head.Ball({side * 2.4f, 6.0f, 61.6f}, 1.0f, P(M_Dark, 2, -0.2f));
    return tip;
}

struct BeastPose {
    float shift = 0, headDown = 0, rear = 0, roll = 0, bob = 0;
    float foot[4] = {0, 0, 0, 0}, lift[4] = {0, 0, 0, 0};  // front left, front right, back left, back right
    float gob = 0;  // the spit: 1 gathering in the mouth, 2 leaving it, 3 on its way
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
    case 9: {  // the spit: the head drawn back and up, then thrust out as the gob leaves
        const float head[6] = {-0.2f, -0.4f, -0.5f, 0.3f, 0.35f, 0.1f}, rear[6] = {0.08f, 0.16f, 0.2f, -0.04f, -0.04f, 0};
        const float shift[6] = {-1, -3, -4, 3, 4, 1}, gob[6] = {0, 1, 1, 2, 3, 0};
        p.headDown = head[f];
        p.rear = rear[f];
        p.shift = shift[f];
        p.gob = gob[f];
        break;
    }
    case 18: {  // the idle variant: a toss of the horns and a paw at the ground
        const float head[6] = {-0.15f, -0.35f, 0.1f, 0.35f, 0.15f, 0}, paw[6] = {0, 5, -3, 5, -2, 0};
        const float lift[6] = {0, 3.5f, 1, 3.5f, 1, 0};
        p.headDown = head[f];
        p.foot[1] = paw[f];
        p.lift[1] = lift[f];
        p.bob = 0.5f * std::sin(f * kPi / 3);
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

// Draws the beast, the spitter with its throat sac and shorter horns, and gives where its mouth
// is (world coordinates).
V3 DrawBeast(Scene& s, bool bSpitter, int nDir, int nAction, int f)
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
        head.Limb(h1, h2, bSpitter ? 1.6f : 2.0f, bone);
        if (!bSpitter) head.Limb(h2, h3, 1.3f, bone);
    }
    const V3 mouth{0, 31, 17.5f};
    if (bSpitter) {
        // The sac under its jaw swells as the spit gathers.
        float swell = q.gob == 1 ? 1.3f : 1.0f;
        head.Ball({0, 22, 12.5f}, V3{6.5f, 7, 5.5f} * swell, P(M_Hide, 2, 0.25f));
        if (q.gob == 1) head.Ball(mouth + V3{0, -0.5f, 0}, 2.4f, Glow(M_Heal, 2, 0.6f));
        if (q.gob >= 2) {
            float out = q.gob == 2 ? 7.0f : 16.0f;
            head.Ball(mouth + V3{0, out, 1.5f}, q.gob == 2 ? 4.5f : 3.6f, Glow(M_Heal, 2, 0.75f));
            head.Ball(mouth + V3{1.8f, out - 5.5f, 0.5f}, 1.6f, Glow(M_Heal, 2, 0.6f));
            head.Ball(mouth + V3{-1.5f, out - 9, 1.0f}, 1.2f, Glow(M_Heal, 2, 0.5f));
        }
    }
    return head.x.At(mouth);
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
// Each canvas holds every pose of its figure, a fall or a raised club included, with a margin.
FigureCanvas CanvasOf(FigureKind kind)
{
    switch (kind) {
    case FigureKind::Monster:
    case FigureKind::Spitter: return {104, 88, 52, 62};
    case FigureKind::Tower: return {108, 124, 54, 106};
    case FigureKind::Flyer: return {96, 88, 48, 70};
    case FigureKind::Slime: return {72, 64, 36, 48};
    case FigureKind::SmallSlime: return {56, 50, 28, 36};
    case FigureKind::Brute: return {172, 164, 86, 124};
    case FigureKind::Wolf: return {104, 80, 52, 56};
    case FigureKind::Guardian: return {340, 300, 170, 284};
    case FigureKind::Devil: return {236, 216, 118, 160};
    case FigureKind::Imp: return {84, 72, 42, 54};
    case FigureKind::Soldier: return {140, 132, 70, 104};
    case FigureKind::Sword: return {140, 156, 70, 130};
    case FigureKind::Runner: return {52, 44, 26, 31};  // the beast's canvas halved
    default: return {132, 122, 66, 98};  // the heroes, lying at full length when they die
    }
}

constexpr float kSmallSlimeScale = 0.7f;

Scene RenderFigure(FigureKind kind, int nAction, int nDir, int nFrame, V3* pTip = nullptr)
{
    FigureCanvas c = CanvasOf(kind);
    Scene s(c.w, c.h, c.ax, c.ay);
    int n = FigureFrameCount(kind, nAction);
    int f = ((nFrame % n) + n) % n;
    if (IsHeroFigure(kind)) {
        V3 tip = DrawHero(s, KitOf(kind), nDir & 7, nAction, f);
        if (pTip) *pTip = tip;
    } else if (kind == FigureKind::Monster || kind == FigureKind::Spitter) {
        V3 mouth = DrawBeast(s, kind == FigureKind::Spitter, nDir & 7, nAction, f);
        if (pTip) *pTip = mouth;
    } else if (kind == FigureKind::Flyer) {
        DrawFlyer(s, nDir & 7, nAction, f);
    } else if (kind == FigureKind::Slime || kind == FigureKind::SmallSlime) {
        DrawSlime(s, kind == FigureKind::Slime ? 1.0f : kSmallSlimeScale, nDir & 7, nAction, f);
    } else if (kind == FigureKind::Brute) {
        DrawBrute(s, nDir & 7, nAction, f);
    } else if (kind == FigureKind::Wolf) {
        DrawWolf(s, nDir & 7, nAction, f);
    } else if (kind == FigureKind::Guardian) {
        DrawGuardian(s, nDir & 7, f);
    } else if (kind == FigureKind::Devil) {
        DrawDevil(s, nDir & 7, nAction, f);
    } else if (kind == FigureKind::Imp) {
        DrawImp(s, nDir & 7, nAction, f);
    } else if (kind == FigureKind::Soldier) {
        DrawSoldier(s, nDir & 7, nAction, f);
    } else if (kind == FigureKind::Sword) {
        DrawSword(s, nDir & 7, nAction, f);
    } else {
        DrawTower(s, nDir & 7, nAction, f);
    }
    return s;
}

}  // namespace

bool IsHeroFigure(FigureKind kind)
{
    return kind == FigureKind::Hero || kind == FigureKind::Archer || kind == FigureKind::Mage ||
           kind == FigureKind::Priest;
}

int FigureFrameCount(FigureKind kind, int nAction)
{
    if (kind == FigureKind::Runner)
        return nAction == static_cast<int>(ArtAction::Stand) || nAction == static_cast<int>(ArtAction::Walk)
                   ? FrameCountOf(nAction)
                   : 0;
    if (kind == FigureKind::Guardian) return nAction == static_cast<int>(ArtAction::Stand) ? GuardianFrameCount() : 0;
    if ((kind == FigureKind::Tower || kind == FigureKind::Sword) && nAction == static_cast<int>(ArtAction::Walk)) return 0;
    // Casting and shooting are the heroes' own, but for the spitter's spit and the devil's and
    // the soldier's cast.
    if (nAction == static_cast<int>(ArtAction::Cast) && !IsHeroFigure(kind) && kind != FigureKind::Spitter &&
        kind != FigureKind::Devil && kind != FigureKind::Soldier)
        return 0;
    // The ready stance and the shot are the heroes' own.
    if ((nAction == static_cast<int>(ArtAction::Ready) || nAction == static_cast<int>(ArtAction::Shoot)) &&
        !IsHeroFigure(kind))
        return 0;
    // The idle variant is the beasts' and the brute's.
    if (nAction == static_cast<int>(ArtAction::IdleVariant) && kind != FigureKind::Monster &&
        kind != FigureKind::Spitter && kind != FigureKind::Brute)
        return 0;
    return FrameCountOf(nAction);
}

bool FigureAttackPoint(FigureKind kind, int nDir, int* pX, int* pY)
{
    HeroKit kit = KitOf(kind);
    const bool bSpitter = kind == FigureKind::Spitter;
    if (!bSpitter && (!IsHeroFigure(kind) || kit.weapon == Gear::Sword)) return false;
    V3 tip{};
    RenderFigure(kind, kit.weapon == Gear::Bow && !bSpitter ? 10 : 9, nDir, kHitFrame, &tip);
    // The camera's projection, as the scene rasterises: ground depth halves, heights shorten.
    *pX = static_cast<int>(std::lround(tip.x));
    *pY = static_cast<int>(std::lround(tip.y * 0.5f - tip.z * 0.8660254f));
    return true;
}

std::vector<int> FigureActions(FigureKind kind)
{
    std::vector<int> v;
    for (int a : kActions)
        if (FigureFrameCount(kind, a) > 0) v.push_back(a);
    return v;
}

namespace {

// The runner is the beast drawn at full size and halved: each of its pixels takes the first
// covered pixel of its 2 x 2 block in the whole figure, and every piece takes that same pixel,
// so the pieces still cover the figure exactly. The whole figure comes first, then the pieces.
std::vector<ArtFrame> HalvedRunner(int nAction, int nDir, int nFrame)
{
    const Scene s = RenderFigure(FigureKind::Monster, nAction, nDir, nFrame);
    std::vector<ArtFrame> full{s.Finish(-1)};
    for (int p = 0; p < kFigurePartCount; ++p) full.push_back(s.Finish(p));
    const FigureCanvas c = CanvasOf(FigureKind::Runner);
    std::vector<ArtFrame> half(full.size());
    for (ArtFrame& f : half) {
        f.nWidth = c.w, f.nHeight = c.h, f.nAnchorX = c.ax, f.nAnchorY = c.ay;
        f.indices.assign(static_cast<size_t>(c.w) * c.h, kArtTransparent);
    }
    const ArtFrame& whole = full[0];
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            for (int k = 0; k < 4; ++k) {
                const int sx = whole.nAnchorX + 2 * (x - c.ax) + (k & 1), sy = whole.nAnchorY + 2 * (y - c.ay) + (k >> 1);
                if (sx < 0 || sy < 0 || sx >= whole.nWidth || sy >= whole.nHeight) continue;
                const size_t at = static_cast<size_t>(sy) * whole.nWidth + sx;
                if (whole.indices[at] == kArtTransparent) continue;
                for (size_t i = 0; i < full.size(); ++i) half[i].indices[static_cast<size_t>(y) * c.w + x] = full[i].indices[at];
                break;
            }
    return half;
}

}  // namespace

ArtFrame MakeFigureFrame(FigureKind kind, int nAction, int nDir, int nFrame)
{
    if (FigureFrameCount(kind, nAction) == 0) return {};
    if (kind == FigureKind::Runner) return HalvedRunner(nAction, nDir, nFrame)[0];
    return RenderFigure(kind, nAction, nDir, nFrame).Finish(-1);
}

ArtFrame MakeFigurePartFrame(FigureKind kind, int nPart, int nAction, int nDir, int nFrame)
{
    if (FigureFrameCount(kind, nAction) == 0 || nPart < 0 || nPart >= kFigurePartCount) return {};
    if (kind == FigureKind::Runner) return HalvedRunner(nAction, nDir, nFrame)[static_cast<size_t>(nPart) + 1];
    return RenderFigure(kind, nAction, nDir, nFrame).Finish(nPart);
}

std::vector<ArtFrame> MakeFigurePartFrames(FigureKind kind, int nAction, int nDir, int nFrame)
{
    if (FigureFrameCount(kind, nAction) == 0) return std::vector<ArtFrame>(kFigurePartCount);
    if (kind == FigureKind::Runner) {
        std::vector<ArtFrame> half = HalvedRunner(nAction, nDir, nFrame);
        half.erase(half.begin());
        return half;
    }
    Scene s = RenderFigure(kind, nAction, nDir, nFrame);
    std::vector<ArtFrame> parts;
    for (int p = 0; p < kFigurePartCount; ++p) parts.push_back(s.Finish(p));
    return parts;
}

}  // namespace tools
