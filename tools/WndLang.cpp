/*
 * Merges a table of texts into a window script in one pass. ReadTable first turns the table into a
 * map from id to text. TranslateWindowScript then walks the script line by line, builds the id of
 * each quoted text from the nodes open around it, and swaps the words between the quotes. Entries
 * taken are marked, so one left over after the walk is an error too. A failure ends the work with
 * false and the reason in strWhy.
 */
#include "tools/WndLang.h"

#include <map>
#include <vector>

namespace tools {

namespace {

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// A text ending in a newline gives a last empty line, and an empty text gives one empty line, so
// joining the lines with '\n' restores the input exactly.
std::vector<std::string> Lines(const std::string& s)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= s.size()) {
        const size_t end = s.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(s.substr(at));
            break;
        }
        lines.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

struct Entry {
    std::string strText;
    int nLine = 0;
    bool bUsed = false;
};

bool ReadTable(const std::string& strTable, std::map<std::string, Entry>& table, std::string& strWhy)
{
    const std::vector<std::string> lines = Lines(strTable);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string strLine = lines[i];
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (Trim(strLine).empty() || strLine[0] == '#')
            continue;
        const int nLine = static_cast<int>(i) + 1;
        const size_t tab = strLine.find('\t');
        if (tab == std::string::npos || tab == 0) {
            strWhy = "table line " + std::to_string(nLine) + ": no id and tab before the text";
            return false;
        }
        // Only the first tab separates: the id is taken untrimmed, and the text keeps its spaces
        // and further tabs.
        const std::string strId = strLine.substr(0, tab);
        const std::string strText = strLine.substr(tab + 1);
        if (strText.find('"') != std::string::npos) {
            strWhy = "table line " + std::to_string(nLine) + ": " + strId + ": a text cannot hold a quote";
            return false;
        }
        // emplace leaves an existing entry alone and reports it, which is how a repeated id is
        // caught.
        if (!table.emplace(strId, Entry{strText, nLine}).second) {
            strWhy = "table line " + std::to_string(nLine) + ": " + strId + " is there twice";
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsTranslatedKey(const std::string& strKey)
{
    return strKey == "caption" || strKey == "tooltips" || strKey == "context" || strKey == "page";
}

bool TranslateWindowScript(const std::string& strEnglish, const std::string& strTable, std::string& strOut,
                           std::string& strWhy)
{
    std::map<std::string, Entry> table;
    if (!ReadTable(strTable, table, strWhy))
        return false;
    // The open nodes' paths, and how often each name has come among the children of each.
    std::vector<std::string> path;
    // Holds one map more than path has entries: the first counts the top-level nodes, the last the
    // children of the innermost open node.
    std::vector<std::map<std::string, int>> seen(1);
    strOut.clear();
    const std::vector<std::string> lines = Lines(strEnglish);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string strLine = lines[i];
        const std::string strWhere = "script line " + std::to_string(i + 1);
        const std::string s = Trim(strLine);
        if (!s.empty() && s[0] != '#' && s.back() == '{') {
            const std::string strName = Trim(s.substr(0, s.find_first_of(" \t:#{")));
            const int n = ++seen.back()[strName];
            // Each entry is the whole path, not just the name: a second Title inside GameMenu
            // pushes "GameMenu/Title~2", while the first gets no number.
            path.push_back((path.empty() ? "" : path.back() + "/") + strName + (n > 1 ? "~" + std::to_string(n) : ""));
            seen.emplace_back();
        } else if (s == "}") {
            if (path.empty()) {
                strWhy = strWhere + ": a } closes no node";
                return false;
            }
            path.pop_back();
            seen.pop_back();
        } else if (const size_t eq = s.find('='); !s.empty() && s[0] != '#' && eq != std::string::npos) {
            const std::string strKey = Trim(s.substr(0, eq));
            const size_t q0 = strLine.find('"');
            const size_t q1 = strLine.rfind('"');
            if (IsTranslatedKey(strKey) && q0 != std::string::npos && q1 > q0) {
                const std::string strId = (path.empty() ? std::string() : path.back()) + "." + strKey;
                auto it = table.find(strId);
                if (it == table.end()) {
                    strWhy = strWhere + ": " + strId + " has no text in the table";
                    return false;
                }
                it->second.bUsed = true;
                // Both quotes stay: in caption="Menu" q0 is 8 and q1 is 13, so the first 9
                // characters and everything from 13 on are kept around the new text. Indentation
                // and a trailing '\r' survive because strLine is the untrimmed line.
                strLine = strLine.substr(0, q0 + 1) + it->second.strText + strLine.substr(q1);
            }
        }
        strOut += strLine;
        if (i + 1 < lines.size())
            strOut += '\n';
    }
    for (const auto& [strId, entry] : table)
        if (!entry.bUsed) {
            strWhy = "table line " + std::to_string(entry.nLine) + ": " + strId + " names no text of the script";
            return false;
        }
    return true;
}

}  // namespace tools
