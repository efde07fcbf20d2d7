// makemap DESCRIPTION_DIR OUTDIR: builds the sample maps from their text descriptions (see
// data/map/*.txt for the form) into OUTDIR/Area/: the map file with its decorations, the piece
// index and the ground pieces, painted procedurally (grass, earth patches, a dirt road, a river
// and its ford).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "display/BasicMgr.h"
#include "map/MapFormat.h"
#include "tools/GroundWriter.h"
#include "tools/MapWriter.h"

namespace fs = std::filesystem;

namespace {

// Room the base needs on every side, and the battle rectangle kept clear around it.
constexpr int kBaseRoom = 16;
// Half sizes in tiles, counted from the base tile, so the rectangle is 19 by 9 tiles.
constexpr int kBattleHalfX = 9;
constexpr int kBattleHalfY = 4;
// Scattered decorations keep their picture's foot this far inside the map.
constexpr int kEdgeMargin = 48;
// Whole-map scattering goes round regions about a screen in size.
constexpr int kRegionWidth = 1024;
// These are target sizes. MakeMap divides the map into whole regions, so a map 2560 wide gets two
// regions of 1280.
constexpr int kRegionHeight = 600;
// The colour field is worked out every this many pixels and blended in between.
constexpr int kCoarse = 4;

// Carries every complaint about the description or the output up to main, which prints it.
struct DescError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SPoint {
    double x, y;
};

// One item or scatter line. bScatter says which group of fields counts; nNear and nBank stay 0
// when their key is not given, since the keys themselves start at 1.
struct SItemDesc {
    uint8_t byCID = 0;
    int32_t lId = 0;
    int nTileX = 0, nTileY = 0;            // item
    int nCount = 0, nNear = 0, nBank = 0;  // scatter
    bool bScatter = false;
    // Kept because some checks run long after the line was read.
    std::string strWhere;
};

struct SColour {
    double r, g, b;
};

// The ground's colours, each pair dark then light; Battle01's unless a map names its own.
struct SPalette {
    // The defaults stay in force pair by pair, for each key that a colours line leaves out.
    SColour grassDark{50, 88, 36}, grassLight{106, 146, 62};
    SColour earthDark{96, 74, 50}, earth{124, 98, 64};
    SColour road{164, 138, 96}, rut{128, 104, 72};
    SColour deep{30, 62, 84}, shallow{70, 122, 132};
    SColour bed{146, 134, 104}, mud{78, 66, 46};
};

// Everything read for one map. Base, item and clear positions are in tiles, while path, river,
// ford and their widths are in world pixels. An empty path or river, or a ford radius of 0, means
// the map has none.
struct SMapDesc {
    std::string strName;
    int nWidth = 0, nHeight = 0;
    int nBaseX = 0, nBaseY = 0;
    uint32_t uSeed = 1;
    int nEarthCover = 30;
    double dPathWidth = 0;
    std::vector<SPoint> path;
    double dRiverWidth = 0;
    std::vector<SPoint> river;
    SPoint ford{0, 0};
    double dFordRadius = 0;
    SPalette colours;
    // Right and bottom belong to the rectangle here, unlike the usual RECT convention, and MakeMap
    // compares with <= to match.
    std::vector<RECT> clear;  // tiles, edges included
    std::vector<SItemDesc> items;
    std::string strWhere;
};

// ---- description -------------------------------------------------------------------------

struct Line {
    std::vector<std::string> words;                           // before the first key=value
    std::vector<std::pair<std::string, std::string>> keys;    // key=value, in order
    std::string strWhere;

    [[noreturn]] void Fail(const std::string& strWhy) const { throw DescError(strWhere + ": " + strWhy); }
    // Null when the key is absent; the first of repeated keys wins.
    const std::string* Find(const std::string& strKey) const
    {
        for (const auto& kv : keys)
            if (kv.first == strKey)
                return &kv.second;
        return nullptr;
    }
    // Splits at commas and insists that each piece is a whole decimal number, so "12a" or an empty
    // piece between two commas fails. An empty value gives an empty list, which callers catch by
    // checking the count.
    std::vector<long> Ints(const std::string& strValue) const
    {
        std::vector<long> v;
        std::stringstream ss(strValue);
        std::string item;
        while (std::getline(ss, item, ',')) {
            char* pEnd = nullptr;
            const long n = std::strtol(item.c_str(), &pEnd, 10);
            if (item.empty() || *pEnd != '\0')
                Fail("not a number: " + item);
            v.push_back(n);
        }
        return v;
    }
    // The range applies to a given value only; the default is returned unchecked. That lets a
    // default lie outside the range as a mark for "not given", as near and bank do with 0 against
    // a minimum of 1.
    long Int(const std::string& strKey, long nDefault, long nMin, long nMax) const
    {
        const std::string* p = Find(strKey);
        if (!p)
            return nDefault;
        const std::vector<long> v = Ints(*p);
        if (v.size() != 1)
            Fail(strKey + " takes one number");
        if (v[0] < nMin || v[0] > nMax)
            Fail(strKey + " out of " + std::to_string(nMin) + ".." + std::to_string(nMax));
        return v[0];
    }
    // The 0 passed on as default is never returned, because the key is known to be there.
    long NeedInt(const std::string& strKey, long nMin, long nMax) const
    {
        if (!Find(strKey))
            Fail("missing " + strKey);
        return Int(strKey, 0, nMin, nMax);
    }
    std::pair<long, long> Pair(const std::string& strValue) const
    {
        const std::vector<long> v = Ints(strValue);
        if (v.size() != 2)
            Fail("takes two numbers: " + strValue);
        return {v[0], v[1]};
    }
    // KEY=R,G,B,R,G,B into the two colours, when the key is given.
    void Colours(const std::string& strKey, SColour& first, SColour& second) const
    {
        const std::string* p = Find(strKey);
        if (!p)
            return;
        const std::vector<long> v = Ints(*p);
        if (v.size() != 6)
            Fail(strKey + " takes two colours of three numbers");
        for (long n : v)
            if (n < 0 || n > 255)
                Fail(strKey + " out of 0..255");
        first = SColour{static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2])};
        second = SColour{static_cast<double>(v[3]), static_cast<double>(v[4]), static_cast<double>(v[5])};
    }
    // Reads the value ReadLines has gathered, such as "100,200 300,400", one pair per word. At
    // least two points are required, so a path or river that is not empty has a segment for
    // DistanceToPath to measure.
    std::vector<SPoint> Points() const
    {
        const std::string* pPoints = Find("points");
        if (!pPoints)
            Fail("missing points");
        std::stringstream ss(*pPoints);
        std::string word;
        std::vector<SPoint> points;
        while (ss >> word) {
            const auto pt = Pair(word);
            points.push_back(SPoint{static_cast<double>(pt.first), static_cast<double>(pt.second)});
        }
        if (points.size() < 2)
            Fail("a line needs two points");
        return points;
    }
};

// Turns a file into lines of words and keys, dropping blank lines and those whose first visible
// character is #. A # further along is an ordinary word. Line numbers count the dropped lines too,
// so messages point at the right place.
std::vector<Line> ReadLines(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
        throw DescError(path.string() + ": cannot be read");
    std::vector<Line> lines;
    std::string text;
    int nLine = 0;
    while (std::getline(in, text)) {
        ++nLine;
        // Files with CRLF endings leave a carriage return behind where the platform does not
        // translate it.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const size_t nFirst = text.find_first_not_of(" \t");
        if (nFirst == std::string::npos || text[nFirst] == '#')
            continue;
        Line line;
        line.strWhere = path.filename().string() + ":" + std::to_string(nLine);
        std::stringstream ss(text);
        std::string word;
        // "points=" takes every following word that is not a key of its own.
        std::string* pOpen = nullptr;
        while (ss >> word) {
            const size_t nEq = word.find('=');
            if (nEq != std::string::npos) {
                line.keys.emplace_back(word.substr(0, nEq), word.substr(nEq + 1));
                // pOpen points into the keys vector, which may move when it grows. It is set
                // afresh after every emplace_back, so it never outlives the element it points to.
                pOpen = line.keys.back().first == "points" ? &line.keys.back().second : nullptr;
            } else if (pOpen) {
                *pOpen += " " + word;
            } else if (!line.keys.empty()) {
                // Only points may hold spaces; elsewhere a loose word after a key is more likely a
                // slip than a value.
                line.Fail("a word after the keys: " + word);
            } else {
                line.words.push_back(word);
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Fail does not return, so no path leaves this function without a class.
uint8_t ClassOf(const Line& line, const std::string& strKind)
{
    if (strKind == "static")
        return CID_STATIC_OBJ;
    if (strKind == "anim")
        return CID_ANI_OBJ;
    line.Fail("static or anim expected, not " + strKind);
}

// Reads all files into maps. A map line opens a new map and each later line adds to the latest
// one, even across files, so both file names and line order matter. Checks that need two lines
// wait until everything has been read.
std::vector<SMapDesc> ReadDescription(const std::string& strDir)
{
    std::error_code ec;
    std::vector<fs::path> files;
    // On failure the iterator with an error code starts at its end, so the loop does nothing and
    // the test below reports the reason.
    for (const auto& de : fs::directory_iterator(strDir, ec))
        if (de.is_regular_file() && de.path().extension() == ".txt")
            files.push_back(de.path());
    if (ec)
        throw DescError(strDir + ": " + ec.message());
    if (files.empty())
        throw DescError(strDir + ": no .txt description");
    // Directory order is unspecified; sorting fixes the order of the maps and which map a
    // continued line belongs to.
    std::sort(files.begin(), files.end());

    std::vector<SMapDesc> maps;
    for (const fs::path& path : files) {
        for (const Line& line : ReadLines(path)) {
            if (line.words.empty())
                line.Fail("no kind");
            const std::string& strKind = line.words[0];
            if (strKind == "map") {
                if (line.words.size() != 2)
                    line.Fail("map takes one name");
                SMapDesc map;
                map.strName = line.words[1];
                if (map.strName.size() >= MAP_NAME_SIZE)
                    line.Fail("the name is too long");
                map.strWhere = line.strWhere;
                map.nWidth = static_cast<int>(line.NeedInt("width", 64, 16384));
                map.nHeight = static_cast<int>(line.NeedInt("height", 32, 16384));
                // The pixel size must divide evenly into cells. 1024 x 512 passes as 16 by 16
                // cells, while 1000 x 512 fails.
                if (map.nWidth % MAP_TILE_WIDTH || map.nHeight % MAP_TILE_HEIGHT)
                    line.Fail("width and height must be whole tiles (64 x 32)");
                const std::string* pBase = line.Find("base");
                if (!pBase)
                    line.Fail("missing base");
                const auto base = line.Pair(*pBase);
                map.nBaseX = static_cast<int>(base.first);
                map.nBaseY = static_cast<int>(base.second);
                map.uSeed = static_cast<uint32_t>(line.Int("seed", 1, 0, 0x7FFFFFFF));
                maps.push_back(std::move(map));
                continue;
            }
            if (maps.empty())
                line.Fail(strKind + " before any map");
            // The reference is good for this line only, since a later map line may move the
            // vector's elements.
            SMapDesc& map = maps.back();
            if (strKind == "earth") {
                map.nEarthCover = static_cast<int>(line.NeedInt("cover", 0, 100));
            } else if (strKind == "path") {
                map.dPathWidth = static_cast<double>(line.NeedInt("width", 8, 400));
                map.path = line.Points();
            } else if (strKind == "river") {
                map.dRiverWidth = static_cast<double>(line.NeedInt("width", 16, 800));
                map.river = line.Points();
            } else if (strKind == "ford") {
                const std::string* pAt = line.Find("at");
                if (!pAt)
                    line.Fail("missing at");
                const auto at = line.Pair(*pAt);
                map.ford = SPoint{static_cast<double>(at.first), static_cast<double>(at.second)};
                map.dFordRadius = static_cast<double>(line.NeedInt("radius", 16, 2000));
            } else if (strKind == "clear") {
                const std::string* pTiles = line.Find("tiles");
                if (!pTiles)
                    line.Fail("missing tiles");
                const std::vector<long> v = line.Ints(*pTiles);
                // Equal corners are allowed and clear a single tile.
                if (v.size() != 4 || v[0] > v[2] || v[1] > v[3])
                    line.Fail("tiles takes X1,Y1,X2,Y2, the first corner the smaller");
                const auto at = [&v](size_t i) { return static_cast<LONG>(v[i]); };
                map.clear.push_back(RECT{at(0), at(1), at(2), at(3)});
            } else if (strKind == "colours") {
                SPalette& c = map.colours;
                line.Colours("grass", c.grassDark, c.grassLight);
                line.Colours("earth", c.earthDark, c.earth);
                // The two colours land in the order of these arguments: road surface before ruts
                // here, and gravel bed before mud for the bank below.
                line.Colours("road", c.road, c.rut);
                line.Colours("water", c.deep, c.shallow);
                line.Colours("bank", c.bed, c.mud);
            } else if (strKind == "item" || strKind == "scatter") {
                if (line.words.size() != 3)
                    line.Fail(strKind + " takes a kind and an id");
                SItemDesc item;
                item.strWhere = line.strWhere;
                item.byCID = ClassOf(line, line.words[1]);
                char* pEnd = nullptr;
                item.lId = static_cast<int32_t>(std::strtol(line.words[2].c_str(), &pEnd, 10));
                // The whole word must be a number above 0, so "12x" and "0" are refused.
                if (*pEnd != '\0' || item.lId <= 0)
                    line.Fail("not an id: " + line.words[2]);
                if (strKind == "item") {
                    const std::string* pTile = line.Find("tile");
                    if (!pTile)
                        line.Fail("missing tile");
                    const auto tile = line.Pair(*pTile);
                    item.nTileX = static_cast<int>(tile.first);
                    item.nTileY = static_cast<int>(tile.second);
                } else {
                    item.bScatter = true;
                    item.nCount = static_cast<int>(line.NeedInt("count", 1, 10000));
                    item.nNear = static_cast<int>(line.Int("near", 0, 1, 1000));
                    item.nBank = static_cast<int>(line.Int("bank", 0, 1, 1000));
                }
                map.items.push_back(item);
            } else {
                line.Fail("unknown kind " + strKind);
            }
        }
    }
    // A ford or bank line may come before its river line, so the river can only be asked for once
    // all lines are in.
    for (const SMapDesc& map : maps) {
        if (map.dFordRadius > 0 && map.river.empty())
            throw DescError(map.strWhere + ": a ford with no river");
        for (const SItemDesc& item : map.items)
            if (item.nBank > 0 && map.river.empty())
                throw DescError(item.strWhere + ": a bank with no river");
    }
    return maps;
}

// ---- the ground pattern ------------------------------------------------------------------

uint32_t Hash(int32_t x, int32_t y, uint32_t uSeed)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ uSeed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the upper 24 bits and divides by 2^24, so the largest result is 16777215/16777216, just
// below 1.
double Unit(uint32_t h)
{
    return static_cast<double>(h >> 8) / 16777216.0;
}

// Smooth value noise in [0, 1) with lattice cells of dScale pixels.
double ValueNoise(double x, double y, double dScale, uint32_t uSeed)
{
    const double fx = x / dScale, fy = y / dScale;
    // floor, not a cast, because a cast would round negative positions towards zero and make the
    // cells on both sides of 0 share a number.
    const double ix = std::floor(fx), iy = std::floor(fy);
    double tx = fx - ix, ty = fy - iy;
    // The curve is flat at both ends, which hides the lattice lines. At x = 25 with cells of 10
    // the cell is 2 and tx is 0.5, which stays 0.5; a tx of 0.25 becomes about 0.16.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const int32_t cx = static_cast<int32_t>(ix), cy = static_cast<int32_t>(iy);
    const double a = Unit(Hash(cx, cy, uSeed)), b = Unit(Hash(cx + 1, cy, uSeed));
    const double c = Unit(Hash(cx, cy + 1, uSeed)), d = Unit(Hash(cx + 1, cy + 1, uSeed));
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Adds octaves of noise, each with half the scale and half the weight of the one before. Three
// octaves from 192 use cells of 192, 96 and 48 with weights 1, 0.5 and 0.25; dividing by their
// sum, 1.75, brings the result back into [0, 1). The step in the seed keeps the octaves from
// repeating one pattern.
double Fbm(double x, double y, double dScale, int nOctaves, uint32_t uSeed)
{
    double dSum = 0, dWeight = 1, dTotal = 0;
    for (int i = 0; i < nOctaves; ++i) {
        dSum += ValueNoise(x, y, dScale, uSeed + static_cast<uint32_t>(i) * 101u) * dWeight;
        dTotal += dWeight;
        dWeight *= 0.5;
        dScale *= 0.5;
    }
    return dSum / dTotal;
}

// 0 at e0, 1 at e1 and held beyond them. e0 may be the larger, which gives a falling curve:
// SmoothStep(45, 35, d) is 0 from 45 outwards and 1 from 35 inwards. The two must differ, or the
// division is by zero.
double SmoothStep(double e0, double e1, double x)
{
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Distance to the nearest point on any segment. It compares squares and takes one root at the end.
// An empty path would give a huge distance, but the painter tests for that first.
double DistanceToPath(const std::vector<SPoint>& path, double x, double y)
{
    double dBest = 1e30;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const SPoint& a = path[i];
        const SPoint& b = path[i + 1];
        const double vx = b.x - a.x, vy = b.y - a.y;
        const double dLen2 = vx * vx + vy * vy;
        // Position of the nearest point along the segment, from 0 at a to 1 at b after the clamp.
        // Two equal points have no direction, so t stays 0 and the distance is to the point
        // itself.
        double t = dLen2 > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / dLen2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = x - (a.x + vx * t), dy = y - (a.y + vy * t);
        dBest = std::min(dBest, dx * dx + dy * dy);
    }
    return std::sqrt(dBest);
}

// t = 0 gives a and t = 1 gives b. Nothing is clamped here; channels may leave 0..255 until Byte
// brings them back.
SColour Mix(const SColour& a, const SColour& b, double t)
{
    return SColour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Works out the ground's colour from world position and the map's seed, and answers the
// scatterer's questions about road and water from the same geometry. Field lays grass, earth, road
// and river over one another in that order, and Paint samples it for one piece. It keeps a
// reference to the map, which must outlive it.
class GroundPainter {
public:
    // A cover of 50 puts the level at 0.5, the default 30 at 0.572, 0 at 0.68 and 100 at 0.32. It
    // is a threshold on noise, so the area covered follows the cover only roughly.
    explicit GroundPainter(const SMapDesc& map) : m_Map(map)
    {
        // Earth where the slow noise rises above this; the noise clusters around 0.5.
        m_dEarthLevel = 0.5 + (50 - map.nEarthCover) / 100.0 * 0.36;
    }

    // The smooth colour of world pixel (x, y): everything but the grain.
    SColour Field(double x, double y) const
    {
        // Each noise adds its own number to the seed; with the same one, two layers would share a
        // pattern and line up.
        const uint32_t s = m_Map.uSeed;
        const SPalette& pal = m_Map.colours;

        const double dTone = Fbm(x, y, 192, 3, s);
        SColour c = Mix(pal.grassDark, pal.grassLight, SmoothStep(0.2, 0.8, dTone));
        // Tufts and clods a few pixels across, so a scroll is seen even on plain grass.
        const double dDetail = (ValueNoise(x, y, 10, s + 53) - 0.5) * 26;
        c = SColour{c.r + dDetail, c.g + dDetail * 1.2, c.b + dDetail * 0.6};

        // The shift in position moves this noise's lattice away from the other layers'. The earth
        // fades in over a band of 0.03 on either side of the level.
        const double dPatch = Fbm(x + 7919, y - 3571, 640, 2, s + 17);
        const double dEarth = SmoothStep(m_dEarthLevel - 0.03, m_dEarthLevel + 0.03, dPatch);
        if (dEarth > 0) {
            const SColour earth = Mix(pal.earthDark, pal.earth, ValueNoise(x, y, 40, s + 29));
            c = Mix(c, earth, dEarth * 0.9);
        }

        if (!m_Map.path.empty()) {
            // dRaw is the true distance from the middle line and d the wobbling one. The edges use
            // d, while the ruts use dRaw and so stay evenly spaced.
            const double dRaw = DistanceToPath(m_Map.path, x, y);
            const double dHalf = m_Map.dPathWidth / 2;
            // The road's edge wobbles so it does not look ruled.
            const double dWobble = dRaw < dHalf + 12 ? (ValueNoise(x, y, 56, s + 41) - 0.5) * 14 : 0;
            const double d = dRaw + dWobble;
            const double dRoad = SmoothStep(dHalf + 5, dHalf - 5, d);
            if (dRoad > 0) {
                // Two cart ruts a third of the way in from each edge.
                const double dRut = 1 - SmoothStep(2, 7, std::abs(dRaw - dHalf * 0.45));
                // For a path 80 wide the ruts run 18 pixels from the middle, full within 2 pixels
                // of that line and gone at 7.
                SColour road = Mix(pal.road, pal.rut, dRut * 0.6);
                road = Mix(road, pal.earthDark, SmoothStep(dHalf - 12, dHalf, d) * 0.5);
                c = Mix(c, road, dRoad);
            }
        }
        // The river comes last because it needs the finished ground, road included, to show
        // through at the ford.
        if (!m_Map.river.empty())
            c = River(c, x, y);
        return c;
    }

    // How far world (x, y) lies from the river's middle, its edge wobbling like the road's.
    double RiverDistance(double x, double y) const
    {
        return DistanceToPath(m_Map.river, x, y) + (ValueNoise(x, y, 90, m_Map.uSeed + 71) - 0.5) * 36;
    }

    // 1 on the ford's middle, falling to 0 at its radius.
    double FordShallows(double x, double y) const
    {
        if (m_Map.dFordRadius <= 0)
            return 0;
        const double d = std::hypot(x - m_Map.ford.x, y - m_Map.ford.y);
        return SmoothStep(m_Map.dFordRadius, m_Map.dFordRadius * 0.55, d);
    }

    // The river over the ground c: wet mud on the banks, then water deepening to the middle.
    // At the ford the water thins over a gravel bed and the road shows through it.
    SColour River(SColour c, double x, double y) const
    {
        const SPalette& pal = m_Map.colours;
        const uint32_t s = m_Map.uSeed;
        const double dHalf = m_Map.dRiverWidth / 2;
        const double d = RiverDistance(x, y);
        // At exactly dHalf + 28 the wetness below is 0 too, so leaving early draws no line.
        if (d > dHalf + 28)
            return c;
        const double dShallows = FordShallows(x, y);
        // The bank: darker, wetter earth, and a strip of gravel at the water.
        const double dWet = SmoothStep(dHalf + 28, dHalf + 2, d);
        // Gravel appears within 10 pixels of the water and is stronger at the ford: its share at
        // the edge is 0.35 elsewhere and 0.85 on the ford's middle.
        const SColour mud = Mix(pal.mud, pal.bed, SmoothStep(dHalf + 10, dHalf, d) * (0.35 + 0.5 * dShallows));
        c = Mix(c, mud, dWet * 0.8);
        // Dry bank ends here; from now on dHalf - d is the way in from the water's edge and is
        // above 0.
        if (d >= dHalf)
            return c;
        // A river 100 wide reaches full depth 35 pixels in from its edge. On the ford's middle the
        // depth is capped at 0.2.
        const double dDepth = SmoothStep(0, dHalf * 0.7, dHalf - d) * (1 - 0.8 * dShallows);
        SColour water = Mix(pal.shallow, pal.deep, dDepth);
        // Pebbles of the bed, and the road, under the thin water.
        const double dPebbles = ValueNoise(x, y, 7, s + 83);
        // c already holds the banks' mud at 0.8, so only part of the road's colour comes through
        // this 0.3.
        const SColour bed = Mix(Mix(pal.bed, pal.mud, SmoothStep(0.4, 0.75, dPebbles) * 0.7), c, 0.3);
        // Shallower water shows more bed: on the ford's middle at full depth the share is 0.8 *
        // 0.45 = 0.36, and in deep water away from the ford it is 0.
        water = Mix(water, bed, (1 - dDepth) * (0.15 + 0.3 * dShallows));
        // Light on the water in streaks along the flow (about south-west to north-east on these
        // maps), brighter where it breaks over the ford.
        const double dAlong = x * 0.894 - y * 0.447, dAcross = x * 0.447 + y * 0.894;
        // Scaling the across axis squeezes the noise cells to about 7 pixels wide against 26 long,
        // which makes streaks of them.
        const double dRipple = ValueNoise(dAlong, dAcross * 3.5, 26, s + 89);
        const double dGlint = SmoothStep(0.72, 0.88, dRipple) * (0.22 + 0.3 * dShallows);
        water = Mix(water, SColour{196, 218, 222}, dGlint);
        // Fades the water in over the first 6 pixels and starts from 0 at the edge, so it meets
        // the bank returned above without a step.
        return Mix(c, water, SmoothStep(0, 6, dHalf - d));
    }

    // RGB rows of the piece whose top-left is world (x0, y0). The buffers are reused from
    // piece to piece.
    const std::vector<uint8_t>& Paint(int x0, int y0)
    {
        constexpr int W = tools::GROUND_PIECE_WIDTH, H = tools::GROUND_PIECE_HEIGHT;
        static_assert(W % kCoarse == 0 && H % kCoarse == 0, "coarse samples must meet at piece edges");
        // One sample more than there are cells, since the last cell needs a right and a lower
        // neighbour. Those extra samples fall on the next piece's first ones, so neighbouring
        // pieces meet without a seam.
        constexpr int CW = W / kCoarse + 1, CH = H / kCoarse + 1;
        std::vector<SColour>& coarse = m_vCoarse;
        coarse.resize(static_cast<size_t>(CW) * CH);
        for (int j = 0; j < CH; ++j)
            for (int i = 0; i < CW; ++i)
                coarse[static_cast<size_t>(j) * CW + i] = Field(x0 + i * kCoarse, y0 + j * kCoarse);
        std::vector<uint8_t>& rgb = m_vRgb;
        rgb.resize(static_cast<size_t>(W) * H * 3);
        uint8_t* p = rgb.data();
        for (int y = 0; y < H; ++y) {
            const int j = y / kCoarse;
            const double ty = static_cast<double>(y % kCoarse) / kCoarse;
            for (int x = 0; x < W; ++x) {
                // The pixel's cell and its place inside it: x = 6 lies in cell 1 with tx = 0.5,
                // halfway between samples 1 and 2.
                const int i = x / kCoarse;
                const double tx = static_cast<double>(x % kCoarse) / kCoarse;
                const SColour& a = coarse[static_cast<size_t>(j) * CW + i];
                const SColour& b = coarse[static_cast<size_t>(j) * CW + i + 1];
                const SColour& c = coarse[static_cast<size_t>(j + 1) * CW + i];
                const SColour& d = coarse[static_cast<size_t>(j + 1) * CW + i + 1];
                const SColour top = Mix(a, b, tx), bottom = Mix(c, d, tx);
                const SColour v = Mix(top, bottom, ty);
                // Grain: blades and pebbles, the same pixel always the same.
                const uint32_t h = Hash(x0 + x, y0 + y, m_Map.uSeed + 97);
                // The low four bits give -9.6 to 8.4. The next seven bits pick about one pixel in
                // 128 to darken by a further 18, independently of the first.
                double dGrain = static_cast<double>(static_cast<int>(h & 15) - 8) * 1.2;
                if ((h >> 4 & 127) == 0)
                    dGrain -= 18;
                *p++ = Byte(v.r + dGrain);
                *p++ = Byte(v.g + dGrain);
                *p++ = Byte(v.b + dGrain * 0.7);
            }
        }
        return rgb;
    }

    // Measures the road without its wobble, so a margin above 7 also covers the edge where it
    // bulges. False when the map has no path.
    bool OnRoad(double x, double y, double dMargin) const
    {
        return !m_Map.path.empty() && DistanceToPath(m_Map.path, x, y) < m_Map.dPathWidth / 2 + dMargin;
    }
    // How far world (x, y) lies outside the water's edge (below 0 in the water); no river is far.
    double FromWater(double x, double y) const
    {
        return m_Map.river.empty() ? 1e30 : RiverDistance(x, y) - m_Map.dRiverWidth / 2;
    }

private:
    // Clamping before adding 0.5 keeps the largest value at 255.5, which truncates to 255 and not
    // past the byte.
    static uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); }

    const SMapDesc& m_Map;
    double m_dEarthLevel = 0.5;
    std::vector<SColour> m_vCoarse;
    std::vector<uint8_t> m_vRgb;
};

// ---- writing ------------------------------------------------------------------------------

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw DescError(path.string() + ": cannot be written");
}

// A pack member's name ("Grd\Battle01\0000.jpg") as a path under the pack's folder.
fs::path MemberPath(const fs::path& root, std::string strName)
{
    // Outside Windows a backslash is an ordinary character, so without this the whole name would
    // become one file.
    std::replace(strName.begin(), strName.end(), '\\', '/');
    return root / strName;
}

// The edges count as inside: a base at (50, 50) covers tiles 41 to 59 across and 46 to 54 down.
bool InBattle(const SMapDesc& map, int tx, int ty)
{
    return std::abs(tx - map.nBaseX) <= kBattleHalfX && std::abs(ty - map.nBaseY) <= kBattleHalfY;
}

struct SMapStats {
    int nItems = 0;
    int nPieces = 0;
    size_t nBytes = 0;
};

// Builds one map: checks the base, adds the placed items, scatters the rest, then writes the map
// file, the index and the pieces. A scatter that does not fit throws before anything of this map
// is written.
SMapStats MakeMap(const SMapDesc& map, const fs::path& outArea)
{
    // Returns the error instead of throwing it, so the throw stands at the call and the compiler
    // sees that control ends there.
    const auto fail = [&](const std::string& strWhere, const std::string& strWhy) -> DescError {
        return DescError(strWhere + ": " + strWhy);
    };
    tools::MapWriter writer(map.nWidth, map.nHeight, map.strName);
    const SMapLayout& layout = writer.GetLayout();
    // The writer reports a size it will not take through its layout, so this comes before any use
    // of the layout.
    if (layout.lWidth != map.nWidth || layout.lHeight != map.nHeight)
        throw fail(map.strWhere, "the map writer refuses this size");
    // Tests the tile's centre in pixels. The lower bound is included and the upper is not, so with
    // margin 0 each accepted centre is a pixel of the map.
    const auto inside = [&](int tx, int ty, int nMargin) {
        const POINT pt = MapTileCentre(layout.lHeight, POINT{tx, ty});
        return pt.x >= nMargin && pt.y >= nMargin && pt.x < layout.lWidth - nMargin && pt.y < layout.lHeight - nMargin;
    };
    // Tries nine tiles: the base itself and those 16 tiles away along each axis and diagonal.
    for (int dy = -kBaseRoom; dy <= kBaseRoom; dy += kBaseRoom)
        for (int dx = -kBaseRoom; dx <= kBaseRoom; dx += kBaseRoom)
            if (!inside(map.nBaseX + dx, map.nBaseY + dy, 0))
                throw fail(map.strWhere, "the base needs 16 tiles of room on every side");

    GroundPainter painter(map);
    SMapStats stats;
    std::set<std::pair<int, int>> taken;
    // The one way items enter the map, which keeps the writer, the taken set and the count in
    // step. A refused tile changes neither the set nor the count.
    const auto take = [&](int tx, int ty, uint8_t byCID, int32_t lId) {
        if (!writer.AddItem(tx, ty, byCID, lId))
            return false;
        taken.insert({tx, ty});
        ++stats.nItems;
        return true;
    };
    // Looks at the tile and its eight neighbours, so a scattered item never shares or touches a
    // taken tile, even at a corner.
    const auto crowded = [&](int tx, int ty) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (taken.count({tx + dx, ty + dy}))
                    return true;
        return false;
    };

    // Placed items first, so scattered ones keep their distance from them.
    for (const SItemDesc& item : map.items) {
        // A placed item answers only to the battle rectangle and the writer. Road, water, clear
        // areas and neighbours are not tested, so a description can put one there on purpose.
        if (item.bScatter)
            continue;
        if (InBattle(map, item.nTileX, item.nTileY))
            throw fail(item.strWhere, "the tile lies on the battle rectangle");
        if (!take(item.nTileX, item.nTileY, item.byCID, item.lId))
            throw fail(item.strWhere, "the tile lies outside the map");
    }
    // A small linear congruential generator started from the map's seed. Each draw moves it on, so
    // adding, removing or reordering draws changes all later placements.
    uint32_t uDraw = map.uSeed * 2654435761u + 1;
    const auto next = [&](int nRange) {
        uDraw = uDraw * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat with short periods in such a generator. nRange
        // must be above 0.
        return static_cast<int>((uDraw >> 8) % static_cast<uint32_t>(nRange));
    };
    // Over the whole map, decorations go round screen-sized regions in turn, so every screen
    // gets its share; the turn runs on from one scatter line to the next.
    const int nRegionsX = std::max(1, layout.lWidth / kRegionWidth);
    const int nRegionsY = std::max(1, layout.lHeight / kRegionHeight);
    // At least one region each way keeps the divisions valid on a map smaller than a region.
    const int nRegionW = layout.lWidth / nRegionsX, nRegionH = layout.lHeight / nRegionsY;
    int nRegion = 0, nRegionTries = 0;
    for (const SItemDesc& item : map.items) {
        if (!item.bScatter)
            continue;
        int nPlaced = 0;
        // Every rejected tile costs a try. The limit of 400 per wanted item ends the loop when the
        // map has no room left.
        for (int nTry = 0; nPlaced < item.nCount && nTry < item.nCount * 400; ++nTry) {
            int tx, ty;
            if (item.nNear > 0) {
                // next gives 0 to 2 * near, so near = 5 draws from 5 tiles before the base to 5
                // after it. When bank is given as well, near picks the tile and the bank test
                // below still applies.
                tx = map.nBaseX - item.nNear + next(2 * item.nNear + 1);
                ty = map.nBaseY - item.nNear + next(2 * item.nNear + 1);
            } else if (item.nBank > 0) {
                // Anywhere: the bank is narrow and runs across the whole map.
                const POINT pt = MapCornerTile(layout.lHeight, next(layout.lWidth) & ~(MAP_TILE_WIDTH - 1),
                                               next(layout.lHeight) & ~(MAP_TILE_HEIGHT - 1));
                tx = pt.x + next(2);
                ty = pt.y;
            } else {
                // Gives a region 200 tries before moving on, so one that is all water or road
                // cannot use up the whole allowance.
                if (++nRegionTries > 200) {  // a region with no room left
                    ++nRegion;
                    nRegionTries = 0;
                }
                // Regions run row by row and start over after the last. With 3 by 2 regions,
                // number 4 is column 1 of row 1 and number 6 is the first again. The masks below
                // round these pixels down to a cell corner, 1300 to 1280 for cells 64 wide, which
                // works because the cell sizes are powers of two.
                const int x = nRegion % nRegionsX * nRegionW + next(nRegionW);
                const int y = nRegion / nRegionsX % nRegionsY * nRegionH + next(nRegionH);
                // The tile centred on a cell's corner, or the one centred in the cell.
                const POINT pt = MapCornerTile(layout.lHeight, x & ~(MAP_TILE_WIDTH - 1), y & ~(MAP_TILE_HEIGHT - 1));
                tx = pt.x + next(2);
                ty = pt.y;
            }
            // The cheap tests come first; the distances to road and river walk every segment.
            if (!inside(tx, ty, kEdgeMargin) || InBattle(map, tx, ty) || crowded(tx, ty))
                continue;
            if (std::any_of(map.clear.begin(), map.clear.end(), [&](const RECT& rc) {
                    return tx >= rc.left && tx <= rc.right && ty >= rc.top && ty <= rc.bottom;
                }))
                continue;
            const POINT pt = MapTileCentre(layout.lHeight, POINT{tx, ty});
            // 24 pixels beyond the road's half width.
            if (painter.OnRoad(pt.x, pt.y, 24))
                continue;
            // Off the water, or on the bank: reeds may stand in the shallow edge.
            const double dFromWater = painter.FromWater(pt.x, pt.y);
            // With bank = 40, tiles from 12 pixels inside the water to 40 outside it are kept;
            // without bank, those at least 20 outside.
            if (item.nBank > 0 ? dFromWater < -12 || dFromWater > item.nBank : dFromWater < 20)
                continue;
            if (take(tx, ty, item.byCID, item.lId)) {
                ++nPlaced;
                // Only whole-map scattering takes part in the turn. Items drawn by near or bank
                // leave it where it was.
                if (item.nNear == 0 && item.nBank == 0) {
                    ++nRegion;
                    nRegionTries = 0;
                }
            }
        }
        // A shortfall is an error, not a thinner map, so the description and the map agree on the
        // count.
        if (nPlaced < item.nCount)
            throw fail(item.strWhere, "found room for " + std::to_string(nPlaced) + " of " +
                                          std::to_string(item.nCount));
    }

    const std::vector<uint8_t> mapBytes = writer.Write();
    if (mapBytes.empty())
        throw fail(map.strWhere, "the map writer failed");
    WriteFile(outArea / (map.strName + ".map"), mapBytes);
    stats.nBytes += mapBytes.size();

    // Every cell has its own piece, numbered row by row.
    const int nColumns = tools::GroundColumns(layout.lWidth), nRows = tools::GroundRows(layout.lHeight);
    // 10000 pieces are numbered 0 to 9999. The limit also keeps every number within the index's 16
    // bits.
    if (nColumns * nRows > 10000)
        throw fail(map.strWhere, "more pieces than four digits can number");
    std::vector<uint16_t> numbers(static_cast<size_t>(nColumns) * nRows);
    // The index could let cells share a piece; here cell i simply names piece i, which the writing
    // loop below relies on.
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<uint16_t>(i);
    const std::vector<uint8_t> index =
        tools::WriteGroundIndex(static_cast<uint16_t>(nColumns), static_cast<uint16_t>(nRows), numbers);
    WriteFile(MemberPath(outArea, tools::GroundIndexName(map.strName)), index);
    stats.nBytes += index.size();

    // Pieces of an earlier, larger map must not linger in the pack.
    const fs::path pieceDir = MemberPath(outArea, tools::GroundPieceName(map.strName, 0)).parent_path();
    std::error_code ec;
    // Has to come before the loop, or it would delete the new pieces. The index is already
    // written, so it must not live in this folder. A folder that is not there yet is no error.
    fs::remove_all(pieceDir, ec);
    for (int row = 0; row < nRows; ++row) {
        for (int col = 0; col < nColumns; ++col) {
            // The same row by row numbering as the index: with 10 columns, row 2 and column 3 make
            // piece 23.
            const int nNumber = row * nColumns + col;
            const std::vector<uint8_t> jpeg = tools::WriteGroundPiece(
                painter.Paint(col * tools::GROUND_PIECE_WIDTH, row * tools::GROUND_PIECE_HEIGHT));
            if (jpeg.empty())
                throw fail(map.strWhere, "piece " + std::to_string(nNumber) + " did not encode");
            WriteFile(MemberPath(outArea, tools::GroundPieceName(map.strName, nNumber)), jpeg);
            stats.nBytes += jpeg.size();
            ++stats.nPieces;
        }
    }
    return stats;
}

}  // namespace

// Returns 2 for wrong usage, 1 when a build fails and 0 when all maps are written. The first
// failure stops the run, and maps finished before it stay on disk.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makemap DESCRIPTION_DIR OUTDIR\n");
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        const fs::path outArea = fs::path(argv[2]) / "Area";
        // The whole description is read and checked before the first map is made, so a bad line in
        // the last file leaves the output untouched.
        for (const SMapDesc& map : ReadDescription(argv[1])) {
            const SMapStats stats = MakeMap(map, outArea);
            // Measured from the start of the run, reading included, so with several maps each
            // figure contains the ones before it.
            const double dSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("makemap: %s %d x %d, base tile (%d, %d), %d items, %d pieces, %zu bytes, %.2f s\n",
                        map.strName.c_str(), map.nWidth, map.nHeight, map.nBaseX, map.nBaseY, stats.nItems,
                        stats.nPieces, stats.nBytes, dSeconds);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makemap: %s\n", e.what());
        return 1;
    }
    return 0;
}
