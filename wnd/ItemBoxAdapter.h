// What an item box shows: goods, a skill, or nothing. The adapter is carried on the cursor as
// the data of dragged goods, so the drop knows where they came from.
#pragma once

class IBitmap;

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

protected:
    IBitmap* m_pPicture = nullptr;
};
