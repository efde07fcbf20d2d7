// The AI manager: AI parts, AI skills and AI objects.
#pragma once

class CAIMgr {
public:
    bool Init();
};

extern CAIMgr* g_pAIMgr;
