// One bar of the monster info window: the monster's picture and a bar for its HP, or for the
// strength left in a guard zone's shield.
#pragma once
#include <cstdint>

#include "ui/ControlBase.h"

class CMonsterPreView;
struct ST_MstInfoMsg;

class XSubWnd_MstInfo : public XControlBase {
public:
    static constexpr int PREVIEW_DX = 24;
    static constexpr int PREVIEW_DY = 35;
    static constexpr int BAR_DX = 56;
    static constexpr int BAR_DY = 13;

    // Fails without its bar picture or a child node.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    // Null hides the bar; a record shows it with the picture the record names.
    void SetInfo(const ST_MstInfoMsg* pInfo);
    bool IsShownInfo() const { return m_bShown; }
    // Whether the bar is that creature's or value object's: 257 names either by its address
    // while it is still there. Only things still found by their UIDs can match.
    bool IsInfoOf(const void* pObj) const;
    // The other bar's monster, as though its message came again.
    void CopyInfo(const XSubWnd_MstInfo& other);
    int32_t GetPicture() const { return m_lPicture; }

    // How full the bar is: the creature's HP of its most, the shield's strength of its full
    // strength, 100 with neither. Data may give a most of 0 or less: that bar is empty.
    int32_t GetPercent();
    static int32_t PercentOf(int64_t llValue, int64_t llMost);
    // The width of the bar drawn for a per cent of a picture's width, in 64 bits.
    static int BarWidth(int nPictureWidth, int32_t lPercent);

    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;

    const CMonsterPreView* GetPreView() const { return m_pPreView; }

protected:
    ~XSubWnd_MstInfo() override;

private:
    void ReleasePreView();
    void ShowPicture();

    bool m_bShown = false;
    int32_t m_lPicture = 0;
    // Held by UID: either may die while the bar stands.
    int32_t m_lCreatureUID = 0;
    int32_t m_lShieldUID = 0;
    CMonsterPreView* m_pPreView = nullptr;
    IBitmap* m_pBar = nullptr;
};
