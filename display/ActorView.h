// The view of a hero: a body made of its equipment, 22 parts whose sprite groups, palette
// shifts and alphas the hero sets from what it wears. It plays its actions through the action
// states, draws a ground shadow, its attached effects, the parts in the look type's drawing
// order and its HP bar; highlighted, a yellow outline and the four skill icons above it.
#pragma once
#include <cstdint>

#include "display/ActCreatureView.h"
#include "display/ActState.h"
#include "display/FunCreatureDraw.h"

class IBitmap;

class CActorView : public CActCreatureView<CActStateMachine> {
public:
    static constexpr int32_t SKILL_PLACES = 4;

    CActorView();
    ~CActorView() override;

    // --- CMapItem ---
    // The data starts with the look type.
    bool OnCreateItem(const void* pData, int32_t lLen) override;
    int32_t GetCID() override { return CID_ACTOR_VIEW; }
    // After creation and after each shape change: the shown look type's tables and data.
    void InitRes() override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    void DrawOver(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    void DrawTop(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;

    // Timers 2 and 3 go to the action states, then every timer to the base, which may delete
    // the view: nothing may touch it after.
    void OnTimer(int nTimerId) override;

    // --- Commands ---
    int32_t CmdSetBodyPart(intptr_t lPart, intptr_t lResId) override;
    int32_t CmdSetDefaultBodyPart(intptr_t lPart, intptr_t lResId) override;
    int32_t CmdSetBodyPartParam(intptr_t lPart, intptr_t lPalShift) override;
    int32_t CmdSetBodyPartAlpha(intptr_t lPart, intptr_t lAlpha) override;
    // b is the icon image of the place, held by the skill that set it.
    int32_t CmdSetSkillLook(intptr_t lPlace, intptr_t pImage) override;
    int32_t CmdDie(intptr_t, intptr_t) override;

    // --- Actions ---
    void StartAction(int32_t lAction, const SActParam* pParam) override;

    bool IsSkillLookSet() const { return m_bSkillLookSet != FALSE; }
    IBitmap* GetSkillLook(int32_t lPlace) const;

    // The item-base picture the skill icons sit on, shared by every hero view; given back
    // when the shared display objects go.
    static void ReleaseItemBase();

protected:
    // Only an action a shape lacks: the hero's own look type is drawn as it is.
    bool ShowsIdleFor(const SViewFrame& frame) override;

private:
    void DrawHighlight(ICanvas* pCanvas, const POINT& p, int32_t lFlags);
    void DrawSkillLooks(ICanvas* pCanvas, const POINT& ptAnchor);

    BOOL m_bSkillLookSet;
    IBitmap* m_pSkillLook[SKILL_PLACES];
    COutlineCache m_Outlines;
};
