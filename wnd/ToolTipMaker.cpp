/*
 * Writes tooltip text as markup for goods and skills, in one of two languages.
 * CToolTipMaker::Build picks the maker for the kind, hands it the object and the argument, and
 * then calls Make, which relies on both being set. The makers compose their lines through
 * CTipMaker, which appends to one string per maker. That string is what Build answers, so the next
 * Build of the same kind overwrites it.
 */
#include "wnd/ToolTipMaker.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/CursorItem.h"
#include "common/GlobalSetting.h"
#include "scene/UserMgr.h"
#include "wnd/WndMgr.h"
#include "wnd/WndTexts.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"

namespace {

constexpr int32_t LANGUAGE_CHINESE = 1;
// Every line the makers write is in this face and size.
constexpr const char* TIP_FACE = "??";
constexpr int32_t TIP_SIZE = 12;
constexpr const char* COLOR_DEFAULT = "237,230,175";
constexpr const char* COLOR_GREEN = "50,255,50";
constexpr const char* COLOR_WHITE = "255,255,255";
constexpr const char* COLOR_RED = "255,0,0";
constexpr const char* COLOR_ORANGE = "255,163,0";
constexpr const char* COLOR_YELLOW = "255,255,41";
constexpr int32_t ALIGN_NONE = 0;
constexpr int32_t ALIGN_CENTRE = 1;
constexpr int32_t ALIGN_RIGHT = 2;
// Six full-width dashes, the same in both languages.
constexpr const char* SEPARATOR = "\xa1\xaa\xa1\xaa\xa1\xaa\xa1\xaa\xa1\xaa\xa1\xaa";

// The values index TIP_TEXTS, so both must keep the same order.
enum class TipText : int {
    Damage,
    Defense,
    HP,
    ClassOnly,
    RequiredLevel,
    Equipped,
    SoulsStored,
    Level,
    Cost,
    MaxLevel,
    NextLevel,
    Count,
};

// Both languages of an entry must take the same argument: %d for the Format with a number, %s for
// the one with a name, none for entries read through Text alone.
constexpr ST_WndText TIP_TEXTS[] = {
    {"Damage: %d", "\xb9\xa5\xbb\xf7\xc1\xa6: %d"},
    {"Defense: %d", "\xb7\xc0\xd3\xf9\xc1\xa6: %d"},
    {"HP: %d", "\xc9\xfa\xc3\xfc\xd6\xb5: %d"},
    {"(%s Only)", "(%s\xd7\xa8\xd3\xc3)"},
    {"(Required Level: %d)", "(\xb5\xc8\xbc\xb6\xd0\xe8\xc7\xf3: %d)"},
    {"(Equiped)", "(\xb5\xb1\xc7\xb0\xd7\xb0\xb1\xb8)"},
    {"Souls Stored: %d", "\xbb\xf1\xb5\xc3\xbb\xea\xc6\xc7: %d"},
    {"Level %d", "\xb5\xc8\xbc\xb6 %d"},
    {"Magic Elements Cost: %d", "\xcf\xfb\xba\xc4\xc4\xa7\xb7\xa8\xd4\xaa\xcb\xd8: %d"},
    {"MAX Level", "\xd2\xd1\xb4\xef\xb5\xbd\xd7\xee\xb4\xf3\xb5\xc8\xbc\xb6"},
    {"Next Level", "\xcf\xc2\xd2\xbb\xbc\xb6"},
};
// This catches a missing or surplus entry, but not two entries swapped.
static_assert(std::size(TIP_TEXTS) == static_cast<size_t>(TipText::Count));

const char* Text(TipText eText)
{
    const ST_WndText& pair = TIP_TEXTS[static_cast<size_t>(eText)];
    // Every language other than Chinese falls back to English.
    return g_GlobalSetting.m_lLanguage == LANGUAGE_CHINESE ? pair.szChinese : pair.szEnglish;
}

// The fixed text with one number or one name put in; the texts are short, the names shorter.
std::string Format(TipText eText, int32_t lValue)
{
    char sz[256];
    // A result longer than 255 bytes is cut and still ends in a null.
    std::snprintf(sz, sizeof(sz), Text(eText), lValue);
    return sz;
}

std::string Format(TipText eText, const char* szName)
{
    char sz[256];
    std::snprintf(sz, sizeof(sz), Text(eText), szName ? szName : "");
    return sz;
}

// The length of the piece up to the next line feed or "|"; a two-byte character is stepped
// over whole, as its second byte may be a "|".
size_t PieceEnd(std::string_view text, size_t nStart)
{
    size_t i = nStart;
    while (i < text.size()) {
        // Unsigned, because a plain char may be signed and would then make every byte from 0x80 up
        // negative, failing the test for a two-byte character.
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch == '\n' || ch == '|')
            return i;
        // A lead byte at the very end has no second byte and counts as one, so the index never
        // passes the text's size.
        i += ch > 0x80 && i + 1 < text.size() ? 2 : 1;
    }
    return i;
}

}  // namespace

// ---- the writer ----

const char* CTipMaker::Make()
{
    m_strText.clear();
    return m_strText.c_str();
}

// Writes the piece inside one text element and adds no line feed; AddText and AddLine decide where
// lines end. The piece and the attribute values go in without escaping.
void CTipMaker::AddElement(std::string_view piece, const char* szColor, int32_t lAlign, const char* szFace,
                           int32_t lSize, int32_t bBold, int32_t bItalic, int32_t bUnderline)
{
    auto attr = [this](const char* szName, std::string_view value) {
        m_strText += ' ';
        m_strText += szName;
        m_strText += "=\"";
        m_strText += value;
        m_strText += '"';
    };
    m_strText += "<text";
    if (lAlign > 0)
        attr("align", std::to_string(lAlign));
    if (szFace)
        attr("face", szFace);
    if (lSize > 0)
        attr("size", std::to_string(lSize));
    if (szColor)
        attr("color", szColor);
    if (bBold)
        attr("bold", "1");
    if (bItalic)
        attr("italic", "1");
    if (bUnderline)
        attr("underline", "1");
    m_strText += '>';
    m_strText += piece;
    m_strText += "</text>";
}

void CTipMaker::AddText(const char* szText, const char* szColor, int32_t lAlign, const char* szFace, int32_t lSize,
                        int32_t bBold, int32_t bItalic, int32_t bUnderline)
{
    // AddBlankLine already ends its line, so an empty text gives two line feeds here and three
    // when it comes through AddLine.
    if (!szText || !*szText) {
        AddBlankLine();
        m_strText += '\n';
        return;
    }
    const std::string_view text = szText;
    size_t nStart = 0;
    // "a|b" gives the elements "a" and "b" with one line feed between them. "a|" gives "a", a line
    // feed and an empty element, since a start equal to the size is still a valid piece.
    for (;;) {
        const size_t nEnd = PieceEnd(text, nStart);
        AddElement(text.substr(nStart, nEnd - nStart), szColor, lAlign, szFace, lSize, bBold, bItalic, bUnderline);
        if (nEnd >= text.size())
            break;
        m_strText += '\n';
        nStart = nEnd + 1;
    }
}

// AddText leaves its last line open so that more text can follow on it; this closes the line.
void CTipMaker::AddLine(const char* szText, const char* szColor, int32_t lAlign, const char* szFace, int32_t lSize,
                        int32_t bBold, int32_t bItalic, int32_t bUnderline)
{
    AddText(szText, szColor, lAlign, szFace, lSize, bBold, bItalic, bUnderline);
    m_strText += '\n';
}

void CTipMaker::AddBlankLine()
{
    // The space matters: an empty text would send AddText back here without end.
    AddLine(" ", COLOR_DEFAULT, ALIGN_NONE, TIP_FACE, TIP_SIZE, 0, 0, 0);
}

// ---- goods ----

void CTipMakerGoods::SetObj(const void* pObject)
{
    m_pGoods = static_cast<CGoods*>(const_cast<void*>(pObject));
    // The bonuses are copied now, while Make reads name, class, level and value from the goods
    // themselves. The goods must therefore still exist when Make runs.
    m_Data = m_pGoods ? m_pGoods->GetData() : CGoodsData{};
}

const char* CTipMakerGoods::Make()
{
    m_strText.clear();
    if (!m_pGoods)
        return m_strText.c_str();
    auto line = [this](const std::string& strText, const char* szColor) {
        AddLine(strText.c_str(), szColor, ALIGN_CENTRE, TIP_FACE, TIP_SIZE, 0, 0, 0);
    };
    line(m_pGoods->GetName(), COLOR_GREEN);
    AddBlankLine();
    // Read by value: the record is packed.
    const uint16_t wDamage = m_Data.wAttr[0];
    const uint16_t wDefense = m_Data.wAttr[1];
    const uint16_t wHP = m_Data.wAttr[2];
    // A bonus of 0 gets no line, but the blank lines around the bonuses are written even when all
    // three are 0.
    if (wDamage)
        line(Format(TipText::Damage, wDamage), COLOR_WHITE);
    if (wDefense)
        line(Format(TipText::Defense, wDefense), COLOR_WHITE);
    if (wHP)
        line(Format(TipText::HP, wHP), COLOR_WHITE);
    AddBlankLine();

    const int32_t lHero = g_GlobalSetting.m_lHeroIndex;
    const int32_t lClass = m_pGoods->GetClass();
    if (lClass != GOODS_CLASS_ANY) {
        const ST_ActorInfo* pActor = g_pConfigMgr->GetActor(lClass);
        // Green when the goods are for the current hero's class, red for another. A class without
        // an actor record shows an empty name.
        line(Format(TipText::ClassOnly, pActor ? pActor->szName : ""), lClass == lHero ? COLOR_GREEN : COLOR_RED);
    }
    const int32_t lLevel = m_pGoods->GetRequiredLevel();
    // For a required level of 10, a hero of level 9 sees red and one of level 10 sees green.
    if (lLevel > 0)
        line(Format(TipText::RequiredLevel, lLevel), g_pUserMgr->GetHeroLv(lHero) < lLevel ? COLOR_RED : COLOR_GREEN);

    // The equipped mark takes precedence: goods shown as equipped do not list their souls even
    // with the sell tool on the cursor.
    if (m_lArg == 1) {
        line(SEPARATOR, COLOR_ORANGE);
        line(Text(TipText::Equipped), COLOR_ORANGE);
    } else if (g_pWndMgr->GetCursorItemType() == CURSOR_ITEM_SELL_TOOL) {
        line(SEPARATOR, COLOR_ORANGE);
        line(Format(TipText::SoulsStored, m_pGoods->GetValue()), COLOR_ORANGE);
    }
    return m_strText.c_str();
}

// ---- skills ----

void CTipMakerSkill::SetObj(const void* pObject)
{
    // Copied, so the caller's record may be a local that ends after Build, as in
    // XSubWnd_Skill::OnMouseEnter.
    m_Tip = pObject ? *static_cast<const ST_SkillTip*>(pObject) : ST_SkillTip{};
    // Without a record for that level m_pSkill is null, and Make answers an empty text.
    m_pSkill = pObject ? g_pSkillMgr->GetSkillByLv(m_Tip.lSkillId, m_Tip.lSkillLv) : nullptr;
}

void CTipMakerSkill::Line(const char* szText, const char* szColor, int32_t lAlign)
{
    AddLine(szText, szColor, lAlign, TIP_FACE, TIP_SIZE, 0, 0, 0);
}

const char* CTipMakerSkill::Make()
{
    m_strText.clear();
    if (!m_pSkill)
        return m_strText.c_str();
    // The name and the level share the first line, the level at its right.
    AddText(m_pSkill->GetName(), COLOR_GREEN, ALIGN_NONE, TIP_FACE, TIP_SIZE, 0, 0, 0);
    Line(Format(TipText::Level, m_Tip.lSkillLv).c_str(), COLOR_WHITE, ALIGN_RIGHT);
    if (!m_Tip.bHideCost)
        Line(Format(TipText::Cost, m_pSkill->GetParam(SkillParam::ConsumeMp)).c_str(), COLOR_WHITE, ALIGN_NONE);
    AddBlankLine();
    Line(m_pSkill->GetDesc(), COLOR_WHITE, ALIGN_CENTRE);
    AddBlankLine();
    Line(m_pSkill->GetSubDesc(), COLOR_YELLOW, ALIGN_CENTRE);
    if (m_Tip.bShowNextLv) {
        AddBlankLine();
        // Past int's end there is no next level either.
        const CSkill* pNext =
            m_Tip.lSkillLv < INT32_MAX ? g_pSkillMgr->GetSkillByLv(m_Tip.lSkillId, m_Tip.lSkillLv + 1) : nullptr;
        // A tip for level 3 looks up level 4; finding none means that level 3 is the last.
        if (!pNext) {
            Line(Text(TipText::MaxLevel), COLOR_RED, ALIGN_CENTRE);
        } else {
            Line(Text(TipText::NextLevel), COLOR_WHITE, ALIGN_CENTRE);
            Line(pNext->GetSubDesc(), COLOR_YELLOW, ALIGN_CENTRE);
        }
    }
    return m_strText.c_str();
}

// ---- the factory ----

CToolTipMaker::CToolTipMaker()
{
    // The slot for None stays null, which Build turns into an empty text.
    m_pMakers[static_cast<size_t>(ToolTipKind::Skill)] = std::make_unique<CTipMakerSkill>();
    m_pMakers[static_cast<size_t>(ToolTipKind::Goods)] = std::make_unique<CTipMakerGoods>();
}

CToolTipMaker& CToolTipMaker::Get()
{
    static CToolTipMaker s_maker;
    return s_maker;
}

const char* CToolTipMaker::Build(const void* pObject, intptr_t lArg, int32_t lKind)
{
    // The range is tested before indexing: -1 and 3 are outside the array, and 0 is inside but has
    // no maker.
    CTipMaker* pMaker =
        lKind >= 0 && lKind < TOOLTIP_KIND_COUNT ? Get().m_pMakers[static_cast<size_t>(lKind)].get() : nullptr;
    if (!pMaker)
        return "";
    // The makers outlive each call, so object and argument are set every time; otherwise Make
    // would write about the previous ones.
    pMaker->SetObj(pObject);
    pMaker->SetArg(lArg);
    return pMaker->Make();
}
