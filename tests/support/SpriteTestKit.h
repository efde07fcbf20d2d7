// What the sprite and picture tests share: a real engine's canvas manager in g_pCanvasMgr, a
// log that keeps its lines in g_pLog, a small canvas, and files made by our writers.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/TempDir.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"

namespace test {

constexpr uint16_t WHITE = 0xFFFF;
constexpr uint8_t CLEAR = 255;

// A frame filled with one index, with a transparent column on its left.
inline tools::SpriteFrame MakeFrame(int w, int h, uint8_t byIndex, int x = 0, int y = 0)
{
    tools::SpriteFrame f;
    f.nWidth = w;
    f.nHeight = h;
    f.nX = x;
    f.nY = y;
    f.indices.assign(static_cast<size_t>(w) * h, byIndex);
    for (int row = 0; row < h; ++row)
        f.indices[static_cast<size_t>(row) * w] = CLEAR;
    return f;
}

// Colour i is i * 0x0101 (never magenta for i < 255), and colour 1 is white.
inline std::vector<uint16_t> MakePalette(int nColors)
{
    std::vector<uint16_t> pal(static_cast<size_t>(nColors));
    for (int i = 0; i < nColors; ++i)
        pal[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 0x0101);
    if (nColors > 1)
        pal[1] = WHITE;
    return pal;
}

inline void PutU32(std::vector<uint8_t>& bytes, size_t nAt, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[nAt + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutU16(std::vector<uint8_t>& bytes, size_t nAt, uint16_t v)
{
    bytes[nAt] = static_cast<uint8_t>(v);
    bytes[nAt + 1] = static_cast<uint8_t>(v >> 8);
}

inline uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t nAt)
{
    return bytes[nAt] | bytes[nAt + 1] << 8 | bytes[nAt + 2] << 16 | static_cast<uint32_t>(bytes[nAt + 3]) << 24;
}

class SpriteTest : public test::CanvasTest {
protected:
    static constexpr int CANVAS_W = 16;
    static constexpr int CANVAS_H = 16;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartCanvas(CANVAS_W, CANVAS_H)); }

    void TearDown() override
    {
        StopCanvas();
        EXPECT_EQ(m_fs.GetOpenCount(), 0) << "a file object was never released";
    }

    // True when an error line names the file and says why.
    bool Refused(const std::string& strFile, const std::string& strWhy) const
    {
        for (const std::string& line : m_log.errors)
            if (line.find("[" + strFile + "]") != std::string::npos && line.find(strWhy) != std::string::npos)
                return true;
        return false;
    }

    tools::MemFileSystem m_fs;
};

}  // namespace test
