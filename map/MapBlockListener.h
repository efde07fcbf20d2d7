// The map manager's ear on the activity window: blocks leaving and entering the visible rect
// take their items out of and into the draw lists, and load-window moves shift the tiles the
// map object holds.
#pragma once
#include <cstdint>

#include "map/MapActiveWnd.h"

class CMapMgr;

class CMapBlockListener : public IMapBlockListener {
public:
    // The most items one block brings into or out of the viewport.
    static constexpr int32_t MAX_BLOCK_ITEMS = 1024;

    explicit CMapBlockListener(CMapMgr* pMapMgr) : m_pMapMgr(pMapMgr) {}
    CMapBlockListener(const CMapBlockListener&) = delete;
    CMapBlockListener& operator=(const CMapBlockListener&) = delete;
    virtual ~CMapBlockListener() = default;

    void OnWindowMove(int32_t lCode, int32_t dx, int32_t dy) override;
    void OnBlockEnter(int32_t bx, int32_t by) override;
    void OnBlockLeave(int32_t bx, int32_t by) override;

    CMapActiveWnd& GetActiveWnd() { return m_ActiveWnd; }
    const CMapActiveWnd& GetActiveWnd() const { return m_ActiveWnd; }

private:
    CMapMgr* m_pMapMgr;
    CMapActiveWnd m_ActiveWnd;
};
