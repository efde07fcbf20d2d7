// The game windows' fixed texts, each an English and a Chinese (GBK) text; the language picks
// one.
#pragma once

enum class WndTextId : int {
    QuitAsk,
    NewSummon,  // %s: the hero's name
    NewSkill,   // %s: the hero's name
    LevelDone,
    DevilDefeated,
    SkillCost,  // %d: the energy an equip-skill button costs
    LevelName,  // %s: the scene's name
    NamePrompt,
    DeleteUserAsk,
    UserExists,
    NewUserRow,
    ChapterName,  // %d: the chapter's number from 1
    DifficultyEasy,
    DifficultyNormal,
    DifficultyHard,
    Count,
};

struct ST_WndText {
    const char* szEnglish;
    const char* szChinese;
};

// The pair of that id.
const ST_WndText& GetWndTextPair(WndTextId eId);
// The text in the language of the settings block.
const char* GetWndText(WndTextId eId);
