// A static picture (.sfp): one paletted image, decoded by the engine on first use.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "display/ResObject.h"
#include "display/SpriteFormat.h"

class IBitmap;
class ICanvas;
class IFileObject;
class IFileSystem;

class CPic : public CResObject {
public:
    CPic() = default;
    virtual ~CPic();
    CPic(const CPic&) = delete;
    CPic& operator=(const CPic&) = delete;

    // The head's total size.
    uint32_t GetResSize() override;
    void Release() override;

    // The key is not kept. True once the head holds, whether or not the picture decodes.
    bool Load(IFileSystem* pFileSystem, const char* szFileName, uint32_t dwKey);
    // Decodes on first use; null while it cannot (a later call tries again while the file is open).
    IBitmap* GetBitmap();
    int32_t GetWidth() const { return static_cast<int32_t>(m_Head.dwWidth); }
    int32_t GetHeight() const { return static_cast<int32_t>(m_Head.dwHeight); }
    // 256 RGB565 entries, the first ones the file's; null before the picture is decoded.
    const CColor16* GetPalette() const { return m_pPalette.get(); }

    // A null palette draws with the picture's own. The bitmap drawn, or null.
    IBitmap* Draw(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lFlags, const CColor16* pPalette);

private:
    void Clear();

    IBitmap* m_pBitmap = nullptr;
    IFileObject* m_pFile = nullptr;
    std::unique_ptr<CColor16[]> m_pPalette;
    SPicHead m_Head;
    std::string m_strFileName;
};
