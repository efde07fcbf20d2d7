// The thing factory: builds things with their parts.
#pragma once

class CResCreateMgr {
public:
    bool Init();
};

extern CResCreateMgr* g_pResCreateMgr;
