/*
 * Keeps a kind and an untyped word for the carried item; by default the mouse handlers answer -1,
 * leaving clicks and moves to the map.
 */
#include "common/CursorItem.h"

CCursorItem::CCursorItem() : m_dwData(0), m_lType(CURSOR_ITEM_NONE) {}

CCursorItem::~CCursorItem() = default;

void CCursorItem::SetType(int32_t lType)
{
    m_lType = lType;
}

int32_t CCursorItem::GetType()
{
    return m_lType;
}

void CCursorItem::SetData(uintptr_t dwData)
{
    // Kept as given; this class never frees it.
    m_dwData = dwData;
}

uintptr_t CCursorItem::GetData()
{
    return m_dwData;
}

void CCursorItem::Draw(ICanvas* /*pCanvas*/) {}

int CCursorItem::OnMapLButtonDown(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return -1;
}

int CCursorItem::OnMapMouseMove(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return -1;
}
