// Inside the engine: which tiles of a picture were written, so that only those need copying or
// showing again. Tiles are 32 pixels wide and 8 rows high; a band of rows keeps one bit a tile.
// A picture too wide for a band's bits is always wholly marked.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

namespace kx {

class CTileMask {
public:
    static constexpr int kTileW = 32;
    static constexpr int kTileH = 8;
    static constexpr int kMaxWidth = kTileW * 64;

    // Wholly marked until the next Clear.
    void Resize(int nWidth, int nHeight)
    {
        m_nWidth = std::max(nWidth, 0);
        m_nHeight = std::max(nHeight, 0);
        m_bands.assign(static_cast<size_t>((m_nHeight + kTileH - 1) / kTileH), 0);
        m_bAll = true;
    }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    void Clear()
    {
        std::fill(m_bands.begin(), m_bands.end(), 0);
        m_bAll = m_nWidth > kMaxWidth;
    }
    void AddAll() { m_bAll = true; }

    // Any rectangle; what lies outside the picture is ignored.
    void Add(const RECT& rc)
    {
        const int64_t l = std::max<int64_t>(rc.left, 0), t = std::max<int64_t>(rc.top, 0);
        const int64_t r = std::min<int64_t>(rc.right, m_nWidth), b = std::min<int64_t>(rc.bottom, m_nHeight);
        if (l < r && t < b)
            AddInside(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
    }

    // A rectangle already inside the picture and not empty: 0 <= l < r <= width, and so on.
    void AddInside(int l, int t, int r, int b)
    {
        if (m_bAll)
            return;
        const int c0 = l / kTileW, c1 = (r - 1) / kTileW;
        const uint64_t uBits = (c1 - c0 == 63 ? ~uint64_t(0) : ((uint64_t(1) << (c1 - c0 + 1)) - 1)) << c0;
        for (int i = t / kTileH, nLast = (b - 1) / kTileH; i <= nLast; ++i)
            m_bands[static_cast<size_t>(i)] |= uBits;
    }

    void Add(const CTileMask& other)
    {
        if (other.m_bAll || other.m_bands.size() != m_bands.size()) {
            m_bAll = true;
            return;
        }
        for (size_t i = 0; i < m_bands.size(); ++i)
            m_bands[i] |= other.m_bands[i];
    }

    // f(RECT) for each run of tiles marked here or in pAlso (one of the same size), band by
    // band, cut to the picture; the whole picture as one rectangle when wholly marked.
    template <class F>
    void ForEachRect(F&& f, const CTileMask* pAlso = nullptr) const
    {
        if (m_nWidth <= 0 || m_nHeight <= 0)
            return;
        if (m_bAll || (pAlso && (pAlso->m_bAll || pAlso->m_bands.size() != m_bands.size()))) {
            f(RECT{0, 0, m_nWidth, m_nHeight});
            return;
        }
        for (size_t i = 0; i < m_bands.size(); ++i) {
            const LONG t = static_cast<LONG>(i) * kTileH;
            const LONG b = std::min<LONG>(t + kTileH, m_nHeight);
            for (uint64_t u = m_bands[i] | (pAlso ? pAlso->m_bands[i] : 0); u != 0;) {
                const int c0 = std::countr_zero(u);
                const int n = std::countr_one(u >> c0);
                f(RECT{c0 * kTileW, t, std::min<LONG>((c0 + n) * kTileW, m_nWidth), b});
                u = n + c0 >= 64 ? 0 : u & ~(((uint64_t(1) << n) - 1) << c0);
            }
        }
    }

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bAll = true;
    std::vector<uint64_t> m_bands;
};

}  // namespace kx
