// The goods containers' manager.
#pragma once

class CContainerMgr {
public:
    bool Init();
};

extern CContainerMgr* g_pContainerMgr;
