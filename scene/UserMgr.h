// The user manager: the one way to the player's progress. It owns the user list (the five
// profiles of Users.dat) and the current profile's data, passes every read and write on to them
// and tells the windows of each change with the user events.
#pragma once
#include <cstdint>

#include "scene/UserList.h"
#include "world/GameEvt.h"
#include "world/HeroDataHost.h"

class CContainer;
class CUserData;

class CUserMgr : public IHeroDataHost, public IUserSaveHost {
public:
    CUserMgr();
    ~CUserMgr();
    CUserMgr(const CUserMgr&) = delete;
    CUserMgr& operator=(const CUserMgr&) = delete;

    // The user data with its containers and the user list read from disk; what a write cut
    // short left in the user folder is swept. False when a container cannot be made or two
    // hero skills would share a save key. A second call starts again from a blank profile.
    bool Init();

    // Values are UserValue numbers; another is logged and changes nothing.
    int32_t GetUserValue(int32_t lType) const;
    void SetUserValue(int32_t lType, int32_t lValue);
    void AddUserValue(int32_t lType, int32_t lDelta) override;
    using IHeroDataHost::AddUserValue;
    int32_t GetUserValue(UserValue eValue) const { return GetUserValue(static_cast<int32_t>(eValue)); }
    void SetUserValue(UserValue eValue, int32_t lValue) { SetUserValue(static_cast<int32_t>(eValue), lValue); }

    // Heroes 0..3; others read 0 and take nothing, and nothing is told.
    int32_t GetHeroLv(int32_t lHero) override;
    int32_t GetHeroExp(int32_t lHero) const;
    void SetHeroLv(int32_t lHero, int32_t lLevel);
    void SetHeroExp(int32_t lHero, int32_t lExp);

    // Skills by id, kept by its low byte.
    int32_t GetSkillLv(int32_t lSkillId) const;
    int32_t GetSkillExp(int32_t lSkillId) const;
    void SetSkillLv(int32_t lSkillId, int32_t lLevel);
    void SetSkillExp(int32_t lSkillId, int32_t lSouls);

    int32_t MakeDropGoodsId(int32_t lLevel) override;
    // 0..3 the heroes' equipment, 4 the bag; null outside, or before Init.
    CContainer* GetContainer(int32_t lIndex) override;
    const uint8_t* GetLayoutBlob(int32_t& lLen) const;
    void SetLayoutBlob(const void* pData, int32_t lLen);

    // The profiles. An empty name, a sixth user, or deleting or selecting a name that is not
    // in the list ends the program: the profile window prevents them.
    // False when the user could not be made (no id left, or its save not written).
    bool AddUser(const char* szName);
    void DeleteUser(const char* szName);
    void SelectUser(const char* szName);
    bool SaveUserList();
    ST_UserSlot* FindUser(const char* szName);
    ST_UserSlot* GetUser(int32_t lIndex);

    // The current profile's save; does nothing once the game is quitting. False when it was not
    // written, after the error box that says so.
    [[nodiscard]] bool SaveUserData();
    // A fresh profile saved under the name; on failure the profile is blank and no save is
    // current.
    bool NewUserData(const char* szSaveName);
    // The save of that name. A loaded furthest scene that is no level of the scene table is
    // logged and read as the highest level below it (the first level when none). A save that is
    // damaged (and its previous one too) is set aside and the user starts again from a fresh
    // profile written at once under the same name, so that play from then on is kept: false.
    // A save the system would not let the game open or read, or a damaged one that could not be
    // set aside, is left as it is: no profile is loaded nor current, false.
    bool LoadUser(const char* szSaveName);
    // The same by user id ("Save<id>").
    bool NewUserSave(int32_t lUserId) override;
    bool LoadUserSave(int32_t lUserId) override;
    // Removes the user's save and its previous copy and every damaged one set aside. Always true.
    bool DeleteUserSave(int32_t lUserId) override;
    int32_t HighestSaveId() override;
    void UnloadUserSave() override;
    static bool DeleteUserFile(const char* szPath);

    // Why the user list on disk is left as it is in this run; "" when it is not.
    const char* GetListHeldReason() const { return m_pUserList ? m_pUserList->HeldReason().c_str() : ""; }
    CUserData* GetUserData() { return m_pUserData; }
    CUserList* GetUserList() { return m_pUserList; }

private:
    static bool SkillKeysAreUnique();
    void CheckMaxScene(const char* szSaveName);
    void Post(UserEvt eSub);
    bool AfterProfile(bool bDone);

    IHeroDataHost* m_pPrevHeroHost = nullptr;
    CUserData* m_pUserData = nullptr;
    CUserList* m_pUserList = nullptr;
};

extern CUserMgr* g_pUserMgr;
