// The font cache of the user interface: one engine font per face, size and style, shared by
// everyone who asks. Controls ask by size through two tables (normal and outline fonts of the
// current face); the rich-text views ask with the whole combination.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ITTFont;

// One font the cache made. The font file's bytes stay with it, since the engine font reads them
// for as long as it lives; every font of one face shares one copy, read once.
struct ST_FontInfo {
    std::string strFace;  // the font file name, as first asked for
    int nSize = 0;
    int bBold = 0;
    int bItalic = 0;
    int bUnderline = 0;
    int bOutline = 0;
    int nParam = 0;  // given to the engine font when made; not part of the lookup
    std::shared_ptr<const std::vector<uint8_t>> pBytes;
    ITTFont* pFont = nullptr;
    int nRef = 0;
};

class XFontCreate {
public:
    static constexpr int kTableSize = 100;  // sizes 1..99
    static constexpr int kTableParam = 128;

    static XFontCreate* Get();
    // Clears and deletes the cache; the next Get makes a new one.
    static void Destroy();

    // Sets the face of the two tables. Fonts already handed out from them take on the new face
    // in place, so every holder draws with it from then on.
    void SetFaceName(const char* szFace);
    const char* GetFaceName() const { return m_strFace.c_str(); }

    // Null outside 1..99, or when the font cannot be made (the next call tries again).
    ITTFont* GetFont(int nSize);
    ITTFont* GetOutlineFont(int nSize);

    // The font of an equal request (faces compared whole and ignoring case; the parameter is
    // not compared), counted once more; else a new one. Null when it cannot be made.
    ITTFont* FindOrCreateFont(const char* szFace, int nSize, int bBold, int bItalic, int bUnderline, int bOutline,
                              int nParam);
    const ST_FontInfo* FindFontInfo(const ITTFont* pFont) const;

    // Every filled table slot n takes on the font of size n + offset (a debugging aid).
    void SetSizeOffset(int nOffset);

    // Releases every font and empties both tables.
    void Clear();
    size_t GetEntryCount() const { return m_entries.size(); }

private:
    XFontCreate() = default;
    ITTFont* TableFont(ITTFont** ppTable, int nSize, int bOutline);
    // Hands each filled slot of both tables the font of its size plus the offset.
    void Reassign(int nOffset);
    bool CreateFont(ST_FontInfo& info) const;
    // The face's file, from a font already made of it or read from the pack; null when unread.
    std::shared_ptr<const std::vector<uint8_t>> FaceBytes(const std::string& strFace) const;

    std::string m_strFace;
    // Held by pointer: FindFontInfo hands the entries out.
    std::vector<std::unique_ptr<ST_FontInfo>> m_entries;
    ITTFont* m_normal[kTableSize] = {};
    ITTFont* m_outline[kTableSize] = {};
};
