// A hero carried from its summon head to the map: drawn under the mouse (standing on the cell it
// would take, when that cell is free) and, dropped on a free placement cell, paid for and sent
// to arrive there.
#pragma once
#include <cstdint>

#include "common/CursorItem.h"

class CHeroCursorItem : public CCursorItem {
public:
    explicit CHeroCursorItem(int32_t lClass);
    ~CHeroCursorItem() override = default;

    int32_t GetHeroClass() { return static_cast<int32_t>(GetData()); }

    void Draw(ICanvas* pCanvas) override;
    // Always 0: the click goes no further, whether the hero was put down or the drag ended.
    // A refused ask, or too little energy, keeps the hero on the cursor.
    int OnMapLButtonDown(WPARAM wParam, LPARAM lParam) override;
    // While a hero is carried the map marks nothing.
    int OnMapMouseMove(WPARAM wParam, LPARAM lParam) override;
};
