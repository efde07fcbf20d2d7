// The four hero classes as the windows show them: one preview hero per class, off the map,
// wearing what the user's equipment container of that class holds and at the user's level of
// that hero. Summoning copies it; the hero panel reads it.
#pragma once
#include <cstdint>

#include "common/EventSubs.h"
#include "engine/CallbackObj.h"
#include "scene/HeroModule.h"
#include "world/ConfigMgr.h"

class CContainer;
class ICreature;

class CHeroSlot : public IEventResponse {
public:
    explicit CHeroSlot(int32_t lIndex) : m_lIndex(lIndex) {}
    // Lets go of its container's events and destroys the preview.
    ~CHeroSlot() override;
    CHeroSlot(const CHeroSlot&) = delete;
    CHeroSlot& operator=(const CHeroSlot&) = delete;

    // The container and the preview of its class, dressed at once; false when either is
    // missing.
    bool Init();
    // Back to the class's bare level 1, then the user's level and every goods of the container.
    void Refresh();
    // The user's level of the hero, when it is not the preview's already.
    void SyncLevel();
    ICreature* GetHero() const { return m_pHero; }

    // The container's goods events put goods on and take them off at once.
    int OnResponse(IEvent* pEvent) override;

private:
    int32_t m_lIndex;
    ICreature* m_pHero = nullptr;    // owned; never on the map
    CContainer* m_pEquip = nullptr;  // the user data's
    CEventSubs m_Subs{this};
};

class CHeroMgrList : public IHeroModule {
public:
    CHeroMgrList() = default;
    ~CHeroMgrList() override;
    CHeroMgrList(const CHeroMgrList&) = delete;
    CHeroMgrList& operator=(const CHeroMgrList&) = delete;

    bool Init() override;
    void OnLoadUser() override;
    void OnUserHeroChange() override;
    // Null outside 0..3 and before Init.
    ICreature* GetHero(int32_t lIndex) const;

private:
    void Clear();

    CHeroSlot* m_pSlots[HERO_CLASSES] = {};
};

// The hero manager's; never null after it is made.
extern CHeroMgrList* g_pHeroMgrList;
