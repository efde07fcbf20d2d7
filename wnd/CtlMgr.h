// The battle-map mouse input: what the windows left unhandled reaches the map here. The item
// carried on the cursor hears of it first; then the hero under the mouse is hovered or opened,
// and with Alt held the gate of the line casts its skill.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

// View marks of the map's things that the mouse sets.
constexpr uint32_t MAP_MARK_GATE = 8;        // the gate of the Alt line
constexpr uint32_t MAP_MARK_HOVER = 16;      // the hero under the mouse
constexpr uint32_t MAP_MARK_ALT_COLUMN = 32;  // a hero of the Alt column

// 0 consumes a message, -1 passes it on. The arguments are not read: the cell comes from the
// tile module and the point from the last mouse position.
class CMapMouseHandler {
public:
    virtual ~CMapMouseHandler() = default;
    virtual int OnLButtonDown(WPARAM wParam, LPARAM lParam);
    virtual int OnRButtonDown(WPARAM wParam, LPARAM lParam);
    virtual int OnMouseMove(WPARAM wParam, LPARAM lParam);
    // The mouse has left the map (onto a window, or the map stopped hearing it): no hero or
    // gate stays marked under a mouse that is not over it.
    void ClearMarks();

    int32_t GetHoverUID() const { return m_lHoverUID; }
    int32_t GetGateUID() const { return m_lGateUID; }
    const std::vector<int32_t>& GetAltUIDs() const { return m_vAltUIDs; }

private:
    // Held by UID: a marked thing may die between two moves.
    int32_t m_lHoverUID = 0;
    int32_t m_lGateUID = 0;
    std::vector<int32_t> m_vAltUIDs;
};

class CCtlMgr {
public:
    CCtlMgr() = default;
    ~CCtlMgr() { delete m_pHandler; }
    CCtlMgr(const CCtlMgr&) = delete;
    CCtlMgr& operator=(const CCtlMgr&) = delete;

    bool Init();
    // -1 when not handled, and always while the world stands still or an OpBreak window is up;
    // a move then takes the marks away.
    int OnMouseMsg(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The mouse rests on a window: what it marked on the map goes.
    void LeaveMap();
    CMapMouseHandler* GetHandler() const { return m_pHandler; }

private:
    CMapMouseHandler* m_pHandler = nullptr;  // the game's manager is never destroyed
};

extern CCtlMgr* g_pCtlMgr;
