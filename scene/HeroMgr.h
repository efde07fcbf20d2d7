// The hero manager: battle energy, hero heads and player skills.
#pragma once

class CHeroMgr {
public:
    bool Init();
};

extern CHeroMgr* g_pHeroMgr;
