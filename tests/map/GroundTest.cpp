// The ground layer over pieces and indexes made by the ground writer, drawn by a real engine's
// canvas: what reaches the screen at each view, the piece cache's order and the table entries
// it clears, the index length rule, refused pieces, maps smaller than the screen, the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "map/MapFormat.h"
#include "map/MapGround.h"
#include "platform/jpeg/Jpeg.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/FileRead.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "tools/GroundWriter.h"
#include "tools/MemFileSystem.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int PW = tools::GROUND_PIECE_WIDTH;
constexpr int PH = tools::GROUND_PIECE_HEIGHT;
constexpr uint16_t BACK = 0x1234;  // never what a piece or the black fill gives
const char kMap[] = "T";
const char kFolder[] = "Grd\\T\\";
const char kSizeError[] = "mai file and map file size error!";

// Smooth gradients, so the encoder keeps them, and a colour of its own for each seed.
Bytes PiecePixels(int nSeed, int w = PW, int h = PH)
{
    Bytes rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<uint8_t>(20 + x * 150 / w + (nSeed * 13) % 80);
            p[1] = static_cast<uint8_t>(20 + y * 150 / h + (nSeed * 7) % 80);
            p[2] = static_cast<uint8_t>(30 + (nSeed * 37) % 190);
        }
    return rgb;
}

// What the game should show for a piece: the decoder's own BGR, as RGB565.
std::vector<uint16_t> Decode565(const Bytes& jpeg)
{
    JPEG_CORE_PROPERTIES props;
    EXPECT_EQ(ijlInit(&props), IJL_OK);
    props.JPGBytes = jpeg.data();
    props.JPGSizeBytes = static_cast<int>(jpeg.size());
    EXPECT_EQ(ijlRead(&props, IJL_JBUFF_READPARAMS), IJL_OK);
    Bytes bgr(static_cast<size_t>(PW) * PH * 3);
    props.DIBBytes = bgr.data();
    props.DIBWidth = PW;
    props.DIBHeight = PH;
    props.DIBChannels = 3;
    props.DIBColor = IJL_BGR;
    props.DIBPadBytes = 0;
    EXPECT_EQ(ijlRead(&props, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
    ijlFree(&props);
    std::vector<uint16_t> pixels(static_cast<size_t>(PW) * PH);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint16_t>((bgr[3 * i + 2] >> 3) << 11 | (bgr[3 * i + 1] >> 2) << 5 | bgr[3 * i] >> 3);
    return pixels;
}

std::vector<int> Numbers(const CMapGround& ground)
{
    std::vector<int> numbers;
    for (int row = 0; row < ground.GetRows(); ++row)
        for (int col = 0; col < ground.GetColumns(); ++col)
            numbers.push_back(ground.GetPiece(col, row)->nNumber);
    return numbers;
}

class GroundTest : public test::CanvasTest {
protected:
    static constexpr int SCREEN_W = 1024;
    static constexpr int SCREEN_H = 600;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartCanvas(SCREEN_W, SCREEN_H, BACK));
        g_pFileSystem[FS_AREA] = &m_fs;
    }

    void TearDown() override
    {
        m_ground.Unload();
        EXPECT_EQ(m_fs.GetOpenCount(), 0) << "a file object was never released";
        StopCanvas();
    }

    // Piece nNumber of the folder, with the pixels the screen should get from it.
    void AddPiece(int nNumber, const Bytes& jpeg)
    {
        ASSERT_FALSE(jpeg.empty());
        m_fs.Add(tools::GroundPieceName(kMap, nNumber), jpeg);
        m_Expected[nNumber] = Decode565(jpeg);
    }
    void AddPieces(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            AddPiece(i, tools::WriteGroundPiece(PiecePixels(i)));
    }

    bool Load(int w, int h, const RECT& rcView, const Bytes* pIndex)
    {
        IFileObject* pFile = nullptr;
        if (pIndex) {
            m_fs.Add("Mai\\T.mai", *pIndex);
            pFile = m_fs.GetFile("Mai\\T.mai");
        }
        const bool bOk = m_ground.Load(w, h, rcView, kFolder, pFile);
        if (pFile)
            pFile->Release();
        return bOk;
    }
    // Cell i holds piece i.
    bool LoadPlain(int w, int h, const RECT& rcView)
    {
        const int nColumns = tools::GroundColumns(w), nRows = tools::GroundRows(h);
        std::vector<uint16_t> numbers(static_cast<size_t>(nColumns) * nRows);
        for (size_t i = 0; i < numbers.size(); ++i)
            numbers[i] = static_cast<uint16_t>(i);
        const Bytes index = tools::WriteGroundIndex(nColumns, nRows, numbers);
        return Load(w, h, rcView, &index);
    }

    void Draw()
    {
        m_pCanvas->Fill(BACK, nullptr);
        m_ground.Draw(m_pCanvas);
    }
    void MoveTo(int x, int y)
    {
        const RECT& rc = m_ground.GetViewRect();
        m_ground.MoveView(x - rc.left, y - rc.top);
    }

    // Every screen pixel of the view: its piece's pixel, black where no piece shows, and the
    // untouched background outside the view's size. Gives the number of wrong pixels.
    int CountWrongPixels(const std::string& strWhere)
    {
        const RECT rc = m_ground.GetViewRect();
        const int w = rc.right - rc.left, h = rc.bottom - rc.top;
        int nWrong = 0;
        for (int sy = 0; sy < SCREEN_H; ++sy) {
            const uint16_t* pRow = m_pTarget->GetRow(sy);
            const int wy = rc.top + sy;
            for (int sx = 0; sx < SCREEN_W; ++sx) {
                uint16_t wWant = BACK;
                if (sx < w && sy < h) {
                    wWant = 0;
                    const int wx = rc.left + sx;
                    const std::vector<uint16_t>* pPixels = wx >= 0 && wy >= 0 ? ExpectedAt(wx / PW, wy / PH) : nullptr;
                    if (pPixels)
                        wWant = (*pPixels)[static_cast<size_t>(wy % PH) * PW + wx % PW];
                }
                if (pRow[sx] != wWant && nWrong++ == 0)
                    ADD_FAILURE() << strWhere << ": screen (" << sx << ", " << sy << ") is " << pRow[sx]
                                  << ", not " << wWant;
            }
        }
        return nWrong;
    }

    // The pixels of the piece a cell shows; null for none (black).
    const std::vector<uint16_t>* ExpectedAt(int nCol, int nRow)
    {
        const SGroundPiece* pPiece = m_ground.GetPiece(nCol, nRow);
        if (!pPiece || pPiece->nNumber == GROUND_NO_PIECE)
            return nullptr;
        if (pPiece->nNumber != m_nLastNumber) {
            const auto it = m_Expected.find(pPiece->nNumber);
            m_pLastPixels = it == m_Expected.end() ? nullptr : &it->second;
            m_nLastNumber = pPiece->nNumber;
        }
        return m_pLastPixels;
    }

    tools::MemFileSystem m_fs;
    std::map<int, std::vector<uint16_t>> m_Expected;
    int m_nLastNumber = GROUND_NO_PIECE;
    const std::vector<uint16_t>* m_pLastPixels = nullptr;
    CMapGround m_ground;
};

}  // namespace

TEST(GroundWriter, WritesBaselinePiecesAndRowMajorIndexTheSameEveryTime)
{
    const Bytes jpeg = tools::WriteGroundPiece(PiecePixels(3));
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg, tools::WriteGroundPiece(PiecePixels(3)));
    // SOI, then a baseline frame header (SOF0) and no progressive one.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    bool bBaseline = false, bProgressive = false;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        bBaseline |= jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0;
        bProgressive |= jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2;
    }
    EXPECT_TRUE(bBaseline);
    EXPECT_FALSE(bProgressive);
    EXPECT_TRUE(tools::WriteGroundPiece(PiecePixels(3, 200, 150)).empty());

    EXPECT_EQ(tools::WriteGroundIndex(3, 1, {7, 0xFFFF, 0x1234}),
              (Bytes{3, 0, 1, 0, 7, 0, 0xFF, 0xFF, 0x34, 0x12}));
    EXPECT_TRUE(tools::WriteGroundIndex(3, 1, {7, 0}).empty());
    EXPECT_EQ(tools::GroundPieceName("Battle01", 12), "Grd\\Battle01\\0012.jpg");
    EXPECT_EQ(tools::GroundIndexName("Battle01"), "Mai\\Battle01.mai");
}

// 3000 x 1500 is 8 x 5 pieces; the first screen decodes columns 0-2 of rows 0-1 and no more.
TEST_F(GroundTest, DrawShowsThePiecesUnderTheViewAtEachPosition)
{
    AddPieces(40);
    ASSERT_TRUE(LoadPlain(3000, 1500, RECT{0, 0, SCREEN_W, SCREEN_H}));
    EXPECT_EQ(m_ground.GetColumns(), 8);
    EXPECT_EQ(m_ground.GetRows(), 5);
    Draw();
    EXPECT_EQ(CountWrongPixels("view (0, 0)"), 0);
    EXPECT_EQ(m_ground.GetCachedCount(), 6u);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(m_ground.GetPiece(col, row)->pBitmap != nullptr, col < 3 && row < 2) << col << ", " << row;

    const struct {
        int x, y;
    } views[] = {{377, 211}, {799, 299}, {800, 300}, {1976, 900}, {1201, 17}};
    for (const auto& v : views) {
        MoveTo(v.x, v.y);
        ASSERT_EQ(m_ground.GetViewRect().left, v.x);
        ASSERT_EQ(m_ground.GetViewRect().top, v.y);
        Draw();
        EXPECT_EQ(CountWrongPixels("view (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"), 0);
    }
    EXPECT_TRUE(m_log.errors.empty());
}

// 10 x 7 cells; cells 0, 1 and 69 share piece 0, cell i in 2..68 holds piece i - 1. A view of
// one piece walks the cells, so each draw shows exactly one.
TEST_F(GroundTest, CacheEvictsFirstInFirstOutAndClearsEveryCellOfTheBitmap)
{
    AddPieces(68);
    std::vector<uint16_t> numbers(70);
    for (size_t i = 2; i < 69; ++i)
        numbers[i] = static_cast<uint16_t>(i - 1);
    const Bytes index = tools::WriteGroundIndex(10, 7, numbers);
    ASSERT_TRUE(Load(4000, 2100, RECT{0, 0, PW, PH}, &index));
    const auto cell = [&](int i) { return m_ground.GetPiece(i % 10, i / 10); };
    const auto show = [&](int i) {
        MoveTo(i % 10 * PW, i / 10 * PH);
        Draw();
        EXPECT_EQ(CountWrongPixels("cell " + std::to_string(i)), 0);
    };

    const int nReads = m_fs.GetReadCount();
    show(0);
    show(1);
    EXPECT_EQ(m_fs.GetReadCount(), nReads + 1) << "a repeated piece is decoded once";
    EXPECT_EQ(cell(0)->pBitmap, cell(1)->pBitmap);
    for (int i = 2; i <= 60; ++i)
        show(i);
    EXPECT_EQ(m_ground.GetCachedCount(), CGroundPieceCache::MAX_PIECES);
    // Found in the cache, which does not make piece 0 young again.
    show(69);
    EXPECT_EQ(m_fs.GetReadCount(), nReads + 60);
    EXPECT_EQ(cell(69)->pBitmap, cell(0)->pBitmap);

    show(61);  // piece 60, the 61st
    EXPECT_EQ(m_fs.GetReadCount(), nReads + 61);
    EXPECT_EQ(m_ground.GetCachedCount(), CGroundPieceCache::MAX_PIECES);
    for (int i : {0, 1, 69}) {
        EXPECT_EQ(cell(i)->pBitmap, nullptr) << "cell " << i;
        EXPECT_EQ(cell(i)->wState, 0) << "cell " << i;
        EXPECT_EQ(cell(i)->nNumber, 0) << "cell " << i << " is decoded again when needed";
    }
    EXPECT_NE(cell(2)->pBitmap, nullptr);

    // Piece 0 comes back and pushes out piece 1, the next oldest; every cell of piece 0 draws.
    show(1);
    show(0);
    show(69);
    EXPECT_EQ(m_fs.GetReadCount(), nReads + 62);
    EXPECT_EQ(cell(2)->pBitmap, nullptr);
    EXPECT_EQ(cell(0)->pBitmap, cell(1)->pBitmap);
    show(2);
    EXPECT_EQ(m_fs.GetReadCount(), nReads + 63);
}

// A 3 x 2 grid. Numbers used = min(count in the file, cells, numbers the bytes hold).
TEST_F(GroundTest, IndexFillsOnlyTheCellsItsCountAndLengthCover)
{
    const auto mai = [](uint16_t wCols, uint16_t wRows, std::vector<uint16_t> numbers, size_t nExtra = 0) {
        Bytes b{static_cast<uint8_t>(wCols), static_cast<uint8_t>(wCols >> 8), static_cast<uint8_t>(wRows),
                static_cast<uint8_t>(wRows >> 8)};
        for (uint16_t w : numbers) {
            b.push_back(static_cast<uint8_t>(w));
            b.push_back(static_cast<uint8_t>(w >> 8));
        }
        b.resize(b.size() + nExtra, 0xAB);
        return b;
    };
    constexpr int N = GROUND_NO_PIECE;
    const struct Case {
        const char* szName;
        Bytes index;
        bool bLoads;
        bool bSizeError;
        std::vector<int> numbers;
    } cases[] = {
        {"empty", {}, false, false, {}},
        {"three bytes", {3, 0, 2}, false, false, {}},
        {"header only", mai(3, 2, {}), true, false, {N, N, N, N, N, N}},
        {"exact", mai(3, 2, {5, 4, 3, 2, 1, 0}), true, false, {5, 4, 3, 2, 1, 0}},
        {"truncated", mai(3, 2, {5, 4, 3, 2}), true, false, {5, 4, 3, 2, N, N}},
        {"half a number at the end", mai(3, 2, {5, 4, 3}, 1), true, false, {5, 4, 3, N, N, N}},
        {"longer than its count", mai(3, 2, {5, 4, 3, 2, 1, 0, 9, 9}), true, false, {5, 4, 3, 2, 1, 0}},
        {"fewer cells than the map", mai(2, 2, {9, 8, 7, 6}), true, true, {9, 8, 7, 6, N, N}},
        {"more cells than the map", mai(100, 100, {9, 8, 7, 6, 5, 4, 3}), true, true, {9, 8, 7, 6, 5, 4}},
        {"largest count, few numbers", mai(65535, 65535, {1, 2}), true, true, {1, 2, N, N, N, N}},
        {"no-piece cells", mai(3, 2, {65535, 5, 65535, 40000, 7, 0}), true, false, {N, 5, N, N, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_log.errors.clear();
        ASSERT_EQ(Load(1200, 600, RECT{0, 0, 1200, 600}, &c.index), c.bLoads);
        EXPECT_EQ(m_log.HasError(kSizeError), c.bSizeError);
        if (c.bLoads)
            EXPECT_EQ(Numbers(m_ground), c.numbers);
        else
            EXPECT_EQ(m_ground.GetColumns(), 0);
    }

    // No index at all: cell i gets piece i.
    ASSERT_TRUE(Load(1200, 600, RECT{0, 0, 1200, 600}, nullptr));
    EXPECT_EQ(Numbers(m_ground), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Cells 0-3 cannot be shown and stay black without being tried again; cell 4 is a grey piece.
TEST_F(GroundTest, PiecesThatAreNotPiecesDrawBlackOnce)
{
    m_fs.Add(tools::GroundPieceName(kMap, 0), tools::WriteJpeg(PiecePixels(0, 200, 150), 200, 150));
    m_fs.Add(tools::GroundPieceName(kMap, 1), Bytes(4000, 0x5A));
    Bytes huge = tools::WriteGroundPiece(PiecePixels(2));
    huge.resize(CGroundPieceLoader::MAX_FILE_SIZE + 1);
    m_fs.Add(tools::GroundPieceName(kMap, 2), huge);
    Bytes grey(static_cast<size_t>(PW) * PH);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<uint8_t>(40 + (i % PW) / 3);
    AddPiece(4, tools::WriteJpeg(grey, PW, PH, 1));

    ASSERT_TRUE(LoadPlain(2000, 300, RECT{0, 0, SCREEN_W, SCREEN_H}));
    Draw();  // cells 0-2
    MoveTo(976, 0);
    Draw();  // cells 2-4
    EXPECT_EQ(CountWrongPixels("cells 2-4"), 0);
    EXPECT_TRUE(m_log.HasError("Grd\\T\\0000.jpg is 200 x 150, not 400 x 300")) << "the wrong size is named";
    EXPECT_TRUE(m_log.HasError("Grd\\T\\0002.jpg"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_ground.GetPiece(i, 0)->nNumber, GROUND_NO_PIECE) << "cell " << i;
    EXPECT_NE(m_ground.GetPiece(4, 0)->pBitmap, nullptr);
    EXPECT_EQ(m_ground.GetCachedCount(), 1u);

    const int nReads = m_fs.GetReadCount();
    MoveTo(0, 0);
    Draw();
    EXPECT_EQ(CountWrongPixels("cells 0-2"), 0);
    EXPECT_EQ(m_fs.GetReadCount(), nReads);
}

// The map view places a screen-sized view over a smaller map at a negative origin; nothing is
// drawn from outside the piece grid, and the view cannot scroll on that axis.
TEST_F(GroundTest, MapSmallerThanTheScreenDrawsFromANegativeOrigin)
{
    const struct Case {
        int w, h;
        RECT rcView;
    } cases[] = {
        {800, 600, {-224, 0, 800, 600}},
        {1600, 300, {0, -300, SCREEN_W, 300}},
        {1000, 400, {-24, -200, 1000, 400}},
    };
    AddPieces(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        ASSERT_TRUE(LoadPlain(c.w, c.h, c.rcView));
        Draw();
        EXPECT_EQ(CountWrongPixels("first screen"), 0);
        const RECT before = m_ground.GetViewRect();
        EXPECT_EQ(m_ground.MoveView(300, 300), c.w > SCREEN_W || c.h > SCREEN_H);
        EXPECT_EQ(m_ground.GetViewRect().left == before.left, c.w <= SCREEN_W);
        EXPECT_EQ(m_ground.GetViewRect().top == before.top, c.h <= SCREEN_H);
        Draw();
        EXPECT_EQ(CountWrongPixels("after a scroll"), 0);
    }
}

TEST_F(GroundTest, MoveViewStaysInsideTheMap)
{
    ASSERT_TRUE(Load(3000, 1500, RECT{0, 0, SCREEN_W, SCREEN_H}, nullptr));
    const struct Step {
        int dx, dy;
        bool bMoved;
        int x, y;
    } steps[] = {
        {0, 0, false, 0, 0},          {-10, -10, false, 0, 0},      {10, -5, true, 10, 0},
        {100, 50, true, 110, 50},     {5000, 0, true, 1976, 50},    {1, 1, true, 1976, 51},
        {0, 5000, true, 1976, 900},   {20, 20, false, 1976, 900},   {-50000, -50000, true, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.dx) + ", " + std::to_string(s.dy));
        EXPECT_EQ(m_ground.MoveView(s.dx, s.dy), s.bMoved);
        const RECT rc = m_ground.GetViewRect();
        EXPECT_EQ(rc.left, s.x);
        EXPECT_EQ(rc.top, s.y);
        EXPECT_EQ(rc.right - rc.left, SCREEN_W);
        EXPECT_EQ(rc.bottom - rc.top, SCREEN_H);
    }
    const POINT pt = m_ground.WorldToScreen(POINT{500, 400});
    MoveTo(100, 30);
    EXPECT_EQ(m_ground.WorldToScreen(POINT{500, 400}).x, pt.x - 100);
    EXPECT_EQ(m_ground.ScreenToWorld(POINT{5, 6}).y, 36);
}

TEST_F(GroundTest, SetViewSizeRefusesZeroAndResizesFromTheOrigin)
{
    AddPieces(40);
    ASSERT_TRUE(LoadPlain(3000, 1500, RECT{100, 200, 100 + SCREEN_W, 200 + SCREEN_H}));
    EXPECT_FALSE(m_ground.SetViewSize(0, 400));
    EXPECT_FALSE(m_ground.SetViewSize(800, 0));
    EXPECT_EQ(m_ground.GetViewRect().right, 100 + SCREEN_W);

    ASSERT_TRUE(m_ground.SetViewSize(800, 400));
    const RECT rc = m_ground.GetViewRect();
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.top, 200);
    EXPECT_EQ(rc.right, 900);
    EXPECT_EQ(rc.bottom, 600);
    Draw();
    EXPECT_EQ(CountWrongPixels("800 x 400"), 0) << "only the view's size is drawn";
    // The smaller view reaches further before it meets the edge.
    m_ground.MoveView(5000, 5000);
    EXPECT_EQ(m_ground.GetViewRect().left, 2200);
    EXPECT_EQ(m_ground.GetViewRect().top, 1100);
    Draw();
    EXPECT_EQ(CountWrongPixels("bottom right"), 0);
}

TEST_F(GroundTest, UnloadReleasesThePiecesAndDrawsNothing)
{
    AddPieces(6);
    ASSERT_TRUE(LoadPlain(1200, 600, RECT{0, 0, SCREEN_W, SCREEN_H}));
    Draw();
    EXPECT_EQ(m_ground.GetCachedCount(), 3u * 2u);
    m_ground.Unload();
    EXPECT_EQ(m_ground.GetCachedCount(), 0u);
    EXPECT_EQ(m_ground.GetPiece(0, 0), nullptr);
    Draw();
    EXPECT_EQ(m_pTarget->GetRow(0)[0], BACK);
}

namespace {

int Green(uint16_t w) { return w >> 5 & 63; }

// A sample map as its description in data/map/ gives it; a ford column of 0 for no river.
struct SSampleMap {
    const char* szName;
    POINT ptBase;
    int32_t lFordColumn;
};

const SSampleMap kSampleMaps[] = {
    {"Battle01", {96, 95}, 0},
    {"Battle02", {100, 50}, 93},
};

class SampleMapTest : public GroundTest, public ::testing::WithParamInterface<SSampleMap> {};

// The blue share of the ground about world (x, y), over a box of 9 x 9 pixels: water is
// bluer than the grass, the earth and the road of either map.
double BlueShare(const std::vector<std::vector<uint16_t>>& pieces, int nColumns, LONG x, LONG y)
{
    long r = 0, g = 0, b = 0;
    for (LONG dy = -4; dy <= 4; ++dy)
        for (LONG dx = -4; dx <= 4; ++dx) {
            const LONG px = x + dx, py = y + dy;
            const uint16_t w = pieces[static_cast<size_t>(py / PH * nColumns + px / PW)]
                                     [static_cast<size_t>(py % PH * PW + px % PW)];
            r += (w >> 11) * 2;  // 5 bits against green's 6
            g += w >> 5 & 63;
            b += (w & 31) * 2;
        }
    return static_cast<double>(b) / static_cast<double>(r + g + b);
}

}  // namespace

// The sample maps of the run folder's Area pack: their decorations keep off the battle field,
// the index covers the map, the pieces are patterned and meet without seams, and a river's
// ford lies across all five battle lines at its column while the ground from the placement
// cells past it to the gates stays dry.
TEST_P(SampleMapTest, GroundCoversTheMapWithoutSeams)
{
    const SSampleMap& sample = GetParam();
    const std::filesystem::path area = std::filesystem::path(test::RunFolder()) / "Data" / "Area.pak";
    if (!std::filesystem::exists(area))
        GTEST_SKIP() << "no " << area.string();
    IFileSystem* pArea = m_pEngine->CreateFileSystem(area.string().c_str(), 1);
    ASSERT_NE(pArea, nullptr);

    const std::string strName = sample.szName;
    const Bytes map = test::ReadWhole(pArea, (strName + ".map").c_str());
    SMapFileHeader header;
    SMapLayout layout;
    ASSERT_TRUE(ReadMapHeader(map, header));
    ASSERT_EQ(CheckMapLayout(header, map.size(), layout), nullptr);
    EXPECT_EQ(std::string(header.szName), strName);
    // The base tile the description names, and the battle rectangle around it.
    const POINT ptBase = sample.ptBase;
    for (const POINT d : {POINT{-16, -16}, POINT{16, 16}, POINT{-16, 16}, POINT{16, -16}}) {
        const POINT pt = MapTileCentre(layout.lHeight, POINT{ptBase.x + d.x, ptBase.y + d.y});
        EXPECT_TRUE(pt.x >= 0 && pt.y >= 0 && pt.x < layout.lWidth && pt.y < layout.lHeight);
    }
    int nItems = 0;
    for (int32_t b = 0; b < layout.lBlocks; ++b) {
        const POINT ptBlock = GetMapBlockOrigin(layout, b);
        int32_t lRows = 0, lSteps = 0;
        GetMapBlockSize(layout, ptBlock.x, ptBlock.y, lRows, lSteps);
        uint32_t dwOffset = 0;
        ASSERT_TRUE(ReadMapBlockOffset(map, b, dwOffset));
        std::vector<SMapTileData> tiles;
        ASSERT_TRUE(ParseMapBlock(map, dwOffset, lRows * lSteps, {}, tiles));
        for (const SMapTileData& tile : tiles) {
            const POINT pt = MapZigzagTile(MapCornerTile(layout.lHeight, ptBlock.x, ptBlock.y), lSteps, tile.lStep);
            EXPECT_FALSE(std::abs(pt.x - ptBase.x) <= 9 && std::abs(pt.y - ptBase.y) <= 4)
                << "a decoration on the battle field at " << pt.x << ", " << pt.y;
            for (const SMapItemData& item : tile.items) {
                EXPECT_TRUE(item.byCID == 1 || item.byCID == 2);
                ++nItems;
            }
        }
    }
    EXPECT_GE(nItems, 100);

    const Bytes index = test::ReadWhole(pArea, tools::GroundIndexName(strName).c_str());
    const int nColumns = tools::GroundColumns(layout.lWidth), nRows = tools::GroundRows(layout.lHeight);
    ASSERT_EQ(index.size(), 4u + 2u * nColumns * nRows);
    EXPECT_EQ(index[0] | index[1] << 8, nColumns);
    EXPECT_EQ(index[2] | index[3] << 8, nRows);

    std::vector<std::vector<uint16_t>> pieces;
    for (int i = 0; i < nColumns * nRows; ++i) {
        ASSERT_EQ(index[4 + 2 * i] | index[5 + 2 * i] << 8, i);
        const Bytes jpeg = test::ReadWhole(pArea, tools::GroundPieceName(strName, i));
        ASSERT_FALSE(jpeg.empty()) << "piece " << i;
        ASSERT_LE(jpeg.size(), static_cast<size_t>(CGroundPieceLoader::MAX_FILE_SIZE));
        pieces.push_back(Decode565(jpeg));
    }
    // Across an edge the picture changes no more than across a block boundary of the JPEG
    // inside a piece (x 199 | 200, y 143 | 144).
    long nInside = 0, nAcross = 0, nSpread = 0;
    for (int row = 0; row < nRows; ++row)
        for (int col = 0; col + 1 < nColumns; ++col) {
            const auto& a = pieces[static_cast<size_t>(row * nColumns + col)];
            const auto& b = pieces[static_cast<size_t>(row * nColumns + col + 1)];
            for (int y = 0; y < PH; ++y) {
                const size_t r = static_cast<size_t>(y) * PW;
                nInside += std::abs(Green(a[r + PW / 2 - 1]) - Green(a[r + PW / 2]));
                nAcross += std::abs(Green(a[r + PW - 1]) - Green(b[r]));
                nSpread += std::abs(Green(a[r + PW / 2]) - Green(a[r]));
            }
        }
    for (int row = 0; row + 1 < nRows; ++row)
        for (int col = 0; col < nColumns; ++col) {
            const auto& a = pieces[static_cast<size_t>(row * nColumns + col)];
            const auto& b = pieces[static_cast<size_t>((row + 1) * nColumns + col)];
            for (int x = 0; x < PW; ++x) {
                nInside += std::abs(Green(a[143u * PW + x]) - Green(a[144u * PW + x]));
                nAcross += std::abs(Green(a[static_cast<size_t>(PH - 1) * PW + x]) - Green(b[x]));
            }
        }
    EXPECT_LT(nAcross, nInside * 115 / 100) << "seams at the piece edges";
    EXPECT_GT(nSpread, nInside) << "the ground is not patterned";

    // Along each battle line, from its start 9 tiles before the base to the gates' column 11
    // after it: wet at the ford's column (or nowhere on a map with no river), dry from the
    // second placement cell past it on.
    constexpr double WET = 0.31;
    for (int32_t lLine = 0; lLine < 5; ++lLine) {
        const LONG ty = ptBase.y - 4 + 2 * lLine;
        for (LONG tx = ptBase.x - 9; tx <= ptBase.x + 11; ++tx) {
            const POINT pt = MapTileCentre(layout.lHeight, POINT{tx, ty});
            const double dShare = BlueShare(pieces, nColumns, pt.x, pt.y);
            if (sample.lFordColumn != 0 && tx == sample.lFordColumn) {
                EXPECT_GT(dShare, WET) << "no water at the ford on line " << lLine + 1 << " at " << tx;
            } else if (sample.lFordColumn == 0 || tx >= sample.lFordColumn + 4) {
                EXPECT_LT(dShare, WET) << "water on line " << lLine + 1 << " at " << tx;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SampleMaps, SampleMapTest, ::testing::ValuesIn(kSampleMaps),
                         [](const ::testing::TestParamInfo<SSampleMap>& info) {
                             return std::string(info.param.szName);
                         });
