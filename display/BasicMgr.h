// The item factory: makes display objects by class id.
#pragma once

class CBasicMgr {
public:
    bool Init();
};

extern CBasicMgr* g_pBasicMgr;
