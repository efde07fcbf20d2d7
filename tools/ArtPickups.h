// The magic of pick-ups and hazards, drawn in ArtPickups.cpp: the energy orb and its impact, the
// souls, the summon flashes, the treasure chest and its glint, and each trap's appear, ground
// glyph and closing. MakeMagic hands these kinds on here.
#pragma once
#include "tools/ArtGen.h"

namespace tools {

bool IsPickupMagic(MagicKind kind);
int PickupMagicFrameCount(MagicKind kind);
ArtFrame MakePickupMagic(MagicKind kind, int nFrame);

}  // namespace tools
