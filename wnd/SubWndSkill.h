// A skill slot of the skill page: the frame, the skill's icon, name and level, its progress to
// the next level and the button that trains it. A skill not learned shows the frame alone.
#pragma once
#include <cstdint>

#include "ui/ControlBase.h"

class XButton_SkillUp;
class XProgressBar;

class XSubWnd_Skill : public XControlBase {
public:
    static constexpr int FRAME_ID = 0;
    static constexpr int NAME_ID = 3;
    static constexpr int LEVEL_ID = 4;
    static constexpr int BAR_ID = 5;
    static constexpr int TRAIN_ID = 6;
    static constexpr int ICON_DX = 13;
    static constexpr int ICON_DY = 17;
    // At the last level the bar is full.
    static constexpr int FULL_BAR = 100;

    // Fails without a child node or one of the children 3 to 6.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    void SetSkill(int32_t lSkillId);
    int32_t GetSkill() const { return m_lSkillId; }
    bool IsLearned() const { return m_bLearned; }
    XProgressBar* GetBar() const { return m_pBar; }
    XButton_SkillUp* GetTrainButton() const { return m_pTrain; }

    int IsTransparentAt(int, int) override { return 0; }
    void Paint(ICanvas* pCanvas) override;
    // The skill's own tooltip in place of the script's text.
    void OnMouseEnter() override;

protected:
    ~XSubWnd_Skill() override = default;

private:
    int32_t m_lSkillId = 0;
    int32_t m_lLevel = 0;
    bool m_bLearned = false;
    IBitmap* m_pIcon = nullptr;
    XControlBase* m_pName = nullptr;
    XControlBase* m_pLevel = nullptr;
    XProgressBar* m_pBar = nullptr;
    XButton_SkillUp* m_pTrain = nullptr;
};
