// The status manager: status and effect scripts, and the sweep of ended statuses.
#pragma once

class CStatusMgr {
public:
    bool Init();
};

extern CStatusMgr* g_pStatusMgr;
