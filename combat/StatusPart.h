// A creature's statuses, oldest first, with the stacking rule that decides whether a new one
// may join. The part owns the statuses it holds until it releases them to the manager.
#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "common/FreeList.h"
#include "world/CreaturePart.h"

class CStatus;
class ICreature;

// The 8 bytes asked about with ThingEvt::AddStatus.
struct SAddStatusEvt {
    int32_t lStatusID;
    int32_t lFlags;
};

class CStatusPart : public IStatusPart {
public:
    CStatusPart() = default;
    CStatusPart(const CStatusPart&) = delete;
    CStatusPart& operator=(const CStatusPart&) = delete;

    CrtPartType GetPartType() override { return CrtPartType::Status; }
    void Release() override { delete this; }
    void Forbid(bool) override {}

    bool Create(ICreature* pOwner, int32_t lArg1 = 0, int32_t lArg2 = 0) override;
    ICreature* GetOwner() override { return m_pOwner; }
    // lTime 0 takes the definition's time.
    bool AddStatus(int32_t lID, int32_t lTime) override;
    // Level 0 matches every level of the main id; one status at most.
    virtual bool RemoveStatus(int32_t lID);
    // Statuses carrying every bit of lFlags, at most lMax of them (0 or less: all).
    virtual bool RemoveStatusByFlag(int32_t lFlags, int32_t lMax);

    bool RemoveStatusObject(CStatus* pStatus);
    bool CanAdd(CStatus* pNew);

    // A status stopping out of the list: its follow-ups and effects may take the creature away,
    // and the part, released meanwhile, stops the effects it has not reached.
    void AddStopping(CStatus* pStatus) { m_vecStopping.push_back(pStatus); }
    void EndStopping(CStatus* pStatus);

    // The owner's UID, to look it up again after a call that may take it away; 0 when there is
    // none to watch, or it is already going (its parts are being released) and stays whole.
    int32_t WatchOwner() const;
    static bool IsGone(int32_t lWatched);

    const TFreeListVector<CStatus*>& GetStatuses() const { return m_vecStatus; }
    // How many held statuses have this main id (and level, when not 0).
    int32_t CountStatus(int32_t lID) const;

protected:
    ~CStatusPart() override;

private:
    // An effect may add a status while its own is starting: only the outermost add recalculates.
    void HoldRecalc();
    void ReleaseRecalc();

    ICreature* m_pOwner = nullptr;
    int m_nRecalcHolds = 0;
    // A creature's lists come and go with it: they grow from the free lists.
    TFreeListVector<CStatus*> m_vecStatus;
    // Statuses still starting: a part released meanwhile stops them and hands them over too.
    TFreeListVector<CStatus*> m_vecStarting;
    TFreeListVector<CStatus*> m_vecStopping;
    // Taken out by flags and waiting for their release, which the part does if it goes first.
    TFreeListVector<CStatus*> m_vecTaken;
    // While the part is being destroyed, the follow-ups already added: a loop of follow-ups
    // would otherwise refill the list for ever.
    bool m_bDestroying = false;
    std::unordered_set<int32_t, std::hash<int32_t>, std::equal_to<int32_t>, TFreeListAlloc<int32_t>> m_setAddedInDestroy;
};

// The status part of a creature, or null (also for a part of another class).
CStatusPart* GetStatusPart(ICreature* pCrt);
