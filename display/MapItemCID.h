// The class ids of map items: what GetCID answers, what map files store and what the item
// factory makes. Kept as plain integers, since they come and go as bytes of a map file.
#pragma once
#include <cstdint>

enum CID : int32_t {
    CID_STATIC_OBJ = 1,
    CID_ANI_OBJ = 2,
    CID_MAGIC = 3,
    CID_MONSTER_VIEW = 4,
    CID_ACTOR_VIEW = 5,
    CID_MAGIC_RAIN = 6,
    CID_MAGIC_PAIR = 7,
    CID_MAGIC_UI = 8,
    CID_ARTICLE = 9,
    CID_STATIC_MAGIC = 10,
    CID_STATIC_UI = 11,
    CID_ANI_UI = 12,
};
