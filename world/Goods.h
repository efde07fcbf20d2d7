// Goods: pieces of equipment that live in containers (a hero's equipment, the bag) and, when
// worn, add their attributes to a hero.
#pragma once
#include <cstdint>
#include <vector>

#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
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
    int32_t GetEventClass() override { return EventClass::Goods; }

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

// Goods by location. The container does not own its goods: they are things, and the registry
// and whoever empties the container delete them.
class CContainer {
public:
    // At most 256 locations: a goods' location is one byte.
    explicit CContainer(int32_t lSize);
    CContainer(const CContainer&) = delete;
    CContainer& operator=(const CContainer&) = delete;
    ~CContainer();

    int32_t GetMaxSize() const { return static_cast<int32_t>(m_vGoods.size()); }
    // Null when empty or outside 0..size - 1.
    CGoods* GetGoods(int32_t lLocation) const;
    // At the location, or the first empty one for -1; 0 when refused (the goods already sit in
    // a container, no location is free, or it is taken).
    int32_t AddGoods(CGoods* pGoods, int32_t lLocation);
    // 0 for null and for goods of another container.
    int32_t RemoveGoods(CGoods* pGoods);
    // Deletes every goods the container holds, which empties it.
    void Clear();

private:
    std::vector<CGoods*> m_vGoods;
};
