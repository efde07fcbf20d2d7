// Goods: pieces of equipment that live in containers (a hero's equipment, the bag) and, when
// worn, add their attributes to a hero.
#pragma once
#include <cstdint>
#include <vector>

#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"

class CContainer;
class IBitmap;
class ICreature;
struct ST_GoodsInfo;

// Goods have no view: they are things only so that events and UIDs reach them.
class CGoods : public IMapThing {
public:
    // Takes a CGoodsData; false for a short record or goods without a configuration record.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::Goods; }
    // Goods outlive scenes: they belong to containers.
    int32_t IsSceneOwned() override { return 0; }
    EventClass GetEventClass() override { return EventClass::Goods; }

    uint16_t GetGoodsId() const { return m_Data.wGoodsId; }
    // 0..6; 0 until created.
    int32_t GetType() const;
    // Null until created.
    const ST_GoodsInfo* GetGoodsInfo() const { return m_pGoodsInfo; }
    // Loaded on the first call; null without a picture.
    IBitmap* GetIcon();
    // 0..3 a hero class, 4 any class.
    int32_t GetClass() const;
    // The hero level the goods ask for, at least 1.
    int32_t GetRequiredLevel() const;
    // The equipment locations that take goods of its type.
    const std::vector<int32_t>& GetLocations() const;
    // In souls.
    int32_t GetValue() const { return m_lValue; }
    const CGoodsData& GetData() const { return m_Data; }
    void SetContainer(CContainer* pContainer) { m_pContainer = pContainer; }
    CContainer* GetContainer() const { return m_pContainer; }
    void SetLocation(int32_t lLocation) { m_Data.byLocation = static_cast<uint8_t>(lLocation); }
    int32_t GetLocation() const { return m_Data.byLocation; }

    // Adds attack, defence and max HP to the creature, recalculates it and dresses a hero in
    // the goods' looks.
    void Equip(ICreature* pCreature);
    // Takes the attributes off again and puts the parts it dressed back to the class default.
    void Unequip(ICreature* pCreature);

protected:
    // Leaves its container, which would otherwise keep a dangling slot.
    ~CGoods() override;

    const ST_GoodsInfo* m_pGoodsInfo = nullptr;
    CGoodsData m_Data;
    IBitmap* m_pIcon = nullptr;  // shared by the item factory, not owned
    CContainer* m_pContainer = nullptr;
    int32_t m_lValue = 0;

private:
    void ComputeValue();
    // Each attribute onto the creature with the sign, then a recalculation.
    void AddAttrs(ICreature* pCreature, int32_t lSign);
};

// What a container is: the bag, a hero's equipment, or nothing yet (before Init).
enum class ContainerType : int32_t {
    Bag = 0,
    Equip = 1,
    None = 2,
};

// Data of the goods events Add and Remove, posted with the container as sender.
struct GoodsEvtData {
    CGoods* pGoods;
    int32_t lLocation;
};

// Where goods of a required class sort in the bag, smaller first: class 2, 0, 3, 1, then goods
// any hero may wear.
constexpr int32_t GoodsClassOrder(int32_t lClass)
{
    constexpr int32_t RANK[GOODS_CLASS_ANY + 1] = {2, 4, 1, 3, 5};
    return lClass >= 0 && lClass <= GOODS_CLASS_ANY ? RANK[lClass] : RANK[GOODS_CLASS_ANY];
}

class IDataStream;

// Goods by location. The container owns the goods in it: Clear destroys them, and goods taken
// out with RemoveGoods belong to the caller. Every change is posted as a goods event.
class CContainer {
public:
    CContainer() = default;
    CContainer(const CContainer&) = delete;
    CContainer& operator=(const CContainer&) = delete;
    // Destroys the goods it still holds.
    virtual ~CContainer();

    // Every location empty. At most 256 locations: a goods' location is one byte.
    bool Init(int32_t lMaxSize, ContainerType eType, int32_t lIndex);

    int32_t GetMaxSize() const { return static_cast<int32_t>(m_vGoods.size()); }
    ContainerType GetContainerType() const { return m_eType; }
    int32_t GetIndex() const { return m_lIndex; }
    // Null when empty or outside 0..size - 1.
    CGoods* GetGoods(int32_t lLocation) const;
    // -1 when every location is taken.
    int32_t GetAEmptyLocation() const;
    int32_t GetGoodsNum() const;

    // At the location, or the first empty one for a negative location; false when refused (the
    // goods already sit in a container, no location is free, or it is taken).
    bool AddGoods(CGoods* pGoods, int32_t lLocation);
    // False for null and for goods of another container; the goods are the caller's afterwards.
    bool RemoveGoods(CGoods* pGoods);
    // Exchanges two locations, either may be empty.
    bool SwapGoods(int32_t lLocA, int32_t lLocB);
    // The bag only: goods to the front by required class, then goods id; equal goods keep
    // their order.
    void ArrangeGoods();
    // Destroys every goods it holds and forgets the records kept aside.
    void Clear();
    // Records read that made no goods here: unknown goods, or a location outside or taken.
    const std::vector<CGoodsData>& GetKeptRecords() const { return m_vKept; }

    // The container's part of a save: a 32-bit byte count, then each goods' 9 bytes in location
    // order, then the records kept unplaced as they were read. False only when the stream is full.
    bool SaveGoodsData(IDataStream* pStream);
    // Reads a part SaveGoodsData wrote; false when its count is not whole records or passes the
    // stream's end. Records whose goods cannot be made or placed are logged and kept aside
    // unchanged, for the next save to write back.
    bool LoadGoodsData(IDataStream* pStream);
    // Reads a part's byte count and steps over its records, with LoadGoodsData's checks.
    static bool SkipGoodsData(IDataStream* pStream);

    // Forgets goods that are going without an event: only the goods' own destructor calls it.
    void ForgetGoods(CGoods* pGoods);

private:
    void PostEvent(GoodsEvt eSub, CGoods* pGoods, int32_t lLocation);

    ContainerType m_eType = ContainerType::None;
    int32_t m_lIndex = 4;
    std::vector<CGoods*> m_vGoods;
    // A profile is never cut short by its tables: a table mended later finds these again.
    std::vector<CGoodsData> m_vKept;
};
