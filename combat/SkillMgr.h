// The skill manager: skill scripts, the skill-object factory and the hit queue.
#pragma once

class CSkillMgr {
public:
    bool Init();
    // True while a cut-scene skill holds the world still.
    bool IsPause() const { return m_lPause > 0; }

private:
    int m_lPause = 0;
};

extern CSkillMgr* g_pSkillMgr;
