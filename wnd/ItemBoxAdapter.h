// What an item box shows: goods, a skill, or nothing. The adapter is carried on the cursor as
// the data of dragged goods, so the drop knows where they came from.
#pragma once
#include <cstdint>

class CGoods;
class CSkill;
class IBitmap;
class XItemBox;

// Kinds of adapter.
constexpr int ITEM_BOX_ADAPTER_NONE = -1;
constexpr int ITEM_BOX_ADAPTER_GOODS = 0;
constexpr int ITEM_BOX_ADAPTER_SKILL = 1;

class XItemBoxAdapter {
public:
    virtual ~XItemBoxAdapter() = default;
    virtual int GetKind() { return ITEM_BOX_ADAPTER_NONE; }
    virtual int Use() { return 0; }
    // The goods or skill definition shown, or null.
    virtual void* GetObject() { return nullptr; }
    virtual int GetCount() { return 0; }
    virtual int GetCoolFrame() { return 0; }

    // The shown object's own cached icon, not owned.
    IBitmap* GetPicture() const { return m_pPicture; }
    // The box that shows it; the box owns the adapter.
    void SetItemBox(XItemBox* pBox) { m_pBox = pBox; }
    XItemBox* GetItemBox() const { return m_pBox; }

protected:
    // The bound box shows the new object.
    void Changed();

    IBitmap* m_pPicture = nullptr;
    XItemBox* m_pBox = nullptr;
};

class XGoodsBoxAdapter : public XItemBoxAdapter {
public:
    int GetKind() override { return ITEM_BOX_ADAPTER_GOODS; }
    void* GetObject() override { return m_pGoods; }
    // Null shows nothing.
    void SetGoods(CGoods* pGoods);
    CGoods* GetGoods() const { return m_pGoods; }

private:
    CGoods* m_pGoods = nullptr;
};

class XSkillBoxAdapter : public XItemBoxAdapter {
public:
    int GetKind() override { return ITEM_BOX_ADAPTER_SKILL; }
    // A player's skill only, once the scene's story lets it; 1 when it was cast.
    int Use() override;
    void* GetObject() override { return m_pSkill; }
    // 0 for no player's skill or one that is not cooling, else 1..60 as the wait goes by.
    int GetCoolFrame() override;
    void SetSkill(CSkill* pSkill);
    CSkill* GetSkill() const { return m_pSkill; }

    // The frame of a wait with lLeft of lTotal ms to go: 0 when either is below 1.
    static int CoolFrameOf(int32_t lLeft, int32_t lTotal);
    static constexpr int COOL_FRAMES = 60;

private:
    bool IsPlayerSkill() const;

    CSkill* m_pSkill = nullptr;
};
