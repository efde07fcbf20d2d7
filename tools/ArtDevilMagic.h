// The devil's magic, drawn in ArtDevilMagic.cpp: the lightning bolt that falls onto one tile,
// the heavy dust and cracked ground where the boss lands, and the puff of dark smoke a clone
// comes and goes in. MakeMagic hands these kinds on here.
#pragma once
#include "tools/ArtGen.h"

namespace tools {

bool IsDevilMagic(MagicKind kind);
int DevilMagicFrameCount(MagicKind kind);
ArtFrame MakeDevilMagic(MagicKind kind, int nFrame);

}  // namespace tools
