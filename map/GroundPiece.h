// One cell of the ground's piece grid.
#pragma once
#include <cstdint>

class IBitmap;

// Piece numbers come from the index as u16; 65535, and anything an i16 cannot hold, is no piece.
constexpr int16_t GROUND_NO_PIECE = -1;
constexpr uint16_t GROUND_PIECE_TRIED = 2;

struct SGroundPiece {
    IBitmap* pBitmap;  // shared with the cache, which owns it; null until decoded
    uint16_t wState;   // GROUND_PIECE_TRIED once a decode was tried, 0 when cleared
    int16_t nNumber;   // GROUND_NO_PIECE: no piece, or its decode failed
};
