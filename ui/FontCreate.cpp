/*
 * Makes engine fonts on demand and keeps them until Clear. A request goes through
 * FindOrCreateFont, which returns a matching entry of m_entries or has CreateFont build one from
 * file bytes that FaceBytes shares or reads. The two size tables sit on top: TableFont fills them
 * on first use with plain pointers to fonts the entries own. A change of face or size offset keeps
 * those pointers and hands new contents to the fonts behind them, so holders need not ask again.
 */
#include "ui/FontCreate.h"

#include <strings.h>

#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "ui/UIHelpers.h"

namespace {

XFontCreate* s_pFonts = nullptr;

// The flags are compared as plain numbers, so bold 1 and bold 2 are different requests. The name
// is compared last, as it costs the most.
bool SameRequest(const ST_FontInfo& info, const char* szFace, int nSize, int bBold, int bItalic, int bUnderline,
                 int bOutline)
{
    return info.nSize == nSize && info.bBold == bBold && info.bItalic == bItalic && info.bUnderline == bUnderline &&
           info.bOutline == bOutline && strcasecmp(info.strFace.c_str(), szFace) == 0;
}

}  // namespace

XFontCreate* XFontCreate::Get()
{
    if (!s_pFonts)
        s_pFonts = new XFontCreate;
    return s_pFonts;
}

void XFontCreate::Destroy()
{
    if (!s_pFonts)
        return;
    // The entries hold plain font pointers that no destructor releases, so Clear has to run before
    // the delete.
    s_pFonts->Clear();
    delete s_pFonts;
    s_pFonts = nullptr;
}

std::shared_ptr<const std::vector<uint8_t>> XFontCreate::FaceBytes(const std::string& strFace) const
{
    // Every size and style of a face is made at start: the file is inflated from its pack once.
    for (const auto& pInfo : m_entries)
        if (pInfo->pBytes && strcasecmp(pInfo->strFace.c_str(), strFace.c_str()) == 0)
            return pInfo->pBytes;
    const std::string strPath = "Fonts\\" + strFace;
    const char* szPath = strPath.c_str();
    IFileSystem* pFileSystem = UIFileSystem();
    IFileObject* pFile = pFileSystem ? pFileSystem->GetFile(szPath) : nullptr;
    if (!pFile) {
        UI_ERROR("XFontCreate::_createFont : can not get file[%s]", szPath);
        return nullptr;
    }
    if (!pFile->Open("rb")) {
        pFile->Release();
        UI_ERROR("XFontCreate::_createFont : can not open file[%s]", szPath);
        return nullptr;
    }
    const int nLength = pFile->GetLength();
    auto pBytes = std::make_shared<std::vector<uint8_t>>();
    bool bRead = nLength >= 0;
    if (bRead) {
        pBytes->resize(static_cast<size_t>(nLength));
        // A short read counts as a failure, so a partly filled buffer never reaches an entry, from
        // where other sizes would share it.
        bRead = pFile->Read(pBytes->data(), nLength) == nLength;
    }
    pFile->Release();
    if (!bRead) {
        UI_ERROR("XFontCreate::_createFont : read file error[%s]", szPath);
        return nullptr;
    }
    return pBytes;
}

bool XFontCreate::CreateFont(ST_FontInfo& info) const
{
    std::shared_ptr<const std::vector<uint8_t>> pBytes = FaceBytes(info.strFace);
    if (!pBytes)
        return false;
    const std::string strPath = "Fonts\\" + info.strFace;
    const char* szPath = strPath.c_str();
    const auto nLength = static_cast<int>(pBytes->size());
    ITTFont* pFont = UICanvasMgr() ? UICanvasMgr()->CreateITTFont() : nullptr;
    if (!pFont) {
        UI_ERROR("XFontCreate::_createFont : CreateITTFont fail![%s]", szPath);
        return false;
    }
    // Only the size, outline and parameter reach the engine font here. Bold, italic and underline
    // stay in the entry, where they keep requests apart.
    if (!pFont->Create(pBytes->data(), nLength, info.nSize, info.bOutline, info.nParam)) {
        pFont->Release();
        UI_ERROR("XFontCreate::_createFont : ITTFont::Create() fail![%s]", szPath);
        return false;
    }
    // The entry is filled only after success. Moving the shared pointer leaves the vector where it
    // is, so the address given to Create stays valid.
    info.pBytes = std::move(pBytes);
    info.pFont = pFont;
    return true;
}

ITTFont* XFontCreate::FindOrCreateFont(const char* szFace, int nSize, int bBold, int bItalic, int bUnderline,
                                       int bOutline, int nParam)
{
    if (!szFace)
        szFace = "";
    for (const auto& pInfo : m_entries) {
        if (SameRequest(*pInfo, szFace, nSize, bBold, bItalic, bUnderline, bOutline)) {
            ++pInfo->nRef;
            return pInfo->pFont;
        }
    }
    auto pInfo = std::make_unique<ST_FontInfo>();
    pInfo->strFace = szFace;
    pInfo->nSize = nSize;
    pInfo->bBold = bBold;
    pInfo->bItalic = bItalic;
    pInfo->bUnderline = bUnderline;
    pInfo->bOutline = bOutline;
    pInfo->nParam = nParam;
    // An entry joins the list only once its font exists, so a failure leaves nothing behind and
    // Clear can release each pFont without a null check.
    if (!CreateFont(*pInfo))
        return nullptr;
    pInfo->nRef = 1;
    m_entries.push_back(std::move(pInfo));
    return m_entries.back()->pFont;
}

const ST_FontInfo* XFontCreate::FindFontInfo(const ITTFont* pFont) const
{
    if (!pFont)
        return nullptr;
    for (const auto& pInfo : m_entries)
        if (pInfo->pFont == pFont)
            return pInfo.get();
    return nullptr;
}

ITTFont* XFontCreate::TableFont(ITTFont** ppTable, int nSize, int bOutline)
{
    // The size is the index: size 12 lives in slot 12, slot 0 is never filled and 100 is already
    // out of range.
    if (nSize < 1 || nSize >= kTableSize)
        return nullptr;
    if (!ppTable[nSize])
        ppTable[nSize] = FindOrCreateFont(m_strFace.c_str(), nSize, 0, 0, 0, bOutline, kTableParam);
    return ppTable[nSize];
}

ITTFont* XFontCreate::GetFont(int nSize)
{
    return TableFont(m_normal, nSize, 0);
}

ITTFont* XFontCreate::GetOutlineFont(int nSize)
{
    return TableFont(m_outline, nSize, 1);
}

// The size comes from the slot's index, not from what the slot draws now, so offsets do not add
// up: slot 12 given offset 2 and then 3 asks for size 14, then 15.
void XFontCreate::Reassign(int nOffset)
{
    for (int bOutline = 0; bOutline <= 1; ++bOutline) {
        ITTFont** ppTable = bOutline ? m_outline : m_normal;
        for (int n = 0; n < kTableSize; ++n) {
            if (!ppTable[n])
                continue;
            // A font that cannot be made leaves the slot drawing as it did.
            ITTFont* pOther = FindOrCreateFont(m_strFace.c_str(), n + nOffset, 0, 0, 0, bOutline, kTableParam);
            if (pOther)
                ppTable[n]->Assign(pOther);
        }
    }
}

void XFontCreate::SetFaceName(const char* szFace)
{
    m_strFace = szFace ? szFace : "";
    Reassign(0);
}

void XFontCreate::SetSizeOffset(int nOffset)
{
    if (nOffset != 0)
        Reassign(nOffset);
}

void XFontCreate::Clear()
{
    // Every font first, then the bytes: a font handed another's face reads that one's bytes.
    for (const auto& pInfo : m_entries) {
        pInfo->pFont->Release();
        pInfo->pFont = nullptr;
    }
    m_entries.clear();
    // The tables own nothing; left filled, they would hand out fonts that were just released.
    for (int n = 0; n < kTableSize; ++n) {
        m_normal[n] = nullptr;
        m_outline[n] = nullptr;
    }
}
