// A one-pointer handle built on the stack around a creature view (possibly null), through
// which things send their view commands. Every operation does nothing and answers 0 without a
// view.
#pragma once
#include <cstdint>

#include "display/ViewCmd.h"
#include "platform/win/WinTypes.h"

class CMapItem;
class IMapItemThing;
struct SActAttackData;

class CViewProxy {
public:
    explicit CViewProxy(CMapItem* pView = nullptr) : m_pView(pView) {}

    void SetView(CMapItem* pView) { m_pView = pView; }
    bool HasView() const { return m_pView != nullptr; }
    CMapItem* GetView() const { return m_pView; }

    int32_t SetThing(IMapItemThing* pThing);
    int32_t SetDir(int32_t lDir);
    int32_t MoveTo(const POINT& ptTile);
    // Off through the air to the tile, as the show's leader leaves.
    int32_t FlyTo(const POINT& ptTile);
    int32_t HurtFlash();
    int32_t Die();
    int32_t SetBodyPart(int32_t lPart, int32_t lResId);
    int32_t SetDefaultBodyPart(int32_t lPart, int32_t lResId);
    int32_t SetBodyPartParam(int32_t lPart, int32_t lPalShift);
    int32_t ShowAttack(const SActAttackData* pAttack);
    int32_t NoOp(int32_t lValue);
    int32_t SetHP(int32_t lHP, int32_t lMaxHP);
    int32_t HideHP();
    // Fading in, a start of 0 or less starts at 1; fading out, at 255.
    int32_t Fade(bool bFadeIn, int32_t lStart);

private:
    int32_t Send(ViewCmdId eCmd, intptr_t a, intptr_t b);

    CMapItem* m_pView;
};
