/*
 * Builds resource-script text in memory by appending to one string. The depth, raised by BeginNode
 * and lowered by EndNode, indents each line by four blanks a level, so the two have to be called
 * in pairs for the braces to match. The property writers let Key put down the indent, the name and
 * the equals sign, then add their value and the line end.
 */
#include "common/ResTextWriter.h"

namespace {

bool EndsNameOrSyntax(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and each would
    // become "_".
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' || c == '#' || c == '{' || c == '}'
           || c == '=' || c == '"' || static_cast<unsigned char>(c) < 0x20;
}

}  // namespace

void CResTextWriter::Comment(std::string_view text)
{
    // The test comes last so that an empty text still writes one "#" line. A line break at the
    // very end adds no further line.
    do {
        const size_t nEnd = text.find('\n');
        std::string_view line = text.substr(0, nEnd);
        m_strText.append(static_cast<size_t>(m_nDepth) * 4, ' ');
        m_strText += line.empty() ? "#" : "# ";
        m_strText += line;
        m_strText += '\n';
        text = nEnd == std::string_view::npos ? std::string_view() : text.substr(nEnd + 1);
    } while (!text.empty());
}

void CResTextWriter::BeginNode(std::string_view name, int32_t lId)
{
    m_strText.append(static_cast<size_t>(m_nDepth) * 4, ' ');
    if (name.empty())
        m_strText += '_';
    for (char c : name)
        m_strText += EndsNameOrSyntax(c) ? '_' : c;
    if (lId >= 0) {
        m_strText += " #";
        m_strText += std::to_string(lId);
    }
    m_strText += " {\n";
    ++m_nDepth;
}

void CResTextWriter::EndNode()
{
    // An extra call would otherwise make the depth negative, and its cast to size_t an enormous
    // indent.
    if (m_nDepth == 0)
        return;
    --m_nDepth;
    m_strText.append(static_cast<size_t>(m_nDepth) * 4, ' ');
    m_strText += "}\n";
}

void CResTextWriter::Key(std::string_view key)
{
    m_strText.append(static_cast<size_t>(m_nDepth) * 4, ' ');
    m_strText += key;
    m_strText += " = ";
}

void CResTextWriter::Int(std::string_view key, int64_t lValue)
{
    Key(key);
    m_strText += std::to_string(lValue);
    m_strText += '\n';
}

void CResTextWriter::Ints(std::string_view key, const std::vector<int64_t>& values)
{
    Key(key);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_strText += ", ";
        m_strText += std::to_string(values[i]);
    }
    m_strText += '\n';
}

void CResTextWriter::Raw(std::string_view key, std::string_view value)
{
    Key(key);
    // Without a line break the search answers npos, and substr takes the whole value.
    m_strText += value.substr(0, value.find_first_of("\r\n"));
    m_strText += '\n';
}

void CResTextWriter::Text(std::string_view key, std::string_view value)
{
    Key(key);
    m_strText += '"';
    for (char c : value)
        m_strText += (c == '"' || c == '\r' || c == '\n') ? ' ' : c;
    m_strText += "\"\n";
}
