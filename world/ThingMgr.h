// The thing manager: thing-to-thing messages.
#pragma once

class CThingMgr {
public:
    bool Init();
};

extern CThingMgr* g_pThingMgr;
