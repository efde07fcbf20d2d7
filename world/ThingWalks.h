// What a thing registry (a map of UID to thing, walked by ascending UID) asks of its things: the
// scene's registry and the tests' stand-in for it both go through these.
#pragma once
#include <cstdint>

#include "world/Creature.h"
#include "world/MapThing.h"

// The hero with the lowest HP per mille of its maximum, below full only; the oldest of equals.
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

// Every thing out of sight leaves. A deleted thing may take others with it (its listeners, its
// children), so the walk goes over the UIDs and looks each thing up again before it asks.
template <class UIDs, class Lookup>
void SweepHidden(const UIDs& uids, Lookup lookup)
{
    for (int32_t lUID : uids)
        if (IMapThing* pThing = lookup(lUID); pThing && !pThing->IsDestroying())
            pThing->DeleteIfHidden();
}

// Every thing whose IsSceneOwned answers non-zero is destroyed. Each deletion may change the map,
// so the walk starts again after it; a thing that failed to leave is taken out (onErase(UID)
// first) and not asked twice.
template <class ThingMap, class OnErase>
void DeleteSceneOwned(ThingMap& things, OnErase onErase)
{
    for (;;) {
        IMapThing* pFound = nullptr;
        for (const auto& entry : things)
            if (!entry.second->IsDestroying() && entry.second->IsSceneOwned() != 0) {
                pFound = entry.second;
                break;
            }
        if (!pFound)
            return;
        const int32_t lUID = pFound->GetUID();
        IMapThing::Destroy(pFound);
        auto it = things.find(lUID);
        if (it != things.end() && it->second == pFound) {
            onErase(lUID);
            things.erase(it);
        }
    }
}
