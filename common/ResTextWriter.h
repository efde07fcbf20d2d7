// Writes resource-script (.res) text: nodes with a name and an id, one property a line. The data
// tools and the game's own savers write through it, so what one writes the reader takes back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CResTextWriter {
public:
    // "# text"; a line break inside starts another comment line.
    void Comment(std::string_view text);
    // "name #id {" (no id when it is below 0). Characters the reader would take for syntax
    // become '_', and an empty name is written as "_".
    void BeginNode(std::string_view name, int32_t lId);
    void EndNode();
    void Int(std::string_view key, int64_t lValue);
    // "key = 1, 2, 3".
    void Ints(std::string_view key, const std::vector<int64_t>& values);
    // The value as it stands (numbers, lists); a line break in it ends it there.
    void Raw(std::string_view key, std::string_view value);
    // A quoted text; a quote or a line break in it becomes a blank, since texts have no escapes.
    void Text(std::string_view key, std::string_view value);

    const std::string& GetText() const { return m_strText; }

private:
    void Key(std::string_view key);

    std::string m_strText;
    int m_nDepth = 0;
};
