#include "scene/UserDataFile.h"

#include <algorithm>
#include <cerrno>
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
void Refuse(bool bQuiet, const char* szLine)
{
    if (!bQuiet)
        KX_ERROR("%s", szLine);
}

enum class SaveFile {
    Whole,       // read whole (its blocks not yet judged)
    Missing,     // not there
    Unreadable,  // there, but the system would not let it be opened or read
    Damaged,     // empty, or longer than any save
};

// Reads the whole file through the engine into the buffer the callback gives for its length,
// which is at most the save stream's size: a longer file is none the game wrote. strWhy says
// why an unreadable file is, with the system's reason.
template <typename BufferFor>
SaveFile ReadWholeFile(const std::string& strPath, bool bQuiet, int32_t& lLen, std::string& strWhy, BufferFor bufferFor)
{
    // Files are the engine's: with no engine loaded there is no save to read.
    IFileObject* pFile = g_pEngine ? g_pEngine->CreateFileObject(strPath.c_str(), nullptr, 0) : nullptr;
    if (!pFile) {
        Refuse(bQuiet, "pFileObject == NULL");
        return SaveFile::Missing;
    }
    struct Release {
        IFileObject* p;
        ~Release() { p->Release(); }
    } release{pFile};
    errno = 0;
    if (!pFile->Open("rb")) {
        const int nError = errno;
        Refuse(bQuiet, "!pFileObject->Open()");
        if (nError == ENOENT || nError == ENOTDIR)
            return SaveFile::Missing;
        strWhy = strPath + " cannot be opened: " + (nError ? std::strerror(nError) : "no reason given");
        return SaveFile::Unreadable;
    }
    lLen = pFile->GetLength();
    if (lLen <= 0) {
        Refuse(bQuiet, "lFileLen <= 0");
        return SaveFile::Damaged;
    }
    if (lLen > SAVE_STREAM_SIZE) {
        Refuse(bQuiet, "lFileLen > SAVE_STREAM_SIZE");
        return SaveFile::Damaged;
    }
    errno = 0;
    if (pFile->Read(bufferFor(lLen), lLen) != lLen) {
        const int nError = errno;
        Refuse(bQuiet, "!pFileObject->Read(g_Buffer, lFileLen)");
        strWhy = strPath + " cannot be read: " + (nError ? std::strerror(nError) : "it ends before its length");
        return SaveFile::Unreadable;
    }
    return SaveFile::Whole;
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

CUserDataFile::ReadResult CUserDataFile::Read()
{
    const char* szName = g_GlobalSetting.m_szSaveName;
    if (const auto it = m_held.find(szName); it != m_held.end()) {
        Fun_ErrorBox("Save %d is left as it is: %s", SaveIdOf(szName), it->second.c_str());
        return ReadResult::Held;
    }
    // A damaged file is refused before anything of it is taken, so its previous save starts
    // from a clean profile.
    g_SaveStream.SeekTo(0);
    uint8_t* const pBuffer = g_SaveStream.GetCurData();
    int32_t lLen = 0;
    std::string strWhy;
    auto Look = [pBuffer, &lLen, &strWhy](const std::string& strPath) {
        const SaveFile eFile = ReadWholeFile(strPath, false, lLen, strWhy, [pBuffer](int32_t) { return pBuffer; });
        SaveFault fault;
        if (eFile == SaveFile::Whole && !IsWhole(std::span<uint8_t>(pBuffer, static_cast<size_t>(lLen)), &fault)) {
            LogFault("CUserDataFile::Read", strPath, fault);
            return SaveFile::Damaged;
        }
        return eFile;
    };
    const std::string strDat = PathOf(szName, ".dat");
    const SaveFile eDat = Look(strDat);
    if (eDat == SaveFile::Whole) {
        ReadFromBytes(std::span<uint8_t>(pBuffer, static_cast<size_t>(lLen)));
        return ReadResult::Loaded;
    }
    if (eDat == SaveFile::Unreadable)
        return Hold(szName, strWhy);
    const std::string strBak = PathOf(szName, ".bak");
    const SaveFile eBak = Fun_IsFileExist(strBak.c_str()) ? Look(strBak) : SaveFile::Missing;
    if (eBak == SaveFile::Unreadable)
        return Hold(szName, strWhy);
    // Whatever is damaged goes aside before anything takes its name, so a fresh or restored
    // save never writes over what may yet be mended.
    if (eDat == SaveFile::Damaged && !SetAside(strDat, strWhy))
        return Hold(szName, strWhy);
    if (eBak != SaveFile::Whole) {
        if (eBak == SaveFile::Damaged && !SetAside(strBak, strWhy))
            return Hold(szName, strWhy);
        return ReadResult::Fresh;
    }
    ReadFromBytes(std::span<uint8_t>(pBuffer, static_cast<size_t>(lLen)));
    // The previous save becomes the save again, so the reloads that follow (every scene's
    // close) read it without falling back and telling of damage once more.
    IFileObject* pRestored = g_pEngine->CreateFileObject(strDat.c_str(), pBuffer, lLen);
    if (pRestored)
        pRestored->Release();
    else
        KX_ERROR("CUserDataFile::Read, %s not written", strDat.c_str());
    Fun_ErrorBox("Save %d was damaged; the previous save was loaded", SaveIdOf(szName));
    return ReadResult::Loaded;
}

bool CUserDataFile::SetAside(const std::string& strPath, std::string& strWhy)
{
    const std::string strAside = Fun_MoveAside(strPath.c_str(), ".damaged");
    if (strAside.empty()) {
        strWhy = strPath + " cannot be set aside: " + std::strerror(errno);
        return false;
    }
    KX_LOG("CUserDataFile::Read, %s is kept as %s", strPath.c_str(), strAside.c_str());
    return true;
}

CUserDataFile::ReadResult CUserDataFile::Hold(const char* szSaveName, const std::string& strWhy)
{
    m_held[szSaveName] = strWhy;
    KX_ERROR("CUserDataFile::Read, %s: nothing is saved as %s until the next start", strWhy.c_str(), szSaveName);
    Fun_ErrorBox("Save %d is left as it is: %s", SaveIdOf(szSaveName), strWhy.c_str());
    return ReadResult::Held;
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

bool CUserDataFile::KeepPrevious(const std::string& strPath, const std::string& strBak)
{
    if (!Fun_IsFileExist(strPath.c_str()))
        return true;
    // The new save fills the save stream: the old one is read beside it.
    std::vector<uint8_t> bytes;
    int32_t lLen = 0;
    std::string strWhy;
    SaveFault fault;
    const auto bufferFor = [&bytes](int32_t lSize) {
        bytes.resize(static_cast<size_t>(lSize));
        return bytes.data();
    };
    const SaveFile eFile = ReadWholeFile(strPath, true, lLen, strWhy, bufferFor);
    if (eFile == SaveFile::Unreadable) {
        KX_ERROR("CUserDataFile::Write, %s", strWhy.c_str());
        return false;
    }
    if (eFile != SaveFile::Whole) {
        KX_ERROR("CUserDataFile::Write, %s does not read back and is not kept", strPath.c_str());
        return true;
    }
    if (!IsWhole(bytes, &fault)) {
        // A damaged file must never push out the previous good one.
        LogFault("CUserDataFile::Write, not kept", strPath, fault);
        return true;
    }
    IFileObject* pKept = g_pEngine->CreateFileObject(strBak.c_str(), bytes.data(), lLen);
    if (!pKept) {
        KX_ERROR("CUserDataFile::Write, %s not written", strBak.c_str());
        return true;
    }
    pKept->Release();
    return true;
}

bool CUserDataFile::Write()
{
    const std::span<uint8_t> bytes = Assemble();
    if (bytes.empty())
        return false;
    const char* szName = g_GlobalSetting.m_szSaveName;
    const std::string strPath = PathOf(szName, ".dat");
    // A file that cannot be read is no file to write over: it may be the only copy of a profile.
    const bool bMayWrite = !IsHeld(szName) && KeepPrevious(strPath, PathOf(szName, ".bak"));
    // No engine loaded, no file written: the failure below says so.
    IFileObject* pFile = g_pEngine && bMayWrite
        ? g_pEngine->CreateFileObject(strPath.c_str(), bytes.data(), static_cast<int>(bytes.size()))
        : nullptr;
    if (!pFile) {
        // The engine writes beside the file and renames: the old save is still there.
        KX_ERROR("CUserDataFile::Write, %s not written", strPath.c_str());
        Fun_ErrorBox("Save Fail:Write File Fail %s", szName);
        return false;
    }
    pFile->Release();
    return true;
}
