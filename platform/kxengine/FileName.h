// Game file names as both file systems match them.
#pragma once
#include <string>
#include <string_view>

namespace kx {

// Brings a game name to its lookup form: ASCII lower case, '/' between components, repeated
// separators collapsed, "." components and a leading "./" dropped. GBK characters pass
// untouched (a trail byte may be '\' or an upper-case letter). False for an empty name, a
// name with a ".." component, or an absolute one ('/' or '\' first, or a drive as "C:", also
// behind "./").
bool NormaliseFileName(std::string_view name, std::string& out);

// ASCII lower case of a single path component, GBK-aware as above.
std::string LowerFileComponent(std::string_view component);

}  // namespace kx
