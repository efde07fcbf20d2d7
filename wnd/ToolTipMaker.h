// The texts of the goods and skill tooltips, written as rich-text markup for the tooltip
// window to lay out. One maker per tooltip kind; each keeps its last object until the next
// Build and writes from an empty text every time.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "world/CreateInfo.h"

class CGoods;
class CSkill;

// The tooltip kinds; the object each takes is named beside it.
enum class ToolTipKind : int32_t {
    None = 0,
    Skill = 1,  // an ST_SkillTip
    Goods = 2,  // a CGoods
};
constexpr int32_t TOOLTIP_KIND_COUNT = 3;

// What a skill's tooltip shows: the skill's level, and what its caller wants beside it.
struct ST_SkillTip {
    int32_t lSkillId;
    int32_t lSkillLv;  // from 1
    int32_t bShowNextLv;
    int32_t bHideCost;
};
static_assert(sizeof(ST_SkillTip) == 16);

// The markup writer the makers share. Texts are written as they are: the tables keep "<" out
// of every name, and a "|" starts a new line.
class CTipMaker {
public:
    virtual ~CTipMaker() = default;
    virtual void SetObj(const void*) {}
    virtual void SetArg(intptr_t) {}
    // Valid until this maker's next Make.
    virtual const char* Make();

protected:
    // One text element per piece between line feeds and "|", a line feed between pieces, none
    // after the last. A null or empty text writes a blank line and one more line feed instead.
    // Attributes are written only when given: align above 0, size above 0, a face and colour
    // that are not null, the three styles when set.
    void AddText(const char* szText, const char* szColor, int32_t lAlign, const char* szFace, int32_t lSize,
                 int32_t bBold, int32_t bItalic, int32_t bUnderline);
    void AddLine(const char* szText, const char* szColor, int32_t lAlign, const char* szFace, int32_t lSize,
                 int32_t bBold, int32_t bItalic, int32_t bUnderline);
    void AddBlankLine();

    std::string m_strText;

private:
    void AddElement(std::string_view piece, const char* szColor, int32_t lAlign, const char* szFace, int32_t lSize,
                    int32_t bBold, int32_t bItalic, int32_t bUnderline);
};

// Goods: name, bonuses, who may wear them and from which level; then, shown as equipped, a
// mark, or with the sell tool on the cursor, the souls they would bring.
class CTipMakerGoods : public CTipMaker {
public:
    void SetObj(const void* pObject) override;
    // 1: the goods are shown as equipped.
    void SetArg(intptr_t lArg) override { m_lArg = lArg; }
    const char* Make() override;

private:
    intptr_t m_lArg = 0;
    CGoods* m_pGoods = nullptr;
    CGoodsData m_Data;
};

// A skill level: name and level on one line, the cost, the descriptions and, when asked, what
// the next level brings.
class CTipMakerSkill : public CTipMaker {
public:
    void SetObj(const void* pObject) override;
    const char* Make() override;

private:
    void Line(const char* szText, const char* szColor, int32_t lAlign);

    ST_SkillTip m_Tip{};
    const CSkill* m_pSkill = nullptr;
};

class CToolTipMaker {
public:
    // The text of the object for its kind; empty for a kind without a maker. Valid until the
    // next Build of that kind.
    static const char* Build(const void* pObject, intptr_t lArg, int32_t lKind);

private:
    CToolTipMaker();
    static CToolTipMaker& Get();

    std::array<std::unique_ptr<CTipMaker>, TOOLTIP_KIND_COUNT> m_pMakers;
};
