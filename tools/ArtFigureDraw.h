// The figure painters shared by the figure files: each draws one pose of its figure into the
// scene, its parts tagged body 0, weapon 1, head 2 (see FigurePart).
#pragma once
#include <cmath>

#include "tools/ArtScene.h"

namespace tools::art {

// Arm and blade directions: pitch 0 hangs down, pi/2 points forward, pi straight up.
inline V3 LimbDir(float pitch, float out, float side)
{
    return {side * std::sin(out), std::cos(out) * std::sin(pitch), -std::cos(out) * std::cos(pitch)};
}

// The monsters of ArtMonsters.cpp. The flyer hovers low over its anchor: the height it flies at
// is the monster's own (its view is lifted), not the art's. A slime of scale 1 is the large one.
void DrawFlyer(Scene& s, int nDir, int nAction, int f);
void DrawSlime(Scene& s, float fScale, int nDir, int nAction, int f);
void DrawBrute(Scene& s, int nDir, int nAction, int f);

// The beasts of ArtBeasts.cpp: the pack wolf, and the winged guardian the cut-scene shows,
// which only flies (its one action, the idle, is a wing beat of GuardianFrameCount frames).
void DrawWolf(Scene& s, int nDir, int nAction, int f);
int GuardianFrameCount();
void DrawGuardian(Scene& s, int nDir, int f);

// The devil's host of ArtDevil.cpp: the boss (drawn large, on a canvas of its own), the imp it
// sends, the spear-and-shield soldier and the great sword stuck in the ground, which only
// glints, shudders, flares to strike and crumbles.
void DrawDevil(Scene& s, int nDir, int nAction, int f);
void DrawImp(Scene& s, int nDir, int nAction, int f);
void DrawSoldier(Scene& s, int nDir, int nAction, int f);
void DrawSword(Scene& s, int nDir, int nAction, int f);

}  // namespace tools::art
