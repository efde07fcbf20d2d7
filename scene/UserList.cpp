#include "scene/UserList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/EngineGlobals.h"
#include "common/FunFile.h"
#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "engine/KxEngine.h"

namespace {

constexpr int32_t HEADER_SIZE = 6;
constexpr int32_t SLOT_SIZE = 2 + ST_UserSlot::NAME_SIZE + 1;
static_assert(HEADER_SIZE + CUserList::MAX_USERS * SLOT_SIZE == CUserList::FILE_SIZE);
static_assert(SLOT_SIZE == sizeof(ST_UserSlot));
constexpr uint8_t MAX_DIFFICULTY = 2;

class CNullUserSaveHost final : public IUserSaveHost {
public:
    bool NewUserSave(int32_t) override { return true; }
    bool LoadUserSave(int32_t) override { return true; }
    bool DeleteUserSave(int32_t) override { return true; }
    int32_t HighestSaveId() override { return 0; }
    void UnloadUserSave() override {}
};
CNullUserSaveHost g_NullUserSaveHost;

enum class FileState {
    Missing,
    Unreadable,  // there, but the system would not let it be opened or read
    Damaged,
    Whole,
};

// The bytes of a list file, read whole through the engine; strReason says why a file that is
// there cannot be used, with the system's reason for one that cannot be opened or read.
FileState ReadListFile(const std::string& strPath, std::vector<uint8_t>& bytes, std::string& strReason)
{
    // Files are the engine's: with no engine loaded there is no list to read.
    IFileObject* pFile = g_pEngine ? g_pEngine->CreateFileObject(strPath.c_str(), nullptr, 0) : nullptr;
    if (!pFile)
        return FileState::Missing;
    FileState eState = FileState::Whole;
    errno = 0;
    if (!pFile->Open("rb")) {
        const int nError = errno;
        eState = nError == ENOENT || nError == ENOTDIR ? FileState::Missing : FileState::Unreadable;
        strReason = std::string("it cannot be opened: ") + (nError ? std::strerror(nError) : "no reason given");
    } else if (const int nLength = pFile->GetLength(); nLength != CUserList::FILE_SIZE) {
        eState = FileState::Damaged;
        strReason = "length " + std::to_string(nLength) + ", not 86";
    } else {
        bytes.assign(CUserList::FILE_SIZE, 0);
        errno = 0;
        if (pFile->Read(bytes.data(), CUserList::FILE_SIZE) != CUserList::FILE_SIZE) {
            const int nError = errno;
            eState = FileState::Unreadable;
            strReason =
                std::string("it cannot be read: ") + (nError ? std::strerror(nError) : "it ends before its length");
        }
    }
    pFile->Release();
    return eState;
}

// Used slots come first, each with a name, a difficulty the game knows and an id of its own
// that the counter has given out.
std::string CheckSlots(const ST_UserSlot (&slots)[CUserList::MAX_USERS], uint16_t wIdCounter, uint16_t wCurrentId)
{
    char szReason[96];
    bool bSeenEmpty = false;
    for (int32_t i = 0; i < CUserList::MAX_USERS; ++i) {
        const ST_UserSlot& slot = slots[i];
        if (slot.m_byDifficulty > MAX_DIFFICULTY) {
            std::snprintf(szReason, sizeof(szReason), "slot %d has difficulty %d", i, slot.m_byDifficulty);
            return szReason;
        }
        if (slot.IsEmpty()) {
            if (slot.m_szName[0] != '\0') {
                std::snprintf(szReason, sizeof(szReason), "slot %d has a name but id 0", i);
                return szReason;
            }
            bSeenEmpty = true;
            continue;
        }
        if (bSeenEmpty)
            std::snprintf(szReason, sizeof(szReason), "slot %d is used after an empty one", i);
        else if (slot.m_szName[0] == '\0')
            std::snprintf(szReason, sizeof(szReason), "slot %d has no name", i);
        else if (slot.m_wUserId > wIdCounter)
            std::snprintf(szReason, sizeof(szReason), "slot %d has id %d above the counter %d", i, slot.m_wUserId,
                          wIdCounter);
        else
            szReason[0] = '\0';
        for (int32_t j = 0; j < i && szReason[0] == '\0'; ++j) {
            if (slots[j].m_wUserId == slot.m_wUserId)
                std::snprintf(szReason, sizeof(szReason), "slots %d and %d share id %d", j, i, slot.m_wUserId);
        }
        if (szReason[0] != '\0')
            return szReason;
    }
    if (wCurrentId > wIdCounter) {
        std::snprintf(szReason, sizeof(szReason), "current id %d above the counter %d", wCurrentId, wIdCounter);
        return szReason;
    }
    return {};
}

}  // namespace

CUserList::CUserList(IUserSaveHost* pSaves) : m_pSaves(pSaves ? pSaves : &g_NullUserSaveHost)
{
    Reset();
}

void CUserList::Reset()
{
    m_wVersion = VERSION;
    m_wIdCounter = 0;
    m_wCurrentId = 0;
    for (ST_UserSlot& slot : m_Slots)
        slot.Clear();
}

std::vector<uint8_t> CUserList::ToBytes() const
{
    std::vector<uint8_t> out;
    out.reserve(FILE_SIZE);
    PutU16(out, m_wVersion);
    PutU16(out, m_wIdCounter);
    PutU16(out, m_wCurrentId);
    for (const ST_UserSlot& slot : m_Slots) {
        PutU16(out, slot.m_wUserId);
        PutBytes(out, ByteSpan(reinterpret_cast<const uint8_t*>(slot.m_szName), sizeof(slot.m_szName)));
        PutU8(out, slot.m_byDifficulty);
    }
    return out;
}

std::string CUserList::FromBytes(ByteSpan data)
{
    if (data.size() != static_cast<size_t>(FILE_SIZE))
        return "length " + std::to_string(data.size()) + ", not 86";
    CByteReader reader(data);
    const uint16_t wVersion = reader.U16();
    const uint16_t wIdCounter = reader.U16();
    const uint16_t wCurrentId = reader.U16();
    ST_UserSlot slots[MAX_USERS];
    for (ST_UserSlot& slot : slots) {
        slot.m_wUserId = reader.U16();
        const ByteSpan name = reader.Bytes(sizeof(slot.m_szName));
        // Whatever the file holds, the name ends within its 13 bytes, zero-filled behind it.
        const void* pEnd = std::memchr(name.data(), 0, name.size());
        const size_t nLen = pEnd ? static_cast<size_t>(static_cast<const uint8_t*>(pEnd) - name.data())
                                 : sizeof(slot.m_szName) - 1;
        std::memset(slot.m_szName, 0, sizeof(slot.m_szName));
        std::memcpy(slot.m_szName, name.data(), nLen);
        slot.m_byDifficulty = reader.U8();
    }
    if (reader.Failed())
        return "it ends early";
    std::string strReason = CheckSlots(slots, wIdCounter, wCurrentId);
    if (!strReason.empty())
        return strReason;
    m_wVersion = wVersion;
    m_wIdCounter = wIdCounter;
    m_wCurrentId = wCurrentId;
    std::memcpy(m_Slots, slots, sizeof(m_Slots));
    return {};
}

std::string CUserList::UserPath(const char* szFile) const
{
    return std::string(g_GlobalSetting.m_szUserFolder) + "\\" + szFile;
}

bool CUserList::Read(const char* szPath)
{
    std::string strReason;
    return Take(szPath, strReason) == ListRead::Whole;
}

CUserList::ListRead CUserList::Take(const std::string& strPath, std::string& strReason)
{
    std::vector<uint8_t> bytes;
    const FileState eState = ReadListFile(strPath, bytes, strReason);
    if (eState == FileState::Missing)
        return ListRead::Missing;
    if (eState == FileState::Unreadable) {
        KX_ERROR("CUserList::Read, %s is left as it is: %s", strPath.c_str(), strReason.c_str());
        return ListRead::Unreadable;
    }
    if (eState == FileState::Whole)
        strReason = FromBytes(bytes);
    if (!strReason.empty()) {
        KX_ERROR("CUserList::Read, %s is damaged: %s", strPath.c_str(), strReason.c_str());
        return ListRead::Damaged;
    }
    return ListRead::Whole;
}

bool CUserList::Load()
{
    Reset();
    m_strHeld.clear();
    // A list the system would not let the game read is left as it is, and so is a damaged one
    // that cannot be moved aside: no list is written over them in this run. Only a damaged list
    // goes aside, under a name of its own, before any write takes its place.
    auto GiveWay = [this](const std::string& strPath) {
        std::string strReason;
        const ListRead eRead = Take(strPath, strReason);
        if (eRead == ListRead::Unreadable)
            Hold(strPath + ": " + strReason);
        if (eRead != ListRead::Damaged)
            return eRead;
        const std::string strAside = Fun_MoveAside(strPath.c_str(), ".damaged");
        if (strAside.empty())
            Hold(strPath + " is damaged and cannot be set aside: " + std::strerror(errno));
        else
            KX_LOG("CUserList::Load, %s is kept as %s", strPath.c_str(), strAside.c_str());
        return eRead;
    };
    if (GiveWay(UserPath("Users.dat")) != ListRead::Whole) {
        const std::string strBak = UserPath("Users.bak");
        if (GiveWay(strBak) == ListRead::Whole)
            KX_LOG("CUserList::Load, the previous list %s was read", strBak.c_str());
    }
    g_GlobalSetting.m_CurUser.Clear();
    if (m_wCurrentId != 0) {
        for (const ST_UserSlot& slot : m_Slots) {
            if (slot.m_wUserId == m_wCurrentId) {
                g_GlobalSetting.m_CurUser = slot;
                break;
            }
        }
    }
    return true;
}

void CUserList::Hold(const std::string& strWhy)
{
    // The first reason is the one the player hears.
    if (m_strHeld.empty())
        m_strHeld = strWhy;
    KX_ERROR("CUserList::Load, %s: the list is not written until the next start", strWhy.c_str());
}

// The file about to be replaced becomes the previous generation, but only when it is whole:
// a damaged one must not push out the last good list, nor a copy of the list being written
// (deleting the current user writes the same list twice).
void CUserList::KeepPreviousGeneration(const std::string& strPath)
{
    std::vector<uint8_t> bytes;
    std::string strReason;
    if (ReadListFile(strPath, bytes, strReason) != FileState::Whole || bytes == ToBytes())
        return;
    CUserList check;
    if (!check.FromBytes(bytes).empty())
        return;
    WritePreviousGeneration(bytes);
}

bool CUserList::WritePreviousGeneration(const std::vector<uint8_t>& bytes)
{
    const std::string strBak = UserPath("Users.bak");
    IFileObject* pFile = g_pEngine->CreateFileObject(strBak.c_str(), bytes.data(), FILE_SIZE);
    if (!pFile) {
        KX_ERROR("CUserList::Write, %s false!", strBak.c_str());
        return false;
    }
    pFile->Release();
    return true;
}

bool CUserList::Write()
{
    const std::string strPath = UserPath("Users.dat");
    bool bOk = false;
    if (!m_strHeld.empty())
        KX_ERROR("CUserList::Write, %s is left as it is: %s", strPath.c_str(), m_strHeld.c_str());
    // Files are the engine's: a list kept before the engine is loaded is not written.
    else if (g_pEngine) {
        KeepPreviousGeneration(strPath);
        const std::vector<uint8_t> bytes = ToBytes();
        IFileObject* pFile = g_pEngine->CreateFileObject(strPath.c_str(), bytes.data(), FILE_SIZE);
        if (pFile) {
            bOk = pFile->GetLength() == FILE_SIZE;
            pFile->Release();
        }
    }
    if (!bOk) {
        KX_ERROR("CUserList::Write, %s false!", strPath.c_str());
        Fun_ErrorBox("Save Fail:Save User List Fail");
    }
    return bOk;
}

ST_UserSlot* CUserList::FindUser(const char* szName)
{
    if (!szName)
        return nullptr;
    for (ST_UserSlot& slot : m_Slots) {
        if (slot.IsEmpty())
            break;
        if (std::strcmp(slot.m_szName, szName) == 0)
            return &slot;
    }
    return nullptr;
}

ST_UserSlot* CUserList::GetUser(int32_t lIndex)
{
    if (lIndex < 0 || lIndex >= MAX_USERS || m_Slots[lIndex].IsEmpty())
        return nullptr;
    return &m_Slots[lIndex];
}

bool CUserList::AddUser(const char* szName)
{
    if (!szName || !*szName) {
        KX_ERROR("CUserList::AddUser, the name is empty!");
        std::abort();
    }
    ST_UserSlot* pSlot = nullptr;
    for (ST_UserSlot& slot : m_Slots) {
        if (slot.IsEmpty()) {
            pSlot = &slot;
            break;
        }
    }
    if (!pSlot) {
        KX_ERROR("CUserList::AddUser, no empty slot for %s!", szName);
        std::abort();
    }
    // A new id never names a save that is there: a list lost or read from its previous
    // generation has a counter below the ids its saves carry.
    const int32_t lNewId = std::max<int32_t>(m_wIdCounter, m_pSaves->HighestSaveId()) + 1;
    // Past the last id a new user would get id 0, the mark of an empty slot.
    if (lNewId > UINT16_MAX) {
        KX_ERROR("CUserList::AddUser, no id left for %s!", szName);
        return false;
    }
    pSlot->Clear();
    pSlot->m_wUserId = static_cast<uint16_t>(lNewId);
    pSlot->SetName(szName);
    if (!m_pSaves->NewUserSave(pSlot->m_wUserId)) {
        // The list never names a user without a save; the current user's profile comes back.
        KX_ERROR("CUserList::AddUser, no save for %s!", szName);
        pSlot->Clear();
        if (!g_GlobalSetting.m_CurUser.IsEmpty())
            m_pSaves->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
        else
            m_pSaves->UnloadUserSave();
        return false;
    }
    const uint16_t wOldCounter = m_wIdCounter;
    const uint16_t wOldCurrentId = m_wCurrentId;
    const ST_UserSlot oldUser = g_GlobalSetting.m_CurUser;
    m_wIdCounter = static_cast<uint16_t>(lNewId);
    ST_UserSlot* pNew = FindUser(szName);
    if (!pNew) {
        KX_ERROR("CUserList::SelectUser, no user %s!", szName);
        std::abort();
    }
    g_GlobalSetting.m_CurUser = *pNew;
    m_wCurrentId = pNew->m_wUserId;
    if (Write()) {
        m_pSaves->LoadUserSave(m_wCurrentId);
        return true;
    }
    // A list that cannot be written (a full disk) would lose the user at the next start, its
    // save without a user: the new slot and its save go, and the profile before comes back.
    KX_ERROR("CUserList::AddUser, %s is not kept: the list was not written", szName);
    const uint16_t wNewId = pSlot->m_wUserId;
    pSlot->Clear();
    m_wIdCounter = wOldCounter;
    m_wCurrentId = wOldCurrentId;
    g_GlobalSetting.m_CurUser = oldUser;
    m_pSaves->DeleteUserSave(wNewId);
    if (!oldUser.IsEmpty())
        m_pSaves->LoadUserSave(oldUser.m_wUserId);
    else
        m_pSaves->UnloadUserSave();
    return false;
}

bool CUserList::Select(const ST_UserSlot& slot)
{
    g_GlobalSetting.m_CurUser = slot;
    m_wCurrentId = slot.m_wUserId;
    const bool bWritten = Write();
    m_pSaves->LoadUserSave(m_wCurrentId);
    return bWritten;
}

void CUserList::SelectUser(const char* szName)
{
    ST_UserSlot* pSlot = FindUser(szName);
    if (!pSlot) {
        KX_ERROR("CUserList::SelectUser, no user %s!", szName ? szName : "");
        std::abort();
    }
    Select(*pSlot);
}

void CUserList::DeleteUser(const char* szName)
{
    ST_UserSlot* pSlot = szName && *szName ? FindUser(szName) : nullptr;
    if (!pSlot) {
        KX_ERROR("CUserList::DeleteUser, no user %s!", szName ? szName : "");
        std::abort();
    }
    const uint16_t wUserId = pSlot->m_wUserId;
    for (ST_UserSlot* p = pSlot; p + 1 < m_Slots + MAX_USERS; ++p)
        *p = p[1];
    m_Slots[MAX_USERS - 1].Clear();
    bool bWritten = false;
    if (wUserId == g_GlobalSetting.m_CurUser.m_wUserId && !m_Slots[0].IsEmpty()) {
        bWritten = Select(m_Slots[0]);
    } else {
        if (wUserId == g_GlobalSetting.m_CurUser.m_wUserId) {
            // The stored current id stays: at the next start it matches no slot.
            g_GlobalSetting.m_CurUser.Clear();
            m_pSaves->UnloadUserSave();
        }
        bWritten = Write();
    }
    // The saves go only once no list on disk names the user, its previous generation included,
    // which the write just made of the list that still named it: a crash in between leaves a
    // save that no user has, never a user without a save.
    if (bWritten)
        bWritten = WritePreviousGeneration(ToBytes());
    if (bWritten)
        m_pSaves->DeleteUserSave(wUserId);
    else
        KX_ERROR("CUserList::DeleteUser, the saves of user %d are kept: the list was not written", wUserId);
}
