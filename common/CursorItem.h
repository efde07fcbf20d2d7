// What the mouse cursor carries during drag and drop: goods from an item box, the sell tool,
// a hero to summon. Subclasses draw themselves and take battle-map clicks; the base does
// neither.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"

class ICanvas;

// Kinds of carried item.
constexpr int32_t CURSOR_ITEM_GOODS = 0;
constexpr int32_t CURSOR_ITEM_SELL_TOOL = 1;
constexpr int32_t CURSOR_ITEM_HERO = 3;
constexpr int32_t CURSOR_ITEM_NONE = 4;

class CCursorItem {
public:
    CCursorItem();
    virtual ~CCursorItem();
    virtual void SetType(int32_t lType);
    virtual int32_t GetType();
    // A pointer or a value, by kind: the goods' box adapter, the hero class.
    virtual void SetData(uintptr_t dwData);
    virtual uintptr_t GetData();
    // The cursor picture comes from the desktop cursor: nothing to draw here.
    virtual void Draw(ICanvas* pCanvas);
    // -1: not handled, the battle map goes on with its own handling; any other value ends it.
    virtual int OnMapLButtonDown(WPARAM wParam, LPARAM lParam);
    virtual int OnMapMouseMove(WPARAM wParam, LPARAM lParam);

private:
    uintptr_t m_dwData;
    int32_t m_lType;
};
