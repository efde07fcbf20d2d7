#include "scene/UserDataFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/ByteReader.h"
#include "common/DataStream.h"
#include "common/EngineGlobals.h"
#include "common/FunFile.h"
#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "common/MemStream.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "engine/Log.h"
#include "scene/UserData.h"
#include "world/Goods.h"

namespace {

enum SaveTag : uint8_t {
    TAG_HEROES = 1,
    TAG_SKILLS = 2,
    TAG_GOODS = 3,
    TAG_DROPS = 4,
    TAG_LAYOUT = 5,
    TAG_USER = 100,
};
constexpr int32_t REQUIRED_TAGS[] = {TAG_USER, TAG_HEROES, TAG_SKILLS, TAG_GOODS, TAG_DROPS};

constexpr size_t BLOCK_HEAD_BYTES = 5;  // tag, 32-bit length
constexpr size_t USER_BYTES = sizeof(UserBlock);
constexpr size_t HERO_BYTES = 5;
constexpr size_t HEROES_BYTES = HERO_BYTES * USER_HEROES;
constexpr size_t SKILL_BYTES = 6;
constexpr size_t DROPS_BYTES = 4 * DROP_PAIRS;
static_assert(USER_BYTES == 14 && HEROES_BYTES == 20 && DROPS_BYTES == 112);

// Which of the known tags a bit stands for; -1 for a tag the game never writes.
int32_t TagBit(int32_t lTag)
{
    switch (lTag) {
    case TAG_HEROES: return 0;
    case TAG_SKILLS: return 1;
    case TAG_GOODS: return 2;
    case TAG_DROPS: return 3;
    case TAG_LAYOUT: return 4;
    case TAG_USER: return 5;
    default: return -1;
    }
}

void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void EncodeUser(const UserBlock& user, uint8_t (&aby)[USER_BYTES])
{
    PutLe32(aby, user.dwVersion);
    PutLe32(aby + 4, static_cast<uint32_t>(user.lSouls));
    aby[8] = user.byFlag2;
    aby[9] = user.byFlag3;
    PutLe32(aby + 10, static_cast<uint32_t>(user.lMaxScene));
}

UserBlock DecodeUser(const uint8_t (&aby)[USER_BYTES])
{
    CByteReader r(ByteSpan(aby, USER_BYTES));
    UserBlock user;
    user.dwVersion = r.U32();
    user.lSouls = r.I32();
    user.byFlag2 = r.U8();
    user.byFlag3 = r.U8();
    user.lMaxScene = r.I32();
    return user;
}

bool Fail(SaveFault& fault, const char* szReason, int32_t lTag, size_t nOffset)
{
    fault = SaveFault{szReason, lTag, nOffset};
    return false;
}

// The save id for the messages: "Save%d" names carry it.
int32_t SaveIdOf(const char* szSaveName)
{
    int nId = 0;
    return std::sscanf(szSaveName, "Save%d", &nId) == 1 ? nId : 0;
}

// Logs a reason for a save that does not read, unless asked to keep quiet.
bool Refuse(bool bQuiet, const char* szLine)
{
    if (!bQuiet)
        KX_ERROR("%s", szLine);
    return false;
}

// Reads the whole file through the engine into the buffer the callback gives for its length,
// which is at most the save stream's size: a longer file is none the game wrote.
template <typename BufferFor>
bool ReadWholeFile(const std::string& strPath, bool bQuiet, int32_t& lLen, BufferFor bufferFor)
{
    // Files are the engine's: with no engine loaded there is no save to read.
    IFileObject* pFile = g_pEngine ? g_pEngine->CreateFileObject(strPath.c_str(), nullptr, 0) : nullptr;
    if (!pFile)
        return Refuse(bQuiet, "pFileObject == NULL");
    struct Release {
        IFileObject* p;
        ~Release() { p->Release(); }
    } release{pFile};
    if (!pFile->Open("rb"))
        return Refuse(bQuiet, "!pFileObject->Open()");
    lLen = pFile->GetLength();
    if (lLen <= 0)
        return Refuse(bQuiet, "lFileLen <= 0");
    if (lLen > SAVE_STREAM_SIZE)
        return Refuse(bQuiet, "lFileLen > SAVE_STREAM_SIZE");
    if (pFile->Read(bufferFor(lLen), lLen) != lLen)
        return Refuse(bQuiet, "!pFileObject->Read(g_Buffer, lFileLen)");
    return true;
}

void LogFault(const char* szWhat, const std::string& strPath, const SaveFault& fault)
{
    KX_ERROR("%s %s: %s, tag %d at offset %d", szWhat, strPath.c_str(), fault.szReason, fault.lTag,
             static_cast<int>(fault.nOffset));
}

}  // namespace

std::string CUserDataFile::PathOf(const char* szSaveName, const char* szSuffix)
{
    return std::string(g_GlobalSetting.m_szUserFolder) + "\\" + szSaveName + szSuffix;
}

bool CUserDataFile::Parse(std::span<uint8_t> bytes, CUserData* pInto, SaveFault& fault)
{
    CByteReader r(bytes);
    uint32_t dwSeen = 0;
    while (r.Left() > 0) {
        const size_t nAt = r.Pos();
        if (!r.Has(BLOCK_HEAD_BYTES))
            return Fail(fault, "a block head past the end", -1, nAt);
        const int32_t lTag = r.U8();
        const uint32_t dwLen = r.U32();
        if (dwLen > r.Left())
            return Fail(fault, "a block past the end", lTag, nAt);
        const std::span<uint8_t> block = bytes.subspan(r.Pos(), dwLen);
        r.Skip(dwLen);
        const int32_t lBit = TagBit(lTag);
        if (lBit < 0)
            return Fail(fault, "an unknown block", lTag, nAt);
        if (dwSeen & (1u << lBit))
            return Fail(fault, "a repeated block", lTag, nAt);
        dwSeen |= 1u << lBit;

        CByteReader b(block);
        switch (lTag) {
        case TAG_USER: {
            // A longer block than the game writes keeps its first 14 bytes; a shorter one
            // overwrites only the fields it reaches.
            uint8_t aby[USER_BYTES];
            EncodeUser(pInto ? pInto->m_User : UserBlock{}, aby);
            std::memcpy(aby, block.data(), std::min<size_t>(dwLen, USER_BYTES));
            if (pInto)
                pInto->m_User = DecodeUser(aby);
            break;
        }
        case TAG_HEROES:
            if (dwLen != HEROES_BYTES)
                return Fail(fault, "a hero block not 20 bytes long", lTag, nAt);
            for (int32_t i = 0; pInto && i < USER_HEROES; ++i) {
                pInto->m_Heroes[i].byLevel = b.U8();
                pInto->m_Heroes[i].lExp = b.I32();
            }
            break;
        case TAG_SKILLS:
            if (dwLen % SKILL_BYTES != 0)
                return Fail(fault, "a skill block not whole skills", lTag, nAt);
            while (pInto && b.Left() > 0) {
                SkillRecord& skill = pInto->m_Skills[b.U8()];
                skill.byLevel = b.U8();
                skill.lSouls = b.I32();
            }
            break;
        case TAG_GOODS: {
            CMemStream stream(block.data(), static_cast<int32_t>(dwLen));
            for (int32_t i = 0; i < USER_CONTAINERS; ++i) {
                CContainer* pContainer = pInto ? pInto->m_pContainers[i] : nullptr;
                const bool bRead = pInto ? pContainer && pContainer->LoadGoodsData(&stream)
                                         : CContainer::SkipGoodsData(&stream);
                if (!bRead) {
                    KX_ERROR("LoadGoodsData Fail %d", i);
                    return Fail(fault, "a container's goods", lTag, nAt);
                }
            }
            if (static_cast<uint32_t>(stream.GetPos()) != dwLen) {
                KX_ERROR("LoadGoodsData DataNum Fail %d %d", stream.GetPos(), static_cast<int>(dwLen));
                return Fail(fault, "goods bytes left over", lTag, nAt);
            }
            break;
        }
        case TAG_DROPS:
            if (dwLen != DROPS_BYTES)
                return Fail(fault, "a counter block not 112 bytes long", lTag, nAt);
            for (int32_t i = 0; pInto && i < DROP_PAIRS; ++i)
                pInto->m_adwDrops[i] = b.U32();
            break;
        case TAG_LAYOUT:
            if (pInto)
                pInto->m_vLayout.assign(block.begin(), block.end());
            break;
        }
    }
    for (int32_t lTag : REQUIRED_TAGS) {
        if (!(dwSeen & (1u << TagBit(lTag))))
            return Fail(fault, "a block missing", lTag, r.Pos());
    }
    return true;
}

bool CUserDataFile::IsWhole(std::span<uint8_t> bytes, SaveFault* pFault)
{
    SaveFault fault;
    const bool bWhole = Parse(bytes, nullptr, fault);
    if (pFault)
        *pFault = fault;
    return bWhole;
}

bool CUserDataFile::ReadFromBytes(std::span<uint8_t> bytes, SaveFault* pFault)
{
    SaveFault fault;
    const bool bRead = Parse(bytes, m_pData, fault);
    if (pFault)
        *pFault = fault;
    return bRead;
}

bool CUserDataFile::Read()
{
    const char* szName = g_GlobalSetting.m_szSaveName;
    // A damaged file is refused before anything of it is taken, so its previous save starts
    // from a clean profile.
    g_SaveStream.SeekTo(0);
    uint8_t* const pBuffer = g_SaveStream.GetCurData();
    int32_t lLen = 0;
    auto Load = [this, pBuffer, &lLen](const std::string& strPath) {
        if (!ReadWholeFile(strPath, false, lLen, [pBuffer](int32_t) { return pBuffer; }))
            return false;
        const std::span<uint8_t> bytes(pBuffer, static_cast<size_t>(lLen));
        SaveFault fault;
        if (!IsWhole(bytes, &fault)) {
            LogFault("CUserDataFile::Read", strPath, fault);
            return false;
        }
        return ReadFromBytes(bytes);
    };
    const std::string strDat = PathOf(szName, ".dat");
    if (Load(strDat))
        return true;
    const std::string strBak = PathOf(szName, ".bak");
    const bool bBakExists = Fun_IsFileExist(strBak.c_str());
    if (!bBakExists || !Load(strBak)) {
        // Neither loads, and the profile starts again under this name: the bad file is kept
        // first, so the fresh save never writes over what may yet be mended.
        if (Fun_IsFileExist(strDat.c_str()))
            SetAside(strDat);
        else if (bBakExists)
            SetAside(strBak);
        return false;
    }
    // The previous save becomes the save again, so the reloads that follow (every scene's
    // close) read it without falling back and telling of damage once more.
    if (!Fun_IsFileExist(strDat.c_str()) || SetAside(strDat)) {
        IFileObject* pRestored = g_pEngine->CreateFileObject(strDat.c_str(), pBuffer, lLen);
        if (pRestored)
            pRestored->Release();
        else
            KX_ERROR("CUserDataFile::Read, %s not written", strDat.c_str());
    }
    Fun_ErrorBox("Save %d was damaged; the previous save was loaded", SaveIdOf(szName));
    return true;
}

bool CUserDataFile::SetAside(const std::string& strPath)
{
    const std::string strDamaged = PathOf(g_GlobalSetting.m_szSaveName, ".dat.damaged");
    // The first damaged file is the one kept: a later one gives way to the save written next.
    if (Fun_IsFileExist(strDamaged.c_str())) {
        KX_ERROR("CUserDataFile::Read, %s is not kept: %s is there already", strPath.c_str(),
                 strDamaged.c_str());
        return true;
    }
    if (!Fun_MoveFile(strPath.c_str(), strDamaged.c_str())) {
        KX_ERROR("CUserDataFile::Read, %s not moved to %s", strPath.c_str(), strDamaged.c_str());
        return false;
    }
    return true;
}

std::span<uint8_t> CUserDataFile::Assemble()
{
    CMemStream& s = g_SaveStream;
    s.SeekTo(0);
    auto Head = [](uint8_t byTag, uint32_t dwLen) { return StreamWriteU8(&s, byTag) && StreamWriteU32(&s, dwLen); };
    // The length of a block written before its data, once the data is there.
    auto Patch = [](int32_t lLenPos) {
        const int32_t lEnd = s.GetPos();
        s.SeekTo(lLenPos);
        const bool bOk = StreamWriteU32(&s, static_cast<uint32_t>(lEnd - lLenPos - 4));
        s.SeekTo(lEnd);
        return bOk;
    };

    UserBlock user = m_pData->m_User;
    user.lMaxScene = m_pData->StoredMaxScene();
    uint8_t abyUser[USER_BYTES];
    EncodeUser(user, abyUser);
    bool bOk = Head(TAG_USER, USER_BYTES) && s.Write(abyUser, USER_BYTES);

    bOk = bOk && Head(TAG_HEROES, HEROES_BYTES);
    for (const HeroBlock& hero : m_pData->m_Heroes)
        bOk = bOk && StreamWriteU8(&s, hero.byLevel) && StreamWriteU32(&s, static_cast<uint32_t>(hero.lExp));

    const int32_t lSkillLenPos = s.GetPos() + 1;
    bOk = bOk && Head(TAG_SKILLS, 0);
    for (const auto& [byKey, skill] : m_pData->m_Skills) {
        bOk = bOk && StreamWriteU8(&s, byKey) && StreamWriteU8(&s, skill.byLevel) &&
              StreamWriteU32(&s, static_cast<uint32_t>(skill.lSouls));
    }
    bOk = bOk && Patch(lSkillLenPos);

    const int32_t lGoodsLenPos = s.GetPos() + 1;
    bOk = bOk && Head(TAG_GOODS, 0);
    for (int32_t i = 0; bOk && i < USER_CONTAINERS; ++i) {
        CContainer* pContainer = m_pData->m_pContainers[i];
        if (!pContainer || !pContainer->SaveGoodsData(&s)) {
            Fun_ErrorBox("Save Fail:Save Goods Fail %d", i);
            return {};
        }
    }
    bOk = bOk && Patch(lGoodsLenPos);

    // The layout goes before the counters, so that the last block is always one every save
    // holds: a file cut before any block is then missing one.
    const std::vector<uint8_t>& layout = m_pData->m_vLayout;
    if (!layout.empty())
        bOk = bOk && Head(TAG_LAYOUT, static_cast<uint32_t>(layout.size())) &&
              s.Write(layout.data(), static_cast<int32_t>(layout.size()));

    bOk = bOk && Head(TAG_DROPS, DROPS_BYTES);
    for (uint32_t dwCount : m_pData->m_adwDrops)
        bOk = bOk && StreamWriteU32(&s, dwCount);

    if (!bOk) {
        // Only a layout near the stream's whole size gets here.
        KX_ERROR("CUserDataFile::Write, the save passes %d bytes", SAVE_STREAM_SIZE);
        Fun_ErrorBox("Save Fail:Save Data Fail");
        return {};
    }
    const int32_t lLen = s.GetPos();
    s.SeekTo(0);
    return std::span<uint8_t>(s.GetCurData(), static_cast<size_t>(lLen));
}

void CUserDataFile::KeepPrevious(const std::string& strPath, const std::string& strBak)
{
    if (!Fun_IsFileExist(strPath.c_str()))
        return;
    // The new save fills the save stream: the old one is read beside it.
    std::vector<uint8_t> bytes;
    int32_t lLen = 0;
    SaveFault fault;
    const auto bufferFor = [&bytes](int32_t lSize) {
        bytes.resize(static_cast<size_t>(lSize));
        return bytes.data();
    };
    if (!ReadWholeFile(strPath, true, lLen, bufferFor)) {
        KX_ERROR("CUserDataFile::Write, %s does not read back and is not kept", strPath.c_str());
        return;
    }
    if (!IsWhole(bytes, &fault)) {
        // A damaged file must never push out the previous good one.
        LogFault("CUserDataFile::Write, not kept", strPath, fault);
        return;
    }
    IFileObject* pKept = g_pEngine->CreateFileObject(strBak.c_str(), bytes.data(), lLen);
    if (!pKept) {
        KX_ERROR("CUserDataFile::Write, %s not written", strBak.c_str());
        return;
    }
    pKept->Release();
}

bool CUserDataFile::Write()
{
    const std::span<uint8_t> bytes = Assemble();
    if (bytes.empty())
        return false;
    const char* szName = g_GlobalSetting.m_szSaveName;
    const std::string strPath = PathOf(szName, ".dat");
    KeepPrevious(strPath, PathOf(szName, ".bak"));
    // No engine loaded, no file written: the failure below says so.
    IFileObject* pFile =
        g_pEngine ? g_pEngine->CreateFileObject(strPath.c_str(), bytes.data(), static_cast<int>(bytes.size())) : nullptr;
    if (!pFile) {
        // The engine writes beside the file and renames: the old save is still there.
        KX_ERROR("CUserDataFile::Write, %s not written", strPath.c_str());
        Fun_ErrorBox("Save Fail:Write File Fail %s", szName);
        return false;
    }
    pFile->Release();
    return true;
}
