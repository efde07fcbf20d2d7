// The lessons of the first chapter, one story per level: each waits for its trigger (a phase,
// the first wave, an event, a condition its timer polls), then walks its table of steps
// (scene/SceneStoryLesson.h), showing a tip and a hand, holding the battle while the player
// reads and refusing the actions that would spoil the lesson. The last step lets the battle go
// and leaves a closing tip for a few seconds.
#pragma once

#include "scene/SceneStory101.h"
#include "scene/SceneStory102.h"
#include "scene/SceneStory103.h"
#include "scene/SceneStory105.h"
#include "scene/SceneStory107.h"
#include "scene/SceneStory108.h"
#include "scene/SceneStory109.h"
#include "scene/SceneStory502.h"
#include "scene/SceneStoryFirstWave.h"
