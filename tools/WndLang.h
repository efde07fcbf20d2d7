// A window script in another language, made from the English one and a table of that
// language's texts: the windows are laid out once, in the English script, and only their words
// change. The table names each text by its line's place in the English script:
//   GameMenu/Title.caption	菜单
//   GameMenu/Title~2.caption	标题画面
// the node names from the top down (a name met again among its siblings counted on as ~2, ~3),
// then the key. Every quoted text of a translated key needs its line in the table, and every
// line of the table its text in the script.
#pragma once

#include <string>

namespace tools {

// The keys whose texts are words a player reads (and the help pages, which differ by language).
bool IsTranslatedKey(const std::string& strKey);

// The English script with each translated text taken from the table; false with the first
// fault in strWhy (its line in the table or the script).
bool TranslateWindowScript(const std::string& strEnglish, const std::string& strTable, std::string& strOut,
                           std::string& strWhy);

}  // namespace tools
