#include "wnd/WndTexts.h"

#include <iterator>

#include "common/GlobalSetting.h"

namespace {

constexpr int32_t LANGUAGE_CHINESE = 1;

constexpr ST_WndText WND_TEXTS[] = {
    // QuitAsk
    {"Are you sure you wish to quit the game?",
     "\xc4\xe3\xc8\xb7\xb6\xa8\xd2\xaa\xcd\xcb\xb3\xf6\xd3\xce\xcf\xb7\xc2\xf0?"},
    // SkillCost
    {"Cost: %d", "\xcf\xfb\xba\xc4: %d"},
};
static_assert(std::size(WND_TEXTS) == static_cast<size_t>(WndTextId::Count));

}  // namespace

const ST_WndText& GetWndTextPair(WndTextId eId)
{
    return WND_TEXTS[static_cast<size_t>(eId)];
}

const char* GetWndText(WndTextId eId)
{
    const ST_WndText& pair = GetWndTextPair(eId);
    return g_GlobalSetting.m_lLanguage == LANGUAGE_CHINESE ? pair.szChinese : pair.szEnglish;
}
