// The five profiles of Users.dat. The image in memory is the file's 86 bytes; each write first
// keeps the file it replaces, when that file is whole, as Users.bak, and a damaged Users.dat
// gives way to it at start-up, set aside as Users.dat.damaged (".damaged.2"... after the first).
// A list the system would not let the game read is never set aside nor written over. A save is
// on disk before the list names its user, and neither generation of the list names a user when
// the user's save is removed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "common/UserSlot.h"

// What the list asks of the saves as users come and go; the user manager answers.
class IUserSaveHost {
public:
    // A fresh save for the new user's id.
    virtual bool NewUserSave(int32_t lUserId) = 0;
    virtual bool LoadUserSave(int32_t lUserId) = 0;
    // Removes the user's save files.
    virtual bool DeleteUserSave(int32_t lUserId) = 0;
    // The highest user id that names a save file in the folder, 0 when none does: a list that
    // was lost must not give that id again.
    virtual int32_t HighestSaveId() = 0;
    // The current user was deleted and none is left: the loaded save is dropped, so that no
    // later save writes the deleted user's file again.
    virtual void UnloadUserSave() = 0;

protected:
    ~IUserSaveHost() = default;
};

class CUserList {
public:
    static constexpr int32_t MAX_USERS = 5;
    static constexpr int32_t FILE_SIZE = 86;
    static constexpr uint16_t VERSION = 1;

    // Without a host the saves are left alone.
    explicit CUserList(IUserSaveHost* pSaves = nullptr);

    // Start-up: Users.dat, else its previous generation, else the empty list; the stored
    // current user becomes the current user record when a slot holds its id. Always true; a
    // list left as it is is told by HeldReason.
    bool Load();
    // Takes the list of that file: false, the image untouched, when it is missing, damaged or
    // cannot be read (damage and the system's refusal are logged with their reason).
    bool Read(const char* szPath);
    // Writes Users.dat. False, with the error box, when no whole file came back or the list on
    // disk is left as it is; the old file is then kept.
    bool Write();

    // Fatal for an empty name or a full list; the new user is selected. False, with the list, the
    // current user and the files as they were, when no id is left or the new save or the list
    // cannot be written.
    bool AddUser(const char* szName);
    // Fatal for a name not in the list; writes the list and loads that user's save.
    void SelectUser(const char* szName);
    // Fatal for an empty name or one not in the list; later users move up. The save files go
    // once the list without the user is written.
    void DeleteUser(const char* szName);
    // The first slot holding exactly that name, or null.
    ST_UserSlot* FindUser(const char* szName);
    // Null for empty slots and other indexes.
    ST_UserSlot* GetUser(int32_t lIndex);

    uint16_t GetIdCounter() const { return m_wIdCounter; }
    // 0 = none; may name a deleted user, whose id then matches no slot.
    uint16_t GetCurrentId() const { return m_wCurrentId; }

    // The empty list: version 1, counter 0, no current user, every slot emptied.
    void Reset();
    // The image as Users.dat holds it.
    std::vector<uint8_t> ToBytes() const;
    // Takes an image: "" when accepted, else the reason it is damaged (the image untouched).
    std::string FromBytes(ByteSpan data);

    // Why the list on disk is left as it is in this run ("" when it is not): it could not be
    // read, or it is damaged and could not be set aside. Nothing is written over it.
    const std::string& HeldReason() const { return m_strHeld; }

private:
    enum class ListRead { Whole, Missing, Unreadable, Damaged };
    // Reads the file into the image, logging why it is not taken.
    ListRead Take(const std::string& strPath, std::string& strReason);
    void Hold(const std::string& strWhy);
    std::string UserPath(const char* szFile) const;
    void KeepPreviousGeneration(const std::string& strPath);
    bool WritePreviousGeneration(const std::vector<uint8_t>& bytes);
    // Makes the slot current, writes the list and loads its save; false when the list was not
    // written.
    bool Select(const ST_UserSlot& slot);

    IUserSaveHost* m_pSaves;
    uint16_t m_wVersion = VERSION;
    uint16_t m_wIdCounter = 0;
    uint16_t m_wCurrentId = 0;
    ST_UserSlot m_Slots[MAX_USERS];
    std::string m_strHeld;
};
