/*
 * Folds file names so that a name the game asks for and a name listed from disk compare equal.
 * Both public functions scan byte by byte and copy a GBK pair whole before looking for letters or
 * separators. NormaliseFileName gathers one component at a time and joins it to the result; when
 * it returns false, the output may hold a partial name and must not be used.
 */
#include "platform/kxengine/FileName.h"

namespace kx {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Takes an unsigned char because a plain char may be signed, and bytes from 0x81 up would then
// compare as negative.
bool IsGbkLead(unsigned char c)
{
    return c >= 0x81 && c != 0xFF;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string LowerFileComponent(std::string_view component)
{
    std::string out;
    out.reserve(component.size());
    for (size_t i = 0; i < component.size(); ++i) {
        char c = component[i];
        if (IsGbkLead(static_cast<unsigned char>(c)) && i + 1 < component.size()) {
            out += c;
            out += component[++i];
            continue;
        }
        out += LowerAscii(c);
    }
    return out;
}

bool NormaliseFileName(std::string_view name, std::string& out)
{
    out.clear();
    if (name.empty() || IsSeparator(name[0]))
        return false;

    std::string component;
    // Closes one component; false refuses the whole name. "Data\.\Map//A.TXT" gives
    // "data/map/a.txt": the "." and the empty component add nothing.
    auto flush = [&]() {
        if (component.empty() || component == ".") {
            component.clear();
            return true;
        }
        if (component == "..")
            return false;
        if (!out.empty())
            out += '/';
        out += component;
        component.clear();
        return true;
    };

    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '\0')
            return false;
        if (IsGbkLead(static_cast<unsigned char>(c)) && i + 1 < name.size()) {
            // The pair is one character: its trail byte is never a separator or a letter.
            component += c;
            component += name[++i];
            continue;
        }
        if (IsSeparator(c)) {
            if (!flush())
                return false;
            continue;
        }
        component += LowerAscii(c);
    }
    if (!flush())
        return false;
    // A drive ("C:") in the cleaned name, where "./C:/x" shows it too.
    if (out.size() >= 2 && out[1] == ':')
        return false;
    return !out.empty();
}

}  // namespace kx
