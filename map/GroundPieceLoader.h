// Reads one ground piece from the Area file system and decodes it into an RGB565 bitmap. One
// file buffer and one BGR buffer serve every decode.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IBitmap;

class CGroundPieceLoader {
public:
    static constexpr int PIECE_WIDTH = 400;
    static constexpr int PIECE_HEIGHT = 300;
    static constexpr int MAX_FILE_SIZE = 512000;

    // szFolder ends with its separator ("Grd\name\"). False when the buffer cannot be had.
    bool Init(const char* szFolder);
    void Free();
    // A new bitmap the caller owns, or null when the piece is missing or does not decode.
    IBitmap* Load(int nNumber);

private:
    IBitmap* Decode(const char* szPath, int nLength);

    std::string m_strFolder;
    std::vector<uint8_t> m_vFileBuffer;
    std::vector<uint8_t> m_vBgrBuffer;
};
