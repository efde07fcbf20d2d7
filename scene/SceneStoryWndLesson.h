// A lesson on the level's windows, before the battle or over it. Every tip change puts the tip
// bar back on the screen's bottom before the tip's own offset; between tips a hand alone (a row
// with no tip) may point at the button that opens the window the lesson wants.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"
#include "scene/SceneStoryLesson.h"

class CSceneStoryWndLesson : public CSceneStoryLesson {
protected:
    using CSceneStoryLesson::CSceneStoryLesson;

    void ShowRow(const LessonStep& row) override;
    void ShowTip(int32_t lTipId, StoryTip how = {});
    void ShowHandOnly(int32_t lDirection, int32_t x, int32_t y, int32_t lHandTip);
    // The interface's time since the tip last changed.
    uint32_t TipElapsed() const;

    // The start button's window hidden while the lesson wants another window first.
    static void HideStartBattle(bool bHide);
    // The box's UID, 0 when it could not be made.
    static int32_t MakeBox(const POINT& ptTile, int32_t lGoodsId);
    // The tile of a monster of the first wave that has just died; false for any other death.
    static bool MarkedDeath(IEvent* pEvent, POINT& ptTile);

private:
    int32_t m_lHandOnly = 0;  // the text of the hand shown with no tip; 0 none
    uint32_t m_uTipStart = 0;
};
