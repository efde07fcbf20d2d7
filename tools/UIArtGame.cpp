// The game windows' pictures: the heads' frames and shadow, the equipped tick, the wave marker,
// the skill slot, the main bar's skin, the blinking mouse, the sword slots, the pointing hands,
// the energy orb and the soul. Shapes are cut by signed distances (negative inside), so their
// edges come out smooth in a TGA's alpha and clean against a BMP's colour key.
#include "tools/UIArtPaint.h"

namespace tools::uiart {

namespace {

constexpr double kPi = 3.14159265358979323846;

// How much of a pixel a shape covers, from the pixel centre's distance to its edge.
double Cover(double d)
{
    return std::clamp(0.5 - d, 0.0, 1.0);
}

// Distance to a segment's capsule of radius r.
double CapsuleDistance(double px, double py, double x0, double y0, double x1, double y1, double r)
{
    return SegmentDistance(px, py, x0, y0, x1, y1) - r;
}

// Puts a colour over what is there, by its alpha times cover.
void Over(SRgba& dst, SRgba src, double dCover)
{
    const double a = src.a / 255.0 * std::clamp(dCover, 0.0, 1.0);
    const double da = dst.a / 255.0;
    const double oa = a + da * (1 - a);
    if (oa <= 0) {
        dst = {};
        return;
    }
    dst.r = (src.r * a + dst.r * da * (1 - a)) / oa;
    dst.g = (src.g * a + dst.g * da * (1 - a)) / oa;
    dst.b = (src.b * a + dst.b * da * (1 - a)) / oa;
    dst.a = oa * 255;
}

// A raised (or sunken) bevelled plate inside a rounded rectangle: a dark outline, a lit and a
// shaded edge by the side it faces, then the face, shaded top to bottom with a little grain.
void Plate(SPicture& pic, double x0, double y0, double x1, double y1, double r, const SRgba& face, const SRgba& light,
           const SRgba& shadow, bool bSunken)
{
    for (int y = std::max(0, static_cast<int>(y0) - 1); y < std::min(pic.h, static_cast<int>(y1) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(x0) - 1); x < std::min(pic.w, static_cast<int>(x1) + 1); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = RoundedDistance(px, py, x0, y0, x1, y1, r);
            if (d >= 0.5)
                continue;
            const double dIn = -d;
            // The nearer side decides, so each edge is lit or shaded all along.
            const bool bTopLeft = std::min(px - x0, py - y0) < std::min(x1 - px, y1 - py);
            const bool bLit = bTopLeft != bSunken;
            SRgba out;
            if (dIn < 1.0)
                out = Shade(shadow, -25);
            else if (dIn < 2.0)
                out = bLit ? light : shadow;
            else if (dIn < 3.0)
                out = Mix(face, bLit ? light : shadow, 0.5);
            else
                out = Shade(face, 18 * (0.5 - (py - y0) / (y1 - y0)) + (Noise(x, y) - 0.5) * 8);
            out.a = 255;
            Over(pic.At(x, y), out, Cover(d));
        }
}

}  // namespace

SPicture PaintVeil(int w, int h, const std::vector<uint32_t>& c)
{
    SPicture pic(w, h);
    for (SRgba& p : pic.px)
        p = FromColour(c[0]);
    return pic;
}

// A head button's frame: a bronze plate with a portrait's sunken socket, centred across and as
// far from the top; a taller frame has a plate for the cost under it. A bar head's frame keeps
// the socket where the head draws its portrait, 7 px in from the corner, with the cost's plate
// centred under it, and a raised strip down its right side, which a hand pointing at the head
// may cover without hiding the portrait or the cost.
SPicture PaintHeadFrame(int w, int h, const std::vector<uint32_t>& c, bool bBar)
{
    const SRgba frame = FromColour(c[0]), light = FromColour(c[1]), shadow = FromColour(c[2]);
    const SRgba socket = FromColour(c[3]), plate = FromColour(c[4]);
    SPicture pic(w, h);
    Plate(pic, 0, 0, w, h, 7, frame, light, shadow, false);
    const double i = bBar ? kBarHeadInset : (w - kPortraitSide) / 2.0;
    const double s0 = i - 1, s1 = i + kPortraitSide + 1;
    Plate(pic, s0, s0, s1, s1, 2, socket, light, shadow, true);
    if (h - s1 > 12)
        Plate(pic, s0 + 3, s1 + 2, bBar ? s1 - 3 : w - s0 - 3, h - 4, 4, plate, light, shadow, true);
    const double dStrip0 = s1 + 3, dStrip1 = w - i + 1;
    if (bBar)
        Plate(pic, dStrip0, s0 + 2, dStrip1, h - i - 1, 3, frame, light, shadow, false);
    const auto rivet = [&](double rx, double ry) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double d = std::hypot(x + 0.5 - rx, y + 0.5 - ry) - 1.6;
                if (d < 0.5)
                    Over(pic.At(x, y), Shade(light, 20 * (ry - y)), Cover(d));
            }
    };
    // Rivets in the corners beside the socket, and a bar head's strip has its own.
    for (double rx : {i / 2, w - i / 2})
        for (double ry : {i / 2, h - i / 2})
            if (ry <= s1 || h - s1 > 12)
                rivet(rx, ry);
    if (bBar)
        for (double ry : {s0 + 9, h - i - 9})
            rivet((dStrip0 + dStrip1) / 2, ry);
    return pic;
}

// The equipped mark: a thick tick, lit from above, in a dark rim with a soft shadow.
SPicture PaintTick(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba fill = FromColour(c[0]), rim = FromColour(c[1]);
    const double s = std::min(w, h);
    const double ax = 0.16 * s, ay = 0.52 * s, bx = 0.40 * s, by = 0.76 * s, cx = 0.86 * s, cy = 0.2 * s;
    const double t = 0.08 * s;
    auto distance = [&](double px, double py) {
        return std::min(CapsuleDistance(px, py, ax, ay, bx, by, t), CapsuleDistance(px, py, bx, by, cx, cy, t));
    };
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            SRgba& out = pic.At(x, y);
            SRgba dark = rim;
            dark.a = 110;
            Over(out, dark, Cover(distance(px - 2, py - 3) - 2));
            const double d = distance(px, py);
            Over(out, rim, Cover(d - 2));
            Over(out, Shade(fill, 50 * (0.5 - py / h) + (d > -t * 0.4 ? -18 : 0)), Cover(d));
        }
    return pic;
}

// A wave's marker on the level track: a pointed crest with a stone in it.
SPicture PaintMarker(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba fill = FromColour(c[0]), light = FromColour(c[1]), rim = FromColour(c[2]);
    auto inside = [=](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        const double u = (x + 0.5) / w - 0.5, v = (y + 0.5) / h;
        const double dHalf = v < 0.55 ? 0.42 : 0.42 * (1 - (v - 0.55) / 0.42);
        if (v < 0.06 || v > 0.97 || std::fabs(u) > dHalf)
            return false;
        // Rounded shoulders.
        return !(v < 0.2 && std::fabs(u) > 0.42 - (0.2 - v) * 1.2 + 0.17);
    };
    SPicture pic = PaintShape(w, h, fill, rim, inside);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y))
                continue;
            const double u = (x + 0.5) / w - 0.5, v = (y + 0.5) / h;
            SRgba out = Shade(fill, u < 0 ? 28 : -22);
            if (std::hypot(u * w, (v - 0.4) * h) < std::min(w, h) * 0.2)
                out = Shade(light, 40 * (0.4 - v));
            out.a = 255;
            pic.At(x, y) = out;
        }
    return pic;
}

// A skill slot of the skill page: a raised plate with the icon's 38 x 38 socket at (10, 14), a
// band for the name and one for the level beside it, and the training bar's groove below.
SPicture PaintSkillSlot(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba frame = FromColour(c[0]), light = FromColour(c[1]), shadow = FromColour(c[2]);
    const SRgba face = FromColour(c[3]), socket = FromColour(c[4]);
    SPicture pic(w, h);
    Plate(pic, 0, 0, w, h, 8, frame, light, shadow, false);
    Plate(pic, 5, 5, w - 5, h - 5, 5, face, Mix(face, light, 0.5), Mix(face, shadow, 0.5), true);
    Plate(pic, 10, 14, 48, 52, 2, socket, light, shadow, true);
    Plate(pic, 54, 14, w - 10, 34, 3, Shade(face, -14), light, shadow, true);
    // The level's band is as tall as the name's: its words stand inside it, not on its edge.
    Plate(pic, 54, 37, w - 10, 57, 3, Shade(face, -14), light, shadow, true);
    // A short slot has its bar's groove beside the training button, at its right.
    if (h < 120) {
        Plate(pic, 10, 64, w - 106, 80, 6, socket, light, shadow, true);
        return pic;
    }
    Plate(pic, 10, 62, w - 10, 76, 6, socket, light, shadow, true);
    // A thin gold line under the bands, where the page's training button sits below.
    for (int x = 14; x < w - 14; ++x)
        pic.At(x, 84) = Mix(light, frame, 0.3 + 0.4 * std::fabs(x - w / 2.0) / w);
    return pic;
}

// The main bar's skin: two end pieces of half the width each, mirrored. From its outer end a
// piece runs as a band under a gold trim; towards the inner end the trim sweeps down in a curve
// to a knob and runs down the end, clear above it, so the bar opens in the middle.
SPicture PaintMainBar(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba face = FromColour(c[0]), trim = FromColour(c[1]), light = FromColour(c[2]);
    const SRgba shadow = FromColour(c[3]);
    const int nHalf = w / 2;
    const double dTop = 6, dLow = h * 0.46, dSweep = std::min(90.0, nHalf * 0.3);
    auto top = [&](double x) {
        const double t = std::clamp((x - (nHalf - dSweep)) / dSweep, 0.0, 1.0);
        return dTop + (dLow - dTop) * (1 - std::cos(kPi * t)) / 2;
    };
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int X = 0; X < w; ++X) {
            const bool bRight = X >= nHalf;
            const double x = (bRight ? w - 1 - X : X) + 0.5;  // from the piece's outer end
            const double py = y + 0.5;
            const double t = top(x);
            // Distance inside: below the curve, before the inner end, rounded at the outer top
            // and round the knob at the inner one.
            double d = std::max(t - py, x - nHalf);
            d = std::min(d, std::hypot(x - (nHalf - 4.5), py - (dLow + 1)) - 5);
            if (x < 10 && py < dTop + 10)
                d = std::max(d, std::hypot(10 - x, dTop + 10 - py) - 10);
            if (d >= 0.5)
                continue;
            // Depth under the trim, which runs along the top and down the inner end.
            const double dIn = std::min(py - t, nHalf - x);
            SRgba out;
            if (dIn < 1.5)
                out = Shade(light, 20);
            else if (dIn < 4.5)
                out = Shade(trim, 14 * (3 - dIn));
            else if (dIn < 5.5)
                out = Shade(shadow, -20);
            else {
                // The band: darker downwards, brushed along, with a groove under the trim.
                const double v = (py - dTop) / (h - dTop);
                out = Shade(Mix(face, shadow, v * 0.8), (Noise(static_cast<int>(x) / 3, y) - 0.5) * 10);
                if (dIn < 7.5)
                    out = Shade(out, 18);
                if (y >= h - 2)
                    out = Shade(shadow, -10);
            }
            // Rivets along the band, and a gold knob where the trim turns down the inner end.
            if (x < nHalf - dSweep - 10) {
                const double rx = std::fmod(x - 24, 64.0), ry = dTop + 11;
                if (x >= 22 && std::hypot(rx - 2, py - ry) < 2.6)
                    out = Shade(trim, 30 * (ry - py));
            }
            const double dKnob = std::hypot(x - (nHalf - 4.5), py - (dLow + 1));
            if (dKnob < 5)
                out = dKnob > 4 ? Shade(shadow, -20) : Shade(Mix(trim, light, 0.3), 14 * (dLow + 1 - py));
            out.a = 255;
            Over(pic.At(X, y), out, Cover(d));
        }
    return pic;
}

// A mouse seen from above, its left button in the third colour: the tip to click.
SPicture PaintMouse(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba body = FromColour(c[0]), rim = FromColour(c[1]), button = FromColour(c[2]);
    const double x0 = 3, x1 = w - 3, y0 = h * 0.14, y1 = h - 2;
    const double r = (x1 - x0) / 2;
    const double cx = w / 2.0, ySplit = y0 + (y1 - y0) * 0.4;
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            SRgba& out = pic.At(x, y);
            // The cable, a short curve up from the top.
            const double dCable = std::fabs(px - (cx + 2.5 * std::sin(py / y0 * kPi))) - 1.0;
            if (py < y0 + 1)
                Over(out, rim, Cover(dCable));
            const double d = RoundedDistance(px, py, x0, y0, x1, y1, r);
            Over(out, rim, Cover(d - 1.2));
            if (d > 0.5)
                continue;
            const bool bLeft = px < cx && py < ySplit;
            SRgba fill = bLeft ? button : body;
            // Lit from the top left, rounded: brighter towards the centre of the body.
            fill = Shade(fill, 30 * (0.5 - py / h) + 16 * (0.5 - px / w) - (d > -2 ? 18 : 0));
            if (std::fabs(px - cx) < 0.6 && py < ySplit)
                fill = rim;
            if (std::fabs(py - ySplit) < 0.6)
                fill = rim;
            Over(out, fill, Cover(d));
        }
    return pic;
}

// A sword upright, point up: a bevelled blade with its fuller, a crossguard, a bound grip and a
// pommel, in a dark rim.
SPicture PaintSword(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba blade = FromColour(c[0]), hilt = FromColour(c[1]), rim = FromColour(c[2]);
    const double cx = w / 2.0;
    const double yTip = h * 0.04, yGuard = h * 0.64, yGrip = h * 0.72, yPommel = h * 0.92;
    const double dBlade = w * 0.1, dGuard = w * 0.36;
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5, u = px - cx;
            // The blade narrows to its point over the top fifth of its length.
            const double dPoint = yTip + (yGuard - yTip) * 0.2;
            const double dHalf = py < dPoint ? dBlade * std::max(0.0, (py - yTip) / (dPoint - yTip)) : dBlade;
            const double dBladeD = py < yTip || py > yGuard ? 1e9 : std::fabs(u) - dHalf;
            const double dGuardD = CapsuleDistance(px, py, cx - dGuard, yGuard + 3, cx + dGuard, yGuard + 3, h * 0.035);
            const double dGripD = CapsuleDistance(px, py, cx, yGuard + 4, cx, yPommel - 2, w * 0.065);
            const double dPommelD = std::hypot(u, py - yPommel) - w * 0.09;
            const double d = std::min({dBladeD, dGuardD, dGripD, dPommelD});
            SRgba& out = pic.At(x, y);
            Over(out, rim, Cover(d - 1.5));
            if (d > 0.5)
                continue;
            SRgba fill;
            if (d == dBladeD) {
                // Lit on the left face, shaded on the right; the fuller a dark line down the middle.
                fill = Shade(blade, u < 0 ? 30 - 20 * (py / h) : -25 - 10 * (py / h));
                if (std::fabs(u) < 1.2 && py > dPoint && py < yGuard - 4)
                    fill = Shade(blade, -45);
            } else if (d == dGripD && py > yGrip - 3) {
                fill = Shade(hilt, (static_cast<int>(py) % 4 < 2 ? 10 : -30) + (u < 0 ? 12 : -12));
            } else {
                fill = Shade(hilt, 30 * (0.5 - (py - yGuard) / (h - yGuard)) + (u < 0 ? 15 : -15));
            }
            Over(out, fill, Cover(d));
        }
    return pic;
}

// A gloved hand pointing with its forefinger. Drawn in the hand's own frame, u along the finger
// from the tip to the wrist and v across it, then set in the picture so the tip lies on the
// direction's fingertip point and the fist stays inside the 48 pixels.
SPicture PaintHand(int w, int h, const std::vector<uint32_t>& c, int nDir, bool bTap)
{
    const SRgba glove = FromColour(c[0]), rim = FromColour(c[1]), cuff = FromColour(c[2]);
    const double tx = kHandTips[nDir][0] + 0.5, ty = kHandTips[nDir][1] + 0.5;
    // A tap pushes the fist towards the tip: the finger shows shorter.
    const double k = bTap ? -3 : 0;
    auto frameOf = [&](double px, double py, double& u, double& v) {
        switch (nDir) {
        case 0: u = py - ty; v = px - tx; break;
        case 1: u = tx - px; v = py - ty; break;
        case 2: u = ty - py; v = tx - px; break;
        default: u = px - tx; v = py - ty; break;
        }
    };
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double u = 0, v = 0;
            frameOf(x + 0.5, y + 0.5, u, v);
            // The tip reaches half a pixel past the fingertip pixel's centre, so that pixel is glove.
            const double dFinger = CapsuleDistance(u, v, 3.1, 0, 20 + k, 0, 3.6);
            const double dFist = RoundedDistance(u, v, 14 + k, -4.5, 35 + k, 21, 6);
            // The thumb lies low on the fist: beside the finger only the finger reaches up.
            const double dThumb = CapsuleDistance(u, v, 34 + k, -3.5, 26 + k, -6.5, 3.2);
            const double dCuff = RoundedDistance(u, v, 34 + k, -5.5, 41 + k, 22, 2);
            const double dGlove = std::min({dFinger, dFist, dThumb});
            const double d = std::min(dGlove, dCuff);
            SRgba& out = pic.At(x, y);
            Over(out, rim, Cover(d - 1.0));
            if (d > 0.5)
                continue;
            SRgba fill;
            if (dCuff <= dGlove) {
                fill = Shade(cuff, 20 * (0.5 - (v + 5.5) / 27.5) + (std::fabs(u - (37.5 + k)) < 0.7 ? -30 : 0));
            } else {
                // Rounded: darker towards the edges, lit on the thumb's side.
                fill = Shade(glove, -34 * std::pow(std::clamp(1 + dGlove / 3, 0.0, 1.0), 2) - 0.6 * v);
                // The curled fingers' creases, and the thumb's edge over the fist.
                for (double vk : {6.5, 11.5, 16.5})
                    if (std::fabs(v - vk) < 0.55 && u > 15 + k && u < 25 + k)
                        fill = Mix(fill, rim, 0.7);
                if (dThumb < 0 && dThumb > -0.9 && dFist < 0)
                    fill = Mix(fill, rim, 0.6);
            }
            Over(out, fill, Cover(d));
        }
    return pic;
}

// The energy orb: a glowing sphere with a bright core, a shine at its top left and a halo.
SPicture PaintOrb(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba core = FromColour(c[0]), edge = FromColour(c[1]), glow = FromColour(c[2]);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.34;
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double dist = std::hypot(px - cx, py - cy);
            SRgba& out = pic.At(x, y);
            SRgba halo = glow;
            halo.a = glow.a * std::clamp(1 - (dist - r) / (std::min(w, h) * 0.5 - r), 0.0, 1.0);
            Over(out, halo, 1);
            const double d = dist - r;
            if (d > 0.5)
                continue;
            SRgba fill = Mix(core, edge, std::pow(dist / r, 1.6));
            const double dShine = std::hypot(px - (cx - r * 0.38), py - (cy - r * 0.42));
            fill = Mix(fill, SRgba{255, 255, 255, 255}, std::clamp(1 - dShine / (r * 0.38), 0.0, 1.0) * 0.9);
            fill.a = 255;
            Over(out, fill, Cover(d));
        }
    return pic;
}

// A soul: a wisp of pale flame rising from a round body, its tail curling, two dark eyes.
SPicture PaintWisp(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba core = FromColour(c[0]), edge = FromColour(c[1]), eye = FromColour(c[2]);
    const double s = std::min(w, h);
    const double cx = w / 2.0, cy = h * 0.64, r = s * 0.27;
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // The tail: from the body up to a tip that leans to the right.
            const double t = std::clamp((cy - py) / (cy - s * 0.06), 0.0, 1.0);
            const double dAxis = cx + s * 0.16 * std::sin(t * kPi * 0.9);
            const double dTail = std::fabs(px - dAxis) - r * (1 - t) * std::sqrt(1 - t * 0.2);
            const double dBody = std::hypot(px - cx, py - cy) - r;
            const double d = py > cy ? dBody : std::min(dBody, py < s * 0.06 ? 1e9 : dTail);
            SRgba& out = pic.At(x, y);
            SRgba halo = edge;
            halo.a = 90 * std::clamp(1 - d / (s * 0.12), 0.0, 1.0);
            Over(out, halo, d > 0 ? 1 : 0);
            if (d > 0.5)
                continue;
            SRgba fill = Mix(core, edge, std::clamp(1 + d / (r * 0.8), 0.0, 1.0));
            for (double ex : {cx - r * 0.38, cx + r * 0.38})
                if (std::hypot((px - ex) * 1.4, py - (cy - r * 0.05)) < r * 0.24)
                    fill = eye;
            fill.a = 255;
            Over(out, fill, Cover(d));
        }
    return pic;
}

namespace {

// Value noise between the fixed hash's points on a grid of the cell's size, smoothly blended.
double SmoothNoise(double x, double y, double dCell, int nSalt)
{
    const double gx = x / dCell, gy = y / dCell;
    const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    const double fx = gx - ix, fy = gy - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int a, int b) { return Noise(a + nSalt * 131, b - nSalt * 71); };
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double low = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (low - top) * sy;
}

}  // namespace

// A scene's thumbnail: its battlefield seen from above in the map's colours. Grass in two
// shades with bare earth, the road winding across, the camp's two houses either side of the
// middle with a fire between, trees scattered off the road; framed as a button. The grey
// variant is the same view without colour (a scene not reached yet), the bright one lit.
SPicture PaintFieldView(int w, int h, const std::vector<uint32_t>& c, int nVariant)
{
    const SRgba grassDark = FromColour(c[0]), grassLight = FromColour(c[1]), earth = FromColour(c[2]);
    const SRgba road = FromColour(c[3]), leaves = FromColour(c[4]), roof = FromColour(c[5]);
    auto roadY = [&](double x) {
        const double u = x / w;
        return h * (0.5 + 0.09 * std::sin(u * 7.0 + 0.4) + 0.04 * std::sin(u * 17.0 + 1.3));
    };
    const double dRoad = std::max(3.0, h * 0.055);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double g = SmoothNoise(px, py, w / 9.0, 1) * 0.7 + SmoothNoise(px, py, w / 30.0, 2) * 0.3;
            SRgba out = Mix(grassDark, grassLight, g);
            if (SmoothNoise(px, py, w / 7.0, 3) > 0.66)
                out = Mix(earth, Shade(earth, -25), SmoothNoise(px, py, 3, 4));
            const double dOff = std::fabs(py - roadY(px));
            if (dOff < dRoad)
                out = Mix(road, Shade(road, -30), std::fabs(dOff - dRoad * 0.5) < 0.6 ? 0.8 : Noise(x, y) * 0.3);
            else if (dOff < dRoad + 1)
                out = Mix(out, Shade(road, -40), 0.5);
            out = Shade(out, (Noise(x, y) - 0.5) * 10);
            out.a = 255;
            pic.At(x, y) = out;
        }
    // Trees off the road: a shadow to the lower right, a round crown lit from the top left.
    const double dCrown = std::max(2.5, w * 0.032);
    for (int i = 0; i < 40; ++i) {
        const double tx = (0.04 + 0.92 * Noise(i, 7)) * w;
        const double ty = (0.06 + 0.88 * Noise(i, 11)) * h;
        // Off the road, and clear of the camp.
        const double dFromRoad = std::fabs(ty - roadY(tx));
        if (dFromRoad < dRoad + dCrown * 1.6 || (std::fabs(tx - w / 2.0) < w * 0.2 && dFromRoad < h * 0.3))
            continue;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double dShadow = std::hypot(px - tx - dCrown * 0.5, (py - ty - dCrown * 0.6) * 1.3) - dCrown;
                if (dShadow < 0)
                    pic.At(x, y) = Shade(pic.At(x, y), -35);
                const double d = std::hypot(px - tx, py - ty) - dCrown;
                if (d < 0.5) {
                    SRgba crown = Shade(leaves, 30 * ((ty - py) + (tx - px)) / dCrown + (Noise(x, y) - 0.5) * 16);
                    crown.a = 255;
                    Over(pic.At(x, y), crown, Cover(d));
                }
            }
    }
    // The camp: a house on either side of the middle on the road, and the fire between.
    const double dHouse = std::max(4.0, w * 0.05);
    for (double hx : {w * 0.36, w * 0.64}) {
        const double hy = roadY(hx) - dHouse * 1.4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double u = std::fabs(px - hx) / dHouse, v = (py - hy) / dHouse;
                SRgba out;
                if (v > -0.9 && v <= 0.05 && u < (v + 0.9) * 1.15)
                    out = Shade(roof, px < hx ? 22 : -18);  // a gable, lit on its left slope
                else if (v > 0.05 && v < 0.85 && u < 0.78)
                    out = Shade(Mix(earth, road, 0.7), u < 0.2 && v > 0.4 ? -70 : (px < hx ? 14 : 0));
                else if (px > hx && v > 0.05 && v < 0.85 && u < 1.3)
                    out = Shade(pic.At(x, y), -30);  // its shadow on the grass
                else
                    continue;
                out.a = 255;
                pic.At(x, y) = out;
            }
    }
    const double fx = w * 0.5, fy = roadY(w * 0.5) + dRoad * 2.2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - fx, y + 0.5 - fy);
            SRgba glow{255, 200, 90, 255};
            Over(pic.At(x, y), glow, std::clamp(1 - d / (w * 0.045), 0.0, 1.0) * 0.9);
        }
    // The variants, then a button's frame: a dark line, lit top and left, shaded bottom and right.
    for (SRgba& p : pic.px) {
        if (nVariant == 1) {
            const double l = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
            p = Shade(SRgba{l, l, l, 255}, -12);
        } else if (nVariant == 2) {
            p = Mix(Shade(p, 34), SRgba{255, 240, 200, 255}, 0.12);
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = std::min({x, y, w - 1 - x, h - 1 - y});
            const bool bTopLeft = std::min(x, y) <= std::min(w - 1 - x, h - 1 - y);
            if (d == 0)
                pic.At(x, y) = SRgba{20, 16, 10, 255};
            else if (d == 1)
                pic.At(x, y) = Shade(pic.At(x, y), bTopLeft ? 50 : -50);
        }
    return pic;
}

bool CheckGameShape(const UIArtLine& line, std::string& strWhy)
{
    const int w = line.nWidth, h = line.nHeight;
    switch (line.eKind) {
    case UIArtKind::HeadFrame:
        if (w < kPortraitSide + 6 || h < w) {
            strWhy = "a head frame is at least 58 wide, for the 52 x 52 portrait, and no wider than high";
            return false;
        }
        break;
    case UIArtKind::BarHead:
        if (w < kPortraitSide + 2 * kBarHeadInset + 12 || h < kPortraitSide + 2 * kBarHeadInset + 16) {
            strWhy = "a bar head's frame is at least 78 x 82, for the portrait, its cost and its strip";
            return false;
        }
        break;
    case UIArtKind::SkillSlot:
        if (w < 96 || h < 90) {
            strWhy = "a skill slot is at least 96 x 90, for its socket, bands and groove";
            return false;
        }
        break;
    case UIArtKind::MainBar:
        if (w % 2 || w < 200 || h < 24) {
            strWhy = "the main bar is two end pieces: an even width of 200 or more, 24 or more high";
            return false;
        }
        break;
    case UIArtKind::Hand0:
    case UIArtKind::Hand1:
    case UIArtKind::Hand2:
    case UIArtKind::Hand3:
    case UIArtKind::Tap0:
    case UIArtKind::Tap1:
    case UIArtKind::Tap2:
    case UIArtKind::Tap3:
        // The hint window draws each hand at fixed offsets from its fingertip.
        if (w != kHandSide || h != kHandSide) {
            strWhy = "a hand is 48 x 48, its fingertip where the hint window points";
            return false;
        }
        break;
    case UIArtKind::FieldView:
    case UIArtKind::FieldGrey:
    case UIArtKind::FieldBright:
        if (w < 32 || h < 24) {
            strWhy = "a field view is at least 32 x 24";
            return false;
        }
        break;
    case UIArtKind::Tick:
    case UIArtKind::Marker:
    case UIArtKind::Mouse:
    case UIArtKind::Sword:
    case UIArtKind::Orb:
    case UIArtKind::Wisp:
        if (w < 8 || h < 8) {
            strWhy = "a mark or an icon is at least 8 x 8";
            return false;
        }
        break;
    default: return CheckFrontShape(line, strWhy);
    }
    return true;
}

SPicture PaintGame(const UIArtLine& line)
{
    const int w = line.nWidth, h = line.nHeight;
    switch (line.eKind) {
        case UIArtKind::Veil: return PaintVeil(w, h, line.colours);
        case UIArtKind::HeadFrame: return PaintHeadFrame(w, h, line.colours, false);
        case UIArtKind::BarHead: return PaintHeadFrame(w, h, line.colours, true);
        case UIArtKind::Tick: return PaintTick(w, h, line.colours);
        case UIArtKind::Marker: return PaintMarker(w, h, line.colours);
        case UIArtKind::SkillSlot: return PaintSkillSlot(w, h, line.colours);
        case UIArtKind::MainBar: return PaintMainBar(w, h, line.colours);
        case UIArtKind::Mouse: return PaintMouse(w, h, line.colours);
        case UIArtKind::Sword: return PaintSword(w, h, line.colours);
        case UIArtKind::Hand0:
        case UIArtKind::Hand1:
        case UIArtKind::Hand2:
        case UIArtKind::Hand3:
            return PaintHand(w, h, line.colours, static_cast<int>(line.eKind) - static_cast<int>(UIArtKind::Hand0),
                             false);
        case UIArtKind::Tap0:
        case UIArtKind::Tap1:
        case UIArtKind::Tap2:
        case UIArtKind::Tap3:
            return PaintHand(w, h, line.colours, static_cast<int>(line.eKind) - static_cast<int>(UIArtKind::Tap0), true);
        case UIArtKind::Orb: return PaintOrb(w, h, line.colours);
        case UIArtKind::Wisp: return PaintWisp(w, h, line.colours);
        case UIArtKind::FieldView:
        case UIArtKind::FieldGrey:
        case UIArtKind::FieldBright:
            return PaintFieldView(w, h, line.colours,
                                  static_cast<int>(line.eKind) - static_cast<int>(UIArtKind::FieldView));
    default: break;
    }
    return PaintFront(line);
}

}  // namespace tools::uiart
