/*
 * Turns description entries and generated art into the pieces the data builders put together:
 * figure kinds, little-endian record bytes, cropped sprite frames and files on disk. Art goes
 * through OpaqueBox, which finds the drawn area, and then Cut, which crops a frame to that box or
 * to a larger one shared by several frames. Bad entries and failed writes surface as DescError, so
 * one catch serves a whole run.
 */
#include "tools/MakeDataDesc.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace tools::makedata {

FigureKind FigureOf(const Entry& e)
{
    return Named<FigureKind>(e, "figure",
                             {{"hero", FigureKind::Hero},
                              {"monster", FigureKind::Monster},
                              {"tower", FigureKind::Tower},
                              {"archer", FigureKind::Archer},
                              {"mage", FigureKind::Mage},
                              {"priest", FigureKind::Priest},
                              {"spitter", FigureKind::Spitter},
                              {"flyer", FigureKind::Flyer},
                              {"slime", FigureKind::Slime},
                              {"smallslime", FigureKind::SmallSlime},
                              {"brute", FigureKind::Brute},
                              {"wolf", FigureKind::Wolf},
                              {"guardian", FigureKind::Guardian},
                              {"devil", FigureKind::Devil},
                              {"imp", FigureKind::Imp},
                              {"soldier", FigureKind::Soldier},
                              {"sword", FigureKind::Sword},
                              {"runner", FigureKind::Runner}});
}

void PutI32(std::vector<uint8_t>& out, long v)
{
    // The value is narrowed to 32 bits first: 258 gives the bytes 02 01 00 00, and -1 gives four
    // FF bytes.
    uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutFootAndLayer(const Entry& e, std::vector<uint8_t>& rec, long nLayerDefault)
{
    // Five int32 values, 20 bytes, are appended, so the caller puts its own fields in first.
    for (long v : e.List("foot", 4, {0, 0, 0, 0})) PutI32(rec, v);
    PutI32(rec, e.Int("layer", nLayerDefault));
}

Box OpaqueBox(const ArtFrame& f)
{
    // Stays empty when every pixel is transparent, which Cut answers with its one-pixel frame.
    Box b;
    for (int y = 0; y < f.nHeight; ++y)
        for (int x = 0; x < f.nWidth; ++x)
            if (f.indices[static_cast<size_t>(y) * f.nWidth + x] != kArtTransparent)
                b.Add({x, y, x, y});
    return b;
}

SpriteFrame Cut(const ArtFrame& f, Box b)
{
    if (b.Empty()) {
        int ax = std::max(0, f.nAnchorX), ay = std::max(0, f.nAnchorY);
        return {1, 1, ax, ay, {kArtTransparent}};
    }
    SpriteFrame s;
    s.nWidth = b.x1 - b.x0 + 1;
    s.nHeight = b.y1 - b.y0 + 1;
    s.nX = b.x0;
    s.nY = b.y0;
    s.indices.reserve(static_cast<size_t>(s.nWidth) * s.nHeight);
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            // A box shared by several frames may reach past this one's canvas; those pixels come
            // out transparent instead of being read from outside the indices.
            bool in = x >= 0 && y >= 0 && x < f.nWidth && y < f.nHeight;
            s.indices.push_back(in ? f.indices[static_cast<size_t>(y) * f.nWidth + x] : kArtTransparent);
        }
    return s;
}

void OutFolder::Write(const std::string& strRel, const void* pData, size_t nSize) const
{
    fs::path path = fs::path(m_strDir) / strRel;
    // An error here is left to the stream: without the folder the open fails and the check below
    // throws.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    if (!out) throw DescError(path.string() + ": cannot be written");
}

void OutFolder::Write(const std::string& strRel, const std::vector<uint8_t>& bytes) const
{
    if (bytes.empty()) throw DescError(strRel + ": the writer refused the art");
    Write(strRel, bytes.data(), bytes.size());
}

}  // namespace tools::makedata
