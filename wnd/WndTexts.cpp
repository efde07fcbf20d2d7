/*
 * Holds the windows' fixed texts in one table and picks a language at each lookup. GetWndTextPair
 * turns the id into a row index, and GetWndText chooses one half of that row.
 */
#include "wnd/WndTexts.h"

#include <iterator>

#include "common/GlobalSetting.h"

namespace {

constexpr int32_t LANGUAGE_CHINESE = 1;

// Rows are found by position, so they must keep the order of WndTextId; both halves need the same
// placeholders. A hex escape swallows any hex digits after it, so split the literal before such a
// character.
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
    // NamePrompt
    {"Please enter your name:", "\xc7\xeb\xca\xe4\xc8\xeb\xc3\xfb\xd7\xd6:"},
    // DeleteUserAsk
    {"Are you sure to permanently delete this user?",
     "\xc8\xb7\xb6\xa8\xd2\xaa\xd3\xc0\xbe\xc3\xc9\xbe\xb3\xfd\xd5\xe2\xb8\xf6\xd3\xc3\xbb\xa7\xc2\xf0?"},
    // UserExists
    {"The user already exists!", "\xb8\xc3\xd3\xc3\xbb\xa7\xd2\xd1\xbe\xad\xb4\xe6\xd4\xda!"},
    // NewUserRow
    {"(Create a New User)", "(\xb4\xb4\xbd\xa8\xd0\xc2\xd3\xc3\xbb\xa7)"},
    // ChapterName
    {"Chapter %d", "\xb5\xda%d\xd5\xc2"},
    // DifficultyEasy
    {"Easy", "\xbc\xf2\xb5\xa5"},
    // DifficultyNormal
    {"Normal", "\xc6\xd5\xcd\xa8"},
    // DifficultyHard
    {"Hard", "\xc0\xa7\xc4\xd1"},
};
// Catches a missing or extra row, but not two swapped ones.
static_assert(std::size(WND_TEXTS) == static_cast<size_t>(WndTextId::Count));

}  // namespace

const ST_WndText& GetWndTextPair(WndTextId eId)
{
    // No range check: eId must be below Count. SkillCost is 5 and gives the sixth row.
    return WND_TEXTS[static_cast<size_t>(eId)];
}

const char* GetWndText(WndTextId eId)
{
    // The language is read at each call, so a pointer fetched earlier keeps its old language. Any
    // value but 1 gives English.
    const ST_WndText& pair = GetWndTextPair(eId);
    return g_GlobalSetting.m_lLanguage == LANGUAGE_CHINESE ? pair.szChinese : pair.szEnglish;
}
