// What the parts of the display data builder share: the description's entries with their
// checked getters, the record writers, cutting art into sprite frames and the output folder.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "display/ResLoader.h"
#include "tools/ArtGen.h"
#include "tools/MakeDataGen.h"
#include "tools/SpriteWriter.h"

namespace tools::makedata {

// Every id of the display layer stays below the cache's kind bases.
constexpr int kMaxResId = MAX_RES_ID;

struct DescError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An entry with the checked getters the builders read it through.
struct Entry : SDescEntry {
    [[noreturn]] void Fail(const std::string& strWhy) const { throw DescError(strWhere + ": " + strWhy); }

    const std::string* Find(const std::string& strKey) const
    {
        for (const auto& kv : keys)
            if (kv.first == strKey) return &kv.second;
        return nullptr;
    }
    std::vector<std::string> All(const std::string& strKey) const
    {
        std::vector<std::string> v;
        for (const auto& kv : keys)
            if (kv.first == strKey) v.push_back(kv.second);
        return v;
    }
    std::vector<long> Ints(const std::string& strValue, char cSep = ',') const
    {
        std::vector<long> v;
        std::stringstream ss(strValue);
        std::string item;
        while (std::getline(ss, item, cSep)) {
            char* pEnd = nullptr;
            long n = std::strtol(item.c_str(), &pEnd, 0);
            if (item.empty() || *pEnd != '\0') Fail("not a number: " + item);
            v.push_back(n);
        }
        return v;
    }
    bool Has(const std::string& strKey) const { return Find(strKey) != nullptr; }
    long Int(const std::string& strKey, long nDefault) const
    {
        const std::string* p = Find(strKey);
        if (!p) return nDefault;
        std::vector<long> v = Ints(*p);
        if (v.size() != 1) Fail(strKey + " takes one number");
        return v[0];
    }
    long IntIn(const std::string& strKey, long nDefault, long nMin, long nMax) const
    {
        long n = Int(strKey, nDefault);
        if (n < nMin || n > nMax) Fail(strKey + " out of " + std::to_string(nMin) + ".." + std::to_string(nMax));
        return n;
    }
    std::vector<long> List(const std::string& strKey, size_t nCount, std::vector<long> def) const
    {
        const std::string* p = Find(strKey);
        if (!p) return def;
        std::vector<long> v = Ints(*p);
        if (v.size() != nCount) Fail(strKey + " takes " + std::to_string(nCount) + " numbers");
        return v;
    }
    const std::string& Need(const std::string& strKey) const
    {
        const std::string* p = Find(strKey);
        if (!p) Fail("missing " + strKey);
        return *p;
    }
};

template <typename T>
T Named(const Entry& e, const std::string& strKey, std::initializer_list<std::pair<const char*, T>> names)
{
    const std::string& v = e.Need(strKey);
    for (const auto& n : names)
        if (v == n.first) return n.second;
    e.Fail("unknown " + strKey + ": " + v);
}

FigureKind FigureOf(const Entry& e);

// Byte writer, little-endian.
void PutI32(std::vector<uint8_t>& out, long v);
// Footprint offsets in tiles, then the layer: the tail the map records share.
void PutFootAndLayer(const Entry& e, std::vector<uint8_t>& rec, long nLayerDefault);

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool Empty() const { return x1 < x0; }
    void Add(const Box& b)
    {
        if (b.Empty()) return;
        if (Empty()) { *this = b; return; }
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
};

Box OpaqueBox(const ArtFrame& f);
// The box of the frame as a sprite frame whose offset is the box's place on the art's canvas.
// Nothing drawn gives one transparent pixel at the anchor, since a frame cannot be empty.
SpriteFrame Cut(const ArtFrame& f, Box b);

// The folder the packs' files are written under; each file's folders are made as needed.
class OutFolder {
public:
    explicit OutFolder(std::string strDir) : m_strDir(std::move(strDir)) {}
    void Write(const std::string& strRel, const void* pData, size_t nSize) const;
    // Empty bytes are a writer's refusal.
    void Write(const std::string& strRel, const std::vector<uint8_t>& bytes) const;
    void Write(const std::string& strRel, const std::string& text) const { Write(strRel, text.data(), text.size()); }

private:
    std::string m_strDir;
};

}  // namespace tools::makedata
