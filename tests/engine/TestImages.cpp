/*
 * Writes BMP and TGA files into byte vectors, laid out field by field. MakePicture supplies
 * colours in rows from top to bottom, and the writers turn them into blue-first pixels in the row
 * order asked for. Both BMP writers start from BmpHead, which sizes the whole file, and then fill
 * in pixels by offset, while TgaFile appends as it goes.
 */
#include "tests/engine/TestImages.h"

namespace test {

// Low byte first, and bits above the sixteenth are dropped. The vector must already reach at + 1,
// since nothing is grown here.
void PutU16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(Bytes& b, size_t at, uint32_t v)
{
    PutU16(b, at, v & 0xFFFF);
    PutU16(b, at + 2, v >> 16);
}

// Drops the low bits without rounding: 248, 252, 248 becomes 31, 63, 31, which is 0xFFFF.
uint16_t To565(Rgba c)
{
    return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

Picture MakePicture(int w, int h, bool bWithAlpha)
{
    Picture pic;
    pic.w = w;
    pic.h = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Alpha wraps at 256, so x = 3 in the first row gives 255 and x = 4 gives 84.
            const uint8_t a = bWithAlpha ? static_cast<uint8_t>((x * 85 + y * 40) & 0xFF) : 255;
            pic.px.push_back({static_cast<uint8_t>(x * 40 & 0xF8), static_cast<uint8_t>(y * 36 & 0xFC),
                              static_cast<uint8_t>((x + y) * 24 & 0xF8), a});
        }
    }
    return pic;
}

namespace {

Bytes BmpHead(int w, int h, int nBits, size_t nPalette, size_t nStride, bool bTopDown)
{
    // 14 bytes of file header and 40 of info header come before the palette, whose entries take 4
    // bytes each.
    const size_t nOffset = 54 + nPalette * 4;
    Bytes b(nOffset + nStride * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<uint32_t>(b.size()));
    PutU32(b, 10, static_cast<uint32_t>(nOffset));
    PutU32(b, 14, 40);
    PutU32(b, 18, static_cast<uint32_t>(w));
    // In a BMP a negative height marks rows stored from the top down.
    PutU32(b, 22, static_cast<uint32_t>(bTopDown ? -h : h));
    PutU16(b, 26, 1);
    PutU16(b, 28, static_cast<uint32_t>(nBits));
    PutU32(b, 46, static_cast<uint32_t>(nPalette));
    return b;
}

}  // namespace

Bytes BmpFile24(const Picture& pic, bool bTopDown)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels are 15 bytes and take 16.
    const size_t nStride = (pic.w * 3 + 3) / 4 * 4;
    Bytes b = BmpHead(pic.w, pic.h, 24, 0, nStride, bTopDown);
    for (int y = 0; y < pic.h; ++y) {
        const int row = bTopDown ? y : pic.h - 1 - y;
        for (int x = 0; x < pic.w; ++x) {
            const Rgba c = pic.At(x, y);
            const size_t at = 54 + row * nStride + x * 3;
            b[at] = c.b;
            b[at + 1] = c.g;
            b[at + 2] = c.r;
        }
    }
    return b;
}

Bytes BmpFile8(int w, int h, const std::vector<uint8_t>& indices, const std::vector<Rgba>& palette, bool bTopDown)
{
    const size_t nStride = (w + 3) / 4 * 4;
    Bytes b = BmpHead(w, h, 8, palette.size(), nStride, bTopDown);
    for (size_t i = 0; i < palette.size(); ++i) {
        // The fourth byte of each entry keeps the zero from BmpHead.
        b[54 + i * 4] = palette[i].b;
        b[54 + i * 4 + 1] = palette[i].g;
        b[54 + i * 4 + 2] = palette[i].r;
    }
    const size_t nPixels = 54 + palette.size() * 4;
    for (int y = 0; y < h; ++y) {
        const int row = bTopDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x)
            b[nPixels + row * nStride + x] = indices[static_cast<size_t>(y) * w + x];
    }
    return b;
}

Bytes TgaFile(const Picture& pic, int nDepth, bool bRle, bool bTopDown)
{
    Bytes b(18, 0);
    // Type 2 is raw true colour, type 10 its run-length form.
    b[2] = bRle ? 10 : 2;
    PutU16(b, 12, static_cast<uint32_t>(pic.w));
    PutU16(b, 14, static_cast<uint32_t>(pic.h));
    b[16] = static_cast<uint8_t>(nDepth);
    // The low bits give the number of alpha bits, and 0x20 puts the origin at the top.
    b[17] = static_cast<uint8_t>((nDepth == 32 ? 8 : 0) | (bTopDown ? 0x20 : 0));
    // Pixels in file order.
    std::vector<Rgba> order;
    for (int i = 0; i < pic.h; ++i) {
        const int y = bTopDown ? i : pic.h - 1 - i;
        for (int x = 0; x < pic.w; ++x)
            order.push_back(pic.At(x, y));
    }
    auto put = [&](const Rgba& c) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        if (nDepth == 32)
            b.push_back(c.a);
    };
    auto same = [](const Rgba& a, const Rgba& c) { return a.r == c.r && a.g == c.g && a.b == c.b && a.a == c.a; };
    if (!bRle) {
        for (const Rgba& c : order)
            put(c);
        return b;
    }
    // Packets may run across rows, as the format allows.
    size_t i = 0;
    while (i < order.size()) {
        size_t n = 1;
        // A packet's length less one is stored in 7 bits, hence at most 128 pixels. A, A, A, B
        // becomes 0x82 A, then 0x00 B.
        while (i + n < order.size() && n < 128 && same(order[i + n], order[i]))
            ++n;
        if (n > 1) {
            b.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
            put(order[i]);
        } else {
            // Compares neighbours, so a raw packet also takes the first pixel of a following run:
            // A, B, B gives raw A B, then B.
            while (i + n < order.size() && n < 128 && !same(order[i + n], order[i + n - 1]))
                ++n;
            b.push_back(static_cast<uint8_t>(n - 1));
            for (size_t k = 0; k < n; ++k)
                put(order[i + k]);
        }
        i += n;
    }
    return b;
}

}  // namespace test
