// What skills ask of the layers above them: the scene's battle rectangle (where summons may
// stand) and the image loader (skill icons). Whoever sits above registers itself in
// g_pSkillHost; without a host nothing is summoned and no icon loads.
#pragma once
#include <cstdint>

class IBitmap;

class ISkillHost {
public:
    virtual bool IsInBattleRect(int32_t lTileX, int32_t lTileY) = 0;
    // Null when the picture cannot be loaded.
    virtual IBitmap* LoadImage(const char* szName) = 0;
    // Gives back what LoadImage gave.
    virtual void ReleaseImage(IBitmap*) {}

protected:
    ~ISkillHost() = default;
};

// Never null: a do-nothing host until the game registers, and again once it goes.
extern ISkillHost* g_pSkillHost;
ISkillHost* GetNullSkillHost();
