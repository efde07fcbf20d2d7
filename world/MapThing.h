// The base of everything that takes part in a battle: a logic object with a UID in the scene's
// registry, a name, and the events it raises about itself. What the player sees of a thing is
// its view, a map item the thing owns (view things only).
#pragma once
#include <cstdint>

#include "common/FreeList.h"
#include "display/MapItemThing.h"
#include "display/ViewCmd.h"
#include "engine/EventServer.h"
#include "platform/win/WinTypes.h"

class CMapItem;

enum class ThingKind : int32_t {
    Actor = 0,
    Monster = 1,
    Goods = 2,
    MagicEle = 3,
    MagicEleDam = 4,
    Box = 5,
    SoulExp = 6,
    SoulCure = 7,
    MgcEleMakeTh = 8,
    SkillObj = 9,
    Trap = 10,
    HuZhao = 11,
    Count = 12,
};

// The engine event type under which a thing raises its own events. AnyCreature is only ever
// subscribed to: it watches one creature whatever its own type, as the engine routes it.
enum class EventClass : int32_t {
    Thing = 1,
    AnyCreature = EVENT_TYPE_ANY_CREATURE,
    Hero = EVENT_TYPE_HERO,
    Monster = EVENT_TYPE_MONSTER,
    Goods = 5,
    Box = 7,
};

enum class ThingEvt : int32_t {
    Created = 1,
    Released = 2,
    Die = 3,
    Face = 4,
    Turn = 5,
    Act = 6,
    Died = 7,
    ProjectileHit = 8,
    Hit = 9,
    AddStatus = 10,
};

// The map knows a thing only as what its views point back to; the touch is the one call it makes.
class IMapThing : public IMapItemThing, public CFreeListNew {
public:
    IMapThing() = default;
    IMapThing(const IMapThing&) = delete;
    IMapThing& operator=(const IMapThing&) = delete;

    // The size is the creation record's.
    virtual bool Create(const void* pParams, int32_t lSize) = 0;
    virtual ThingKind GetKind() = 0;
    // Non-zero: deleted whenever a scene is loaded or closed.
    virtual int32_t IsSceneOwned() = 0;
    virtual int32_t IsCreature() { return 0; }
    virtual EventClass GetEventClass() { return EventClass::Thing; }
    // Called by the registry's sweep once a second.
    virtual void DeleteIfHidden() {}

    // Every deletion comes here: the release chain runs on the whole object, so Released
    // carries the thing's own event class, then the thing is deleted. Null does nothing, and
    // so does a second call while the first is still running (a Released listener). A thing
    // destroyed while one of its own events is being told is deleted once that event is
    // through, so the listeners after the one that destroyed it are told of a whole object,
    // marked as destroying.
    static void Destroy(IMapThing* pThing);

    bool QueryEvent(ThingEvt eSub, const void* pData = nullptr, int32_t lSize = 0);
    void SendEvent(ThingEvt eSub, const void* pData = nullptr, int32_t lSize = 0);
    void PostEvent(ThingEvt eSub, const void* pData = nullptr, int32_t lSize = 0);

    const char* GetName() const { return m_szName; }
    // At most 31 characters are kept.
    void SetName(const char* szName);
    int32_t GetUID() const override { return m_lUID; }
    void SetUID(int32_t lUID) { m_lUID = lUID; }
    bool IsDestroying() const { return m_bDestroying; }

    void SetView(CMapItem* pView) { m_pView = pView; }
    CMapItem* GetView() const { return m_pView; }

    // Without a view these log and give the unset point.
    POINT& GetLoc(POINT& ptOut);
    POINT& GetRealWorld(POINT& ptOut);
    POINT& GetTileOffset(POINT& ptOut);

    // Without a view each does nothing and answers 0.
    DWORD AddViewFlag(DWORD dwBits);
    DWORD RemoveViewFlag(DWORD dwBits);
    DWORD TestViewFlag(DWORD dwBits);
    int32_t GetViewValue(ViewItemPropId eProp);
    int32_t SetViewValue(ViewItemPropId eProp, int32_t lValue);
    int32_t MoveToTile(int32_t lX, int32_t lY);
    int32_t MoveToWorld(int32_t lX, int32_t lY);

protected:
    // Only unregisters; deletion goes through Destroy.
    virtual ~IMapThing();
    // Sends, then posts, Released.
    virtual void OnRelease();
    // Registers with the scene's registry, which writes the UID.
    bool Register();

    int32_t m_lUID = 0;
    char m_szName[32] = {};
    // Set by view things only; owned by the thing.
    CMapItem* m_pView = nullptr;

private:
    // Counts this thing's own events being told; deletion waits for the last.
    class CTelling;

    bool m_bDestroying = false;
    bool m_bDeletePending = false;
    int32_t m_nTelling = 0;
};

// By value, for callers that only look: the tile a thing stands on and its world point (the
// unset point, with the error line, for a thing without a view).
inline POINT TileOf(IMapThing* pThing)
{
    POINT pt{0, 0};
    return pThing->GetLoc(pt);
}

inline POINT WorldOf(IMapThing* pThing)
{
    POINT pt{0, 0};
    return pThing->GetRealWorld(pt);
}

// The sender a thing's own events carry: a creature's events come from its thing base, and a
// listener subscribes to that.
inline void* Sender(IMapThing* pThing)
{
    return pThing;
}
