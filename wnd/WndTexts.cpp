#include "wnd/WndTexts.h"

#include <iterator>

#include "common/GlobalSetting.h"

namespace {

constexpr int32_t LANGUAGE_CHINESE = 1;

constexpr ST_WndText WND_TEXTS[] = {
    // QuitAsk
    {"Are you sure you wish to quit the game?",
     "\xc4\xe3\xc8\xb7\xb6\xa8\xd2\xaa\xcd\xcb\xb3\xf6\xd3\xce\xcf\xb7\xc2\xf0?"},
    // NewSummon
    {"You can summon %s now!", "\xcf\xd6\xd4\xda\xbf\xc9\xd2\xd4\xd5\xd9\xbb\xbd%s\xc1\xcb!"},
    // NewSkill
    {"%s gains a new skill!", "%s\xcf\xb0\xb5\xc3\xc1\xcb\xd0\xc2\xbc\xbc\xc4\xdc!"},
    // LevelDone
    {"Level Completed!", "\xb9\xd8\xbf\xa8\xcd\xea\xb3\xc9!"},
    // DevilDefeated
    {"Congratulations! You defeated the devil!",
     "\xb9\xa7\xcf\xb2!\xc4\xe3\xbb\xf7\xb0\xdc\xc1\xcb\xb6\xf1\xc4\xa7!"},
    // SkillCost
    {"Cost: %d", "\xcf\xfb\xba\xc4: %d"},
    // LevelName
    {"Level %s", "\xb9\xd8\xbf\xa8 %s"},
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
