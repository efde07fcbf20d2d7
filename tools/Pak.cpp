// pak OUT.pak FOLDER...: packs every file under the folders (later folders add to earlier ones)
// into a pack the game reads. Text sources (.res, .cse) are written in UTF-8 by people and
// reach the game as GBK, so they are converted on the way in.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/PakWriter.h"

namespace {

bool IsTextSource(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.ends_with(".res") || lower.ends_with(".cse");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.pak FOLDER...\n", argv[0]);
        return 2;
    }
    std::vector<tools::PakMember> members;
    std::string strError;
    for (int i = 2; i < argc; ++i) {
        if (!tools::CollectFolder(argv[i], members, &strError)) {
            std::fprintf(stderr, "pak: %s\n", strError.c_str());
            return 1;
        }
    }
    // Same name in a later folder: the later one wins; names stay in order.
    std::stable_sort(members.begin(), members.end(),
                     [](const tools::PakMember& a, const tools::PakMember& b) { return a.strName < b.strName; });
    std::vector<tools::PakMember> unique;
    for (tools::PakMember& m : members) {
        if (!unique.empty() && unique.back().strName == m.strName)
            unique.back() = std::move(m);
        else
            unique.push_back(std::move(m));
    }
    for (tools::PakMember& m : unique) {
        if (!IsTextSource(m.strName))
            continue;
        std::string gbk;
        if (!tools::Utf8ToGbk(m.strBytes, gbk)) {
            std::fprintf(stderr, "pak: %s: not UTF-8 text that GBK can hold\n", m.strName.c_str());
            return 1;
        }
        m.strBytes = std::move(gbk);
    }
    // Stored, not deflated: a member read at start or at a level's load is then one copy, where
    // inflating the sprites cost the title a fifth of its start; the run folder is larger for it.
    if (!tools::WritePak(argv[1], unique, &strError, tools::PakCompression::Store)) {
        std::fprintf(stderr, "pak: %s\n", strError.c_str());
        return 1;
    }
    return 0;
}
