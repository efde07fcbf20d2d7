// The configuration tables: monsters, goods, heroes, traps, tips and techs.
#pragma once

class CConfigMgr {
public:
    bool Init();
};

extern CConfigMgr* g_pConfigMgr;
