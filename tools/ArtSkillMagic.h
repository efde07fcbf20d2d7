// The magic of moving skills and map skills, drawn in ArtSkillMagic.cpp: the gate's blade
// sweeping down a row, the guardian beast's burst of light and the dust of a landing. MakeMagic
// hands these kinds on here.
#pragma once
#include "tools/ArtGen.h"

namespace tools {

bool IsSkillMagic(MagicKind kind);
int SkillMagicFrameCount(MagicKind kind);
ArtFrame MakeSkillMagic(MagicKind kind, int nFrame);

}  // namespace tools
