// The game windows' fixed texts, each an English and a Chinese (GBK) text; the language picks
// one.
#pragma once

enum class WndTextId : int {
    QuitAsk,
    SkillCost,  // the equip-skill button's energy cost, "%d"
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
