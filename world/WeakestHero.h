// The hero with the lowest HP per mille of its maximum, below full only; the oldest of equals, as
// a registry walks its things by ascending UID. The scene's registry and the tests' stand-in for
// it both answer with this.
#pragma once
#include <cstdint>

#include "world/Creature.h"
#include "world/MapThing.h"

template <class ThingMap>
ICreature* FindWeakestHero(const ThingMap& things)
{
    ICreature* pWeakest = nullptr;
    int64_t llLowest = 1000;
    for (const auto& [lUID, pThing] : things) {
        if (pThing->GetKind() != ThingKind::Actor)
            continue;
        auto* pHero = static_cast<ICreature*>(pThing);
        // A hero without maximum HP is as hurt as its HP says, not left out.
        int64_t llMax = pHero->GetCrtPropNum(CrtProp::MaxHP);
        if (llMax < 1)
            llMax = 1;
        const int64_t llPermille = int64_t{pHero->GetCrtPropNum(CrtProp::HP)} * 1000 / llMax;
        if (llPermille < llLowest) {
            llLowest = llPermille;
            pWeakest = pHero;
        }
    }
    return pWeakest;
}
