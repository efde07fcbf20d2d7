// The scenes the game itself goes to or asks about by id; every other scene is only a row of
// the scene table. A scene's hundreds are its chapter: the opening levels 1xx are not on the
// chapter map, whose first chapter holds the scenes 2xx.
#pragma once
#include <cstdint>

enum class SceneId : int32_t {
    Title = 1,         // the title, and the prologue of a new game
    FirstLevel = 101,  // where a new game begins
    Devil = 616,       // the last level: no next one after it
};

constexpr int32_t ToInt(SceneId eId)
{
    return static_cast<int32_t>(eId);
}

constexpr int32_t SCENES_PER_CHAPTER = 100;
constexpr int32_t OPENING_HUNDREDS = 1;
constexpr int32_t FIRST_CHAPTER_HUNDREDS = 2;
