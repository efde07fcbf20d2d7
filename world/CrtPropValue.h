// The numbered values of a creature's camp and move state. The properties themselves stay
// plain integers (tables and hit records carry them as such); code names them through these.
#pragma once
#include <cstdint>

// Move state (property 8): where a creature is, which decides who may hit it and whether its
// skills may be cast.
enum class CrtMoveState : int32_t {
    Ground = 0,
    Pulled = 1,  // on a chain, being drawn in
    Air = 2,     // flying monsters, and a pulled target let go
    Jump = 3,    // jumping, knocked up, falling or rising
};

// Camp (property 3): the side a creature fights on. A record's or a hit's camp is compared
// with it as it stands, so a camp a table names outside these still works.
enum class CrtCamp : int32_t {
    None = 0,    // nobody's enemy and nobody's friend
    Enemy = 1,   // the monsters' side
    Player = 2,  // the heroes' side
};
