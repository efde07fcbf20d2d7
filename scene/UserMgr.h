// The user manager: the five profiles and the current user's save.
#pragma once

class CUserMgr {
public:
    bool Init();
    // 1 when the save of that user was loaded.
    int LoadUserSave(int nUserId);
    // Does nothing once the game is quitting.
    int SaveUserData();
};

extern CUserMgr* g_pUserMgr;
