// The view of a monster: its body comes whole from its look (look type, 22 parts with their
// palette shifts and alphas). It plays its actions through the monster action states and draws
// like the hero view, without HP bar, outline or skill icons; the body-part and skill-icon
// commands are refused.
#pragma once
#include <cstdint>

#include "display/ActCreatureView.h"
#include "display/MstState.h"

class CMonsterView : public CActCreatureView<CMstStateMachine> {
public:
    CMonsterView();
    ~CMonsterView() override;

    // --- CMapItem ---
    // The data starts with the look id.
    bool OnCreateItem(const void* pData, int32_t lLen) override;
    int32_t GetCID() override { return CID_MONSTER_VIEW; }
    void InitRes() override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    void DrawOver(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;

    // Timers 2 and 3 go to the action states, whose death may delete the view; the others to
    // the base.
    void OnTimer(int nTimerId) override;

    // --- Actions ---
    void StartAction(int32_t lAction, const SActParam* pParam) override;

    int32_t GetLookID() const { return m_lLookID; }

protected:
    // Any action the look type lacks.
    bool ShowsIdleFor(const SViewFrame& frame) override;
};
