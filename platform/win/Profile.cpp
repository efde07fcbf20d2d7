// Profile (INI) files with Windows semantics: sections and keys match without regard to case,
// values are trimmed, a write changes only its own line and goes through a temporary file
// renamed over the old one, so a crash never leaves half a Config.ini. A write that fails
// answers FALSE with errno saying why.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/FolderSync.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace {

// A settings file this big is not one of ours; refuse it instead of reading it whole.
constexpr std::streamoff MAX_PROFILE_BYTES = 16 << 20;

// A write's new file: the profile's name, this suffix and six letters or digits, the shape of
// the engine's own temporary files.
constexpr char TEMP_SUFFIX[] = ".tmp";
constexpr size_t TEMP_RANDOM = 6;

using Lines = std::vector<std::string>;

std::string_view Trim(std::string_view s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

// "[name]" (the closing bracket may be missing, as Windows forgives).
bool IsSection(std::string_view line, std::string_view* pName)
{
    line = Trim(line);
    if (line.empty() || line[0] != '[')
        return false;
    line.remove_prefix(1);
    size_t close = line.find(']');
    *pName = Trim(line.substr(0, close));
    return true;
}

// "key=value"; comments (';') and lines without '=' are kept but are no keys.
bool IsKey(std::string_view line, std::string_view* pKey, std::string_view* pValue)
{
    std::string_view t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    *pKey = Trim(t.substr(0, eq));
    *pValue = Trim(t.substr(eq + 1));
    return !pKey->empty();
}

// A value in matching quotes loses them.
std::string_view Unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool IsWriteTemp(std::string_view name, std::string_view profile)
{
    if (name.size() != profile.size() + sizeof(TEMP_SUFFIX) - 1 + TEMP_RANDOM ||
        name.substr(0, profile.size()) != profile ||
        name.substr(profile.size(), sizeof(TEMP_SUFFIX) - 1) != TEMP_SUFFIX)
        return false;
    return std::all_of(name.end() - TEMP_RANDOM, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const size_t nSlash = path.rfind('/');
    if (nSlash == std::string::npos)
        return {".", path};
    return {nSlash == 0 ? "/" : path.substr(0, nSlash), path.substr(nSlash + 1)};
}

// A write that a kill cut short leaves its new file beside the profile; the first time a run
// touches the profile, such files go, as the saves' do at start. Only plain files: a link or a
// folder under that name is none of ours.
void SweepWriteTemps(const std::string& path)
{
    static std::set<std::string> s_swept;
    if (!s_swept.insert(path).second)
        return;
    const int nErr = errno;
    const auto [folder, name] = SplitPath(path);
    if (DIR* pDir = ::opendir(folder.c_str())) {
        while (const dirent* pEntry = ::readdir(pDir)) {
            struct stat st;
            if (IsWriteTemp(pEntry->d_name, name) &&
                ::fstatat(::dirfd(pDir), pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                ::unlinkat(::dirfd(pDir), pEntry->d_name, 0);
        }
        ::closedir(pDir);
    }
    errno = nErr;
}

// Reads the lines of a profile, LF or CR LF. False when the file is missing or refused.
bool ReadProfile(const std::string& path, Lines& lines)
{
    lines.clear();
    SweepWriteTemps(path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > MAX_PROFILE_BYTES) {
        std::fprintf(stderr, "profile %s: too large or unreadable, ignored\n", path.c_str());
        errno = size < 0 ? EIO : EFBIG;
        return false;
    }
    in.seekg(0);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

struct Section {
    bool bFound = false;
    size_t uHeader = 0;  // index of the "[name]" line
    size_t uEnd = 0;     // one past its last line
};

Section FindSection(const Lines& lines, std::string_view name)
{
    Section s;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view n;
        if (!IsSection(lines[i], &n))
            continue;
        if (s.bFound) {
            s.uEnd = i;
            return s;
        }
        if (SameName(n, name)) {
            s.bFound = true;
            s.uHeader = i;
        }
    }
    s.uEnd = lines.size();
    return s;
}

// Index of the key's line inside the section, or -1.
long FindKey(const Lines& lines, const Section& s, std::string_view key, std::string_view* pValue)
{
    if (!s.bFound)
        return -1;
    for (size_t i = s.uHeader + 1; i < s.uEnd; ++i) {
        std::string_view k;
        std::string_view v;
        if (IsKey(lines[i], &k, &v) && SameName(k, key)) {
            if (pValue)
                *pValue = v;
            return static_cast<long>(i);
        }
    }
    return -1;
}

DWORD CopyOut(std::string_view s, LPSTR szOut, DWORD nSize)
{
    size_t n = std::min<size_t>(s.size(), nSize - 1);
    if (n)
        std::memcpy(szOut, s.data(), n);
    szOut[n] = '\0';
    return static_cast<DWORD>(n);
}

// Names each ended by a zero, the list by a second one; cut short, it still ends in two zeros.
DWORD CopyList(const std::vector<std::string>& names, LPSTR szOut, DWORD nSize)
{
    std::string all;
    for (const std::string& n : names) {
        all += n;
        all += '\0';
    }
    if (all.size() + 1 <= nSize) {
        std::memcpy(szOut, all.data(), all.size());
        szOut[all.size()] = '\0';
        return static_cast<DWORD>(all.size());
    }
    if (nSize < 2) {
        szOut[0] = '\0';
        return 0;
    }
    std::memcpy(szOut, all.data(), nSize - 2);
    szOut[nSize - 2] = '\0';
    szOut[nSize - 1] = '\0';
    return nSize - 2;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t nDone = 0;
    while (nDone < text.size()) {
        const ssize_t n = ::write(fd, text.data() + nDone, text.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

// As the saves are written: a new file beside the profile under a name made for this write,
// created exclusively (a link planted at any name is never followed), synced, given the old
// file's mode and renamed over it.
bool WriteProfile(const std::string& path, const Lines& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    std::string tmp = path + TEMP_SUFFIX + std::string(TEMP_RANDOM, 'X');
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    bool bOk = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int nErr = errno;
    if (::close(fd) != 0 && bOk) {
        bOk = false;
        nErr = errno;
    }
    if (bOk) {
        if (::rename(tmp.c_str(), path.c_str()) == 0) {
            Platform::Internal::SyncFolderOf(path);
            return true;
        }
        nErr = errno;
    }
    ::unlink(tmp.c_str());
    errno = nErr;
    return false;
}

UINT ParseProfileInt(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool bNeg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        bNeg = s[i++] == '-';
    unsigned uBase = 10;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        uBase = 16;
        i += 2;
    }
    // Unsigned arithmetic: an overlong number wraps as Windows' does, without overflow.
    uint32_t uValue = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (uBase == 16 && Fold(c) >= 'a' && Fold(c) <= 'f')
            d = static_cast<unsigned>(Fold(c) - 'a' + 10);
        else
            break;
        uValue = uValue * uBase + d;
    }
    return bNeg ? 0u - uValue : uValue;
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR szSection, LPCSTR szKey, int nDefault, LPCSTR szFile)
{
    Lines lines;
    if (!szSection || !szKey || !szFile || !ReadProfile(Platform::NativePath(szFile), lines))
        return static_cast<UINT>(nDefault);
    std::string_view value;
    // An empty value counts as missing; text without digits reads as 0.
    if (FindKey(lines, FindSection(lines, szSection), szKey, &value) < 0 || Unquote(value).empty())
        return static_cast<UINT>(nDefault);
    return ParseProfileInt(Unquote(value));
}

DWORD GetPrivateProfileString(LPCSTR szSection, LPCSTR szKey, LPCSTR szDefault, LPSTR szOut, DWORD nSize,
                              LPCSTR szFile)
{
    if (!szOut || nSize == 0)
        return 0;
    // Windows drops the default's trailing blanks.
    std::string_view def = szDefault ? szDefault : "";
    while (!def.empty() && (def.back() == ' ' || def.back() == '\t'))
        def.remove_suffix(1);
    Lines lines;
    if (!szFile || !ReadProfile(Platform::NativePath(szFile), lines))
        return (szSection && szKey) ? CopyOut(def, szOut, nSize) : CopyList({}, szOut, nSize);

    if (!szSection) {
        std::vector<std::string> names;
        for (const std::string& line : lines) {
            std::string_view n;
            if (IsSection(line, &n))
                names.emplace_back(n);
        }
        return CopyList(names, szOut, nSize);
    }
    Section s = FindSection(lines, szSection);
    if (!szKey) {
        std::vector<std::string> names;
        for (size_t i = s.bFound ? s.uHeader + 1 : s.uEnd; i < s.uEnd; ++i) {
            std::string_view k;
            std::string_view v;
            if (IsKey(lines[i], &k, &v))
                names.emplace_back(k);
        }
        return CopyList(names, szOut, nSize);
    }
    std::string_view value;
    if (FindKey(lines, s, szKey, &value) < 0)
        return CopyOut(def, szOut, nSize);
    return CopyOut(Unquote(value), szOut, nSize);
}

BOOL WritePrivateProfileString(LPCSTR szSection, LPCSTR szKey, LPCSTR szValue, LPCSTR szFile)
{
    if (!szFile || (!szSection && (szKey || szValue))) {
        errno = EINVAL;
        return FALSE;
    }
    if (!szSection)
        return TRUE;  // a flush: nothing is cached
    std::string path = Platform::NativePath(szFile);
    SweepWriteTemps(path);
    struct stat st;
    bool bExists = ::stat(path.c_str(), &st) == 0;
    if (bExists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return FALSE;
    }
    // A read-only profile stays as it is, for root too; so does one this user may not write.
    if (bExists && !(st.st_mode & S_IWUSR)) {
        errno = EACCES;
        return FALSE;
    }
    if (bExists && ::access(path.c_str(), W_OK) != 0)
        return FALSE;
    Lines lines;
    if (bExists && !ReadProfile(path, lines))
        return FALSE;

    Section s = FindSection(lines, szSection);
    if (!szKey) {
        if (!s.bFound)
            return TRUE;
        lines.erase(lines.begin() + static_cast<long>(s.uHeader), lines.begin() + static_cast<long>(s.uEnd));
        return WriteProfile(path, lines) ? TRUE : FALSE;
    }
    long nLine = FindKey(lines, s, szKey, nullptr);
    if (!szValue) {
        if (nLine < 0)
            return TRUE;
        lines.erase(lines.begin() + nLine);
        return WriteProfile(path, lines) ? TRUE : FALSE;
    }
    std::string entry = std::string(szKey) + "=" + szValue;
    if (nLine >= 0) {
        // The key keeps the spelling the file gave it.
        std::string_view k;
        std::string_view v;
        IsKey(lines[static_cast<size_t>(nLine)], &k, &v);
        lines[static_cast<size_t>(nLine)] = std::string(k) + "=" + szValue;
    } else if (s.bFound) {
        // After the section's last non-blank line, so blank separators stay below it.
        size_t uLast = s.uHeader;
        for (size_t i = s.uHeader + 1; i < s.uEnd; ++i) {
            if (!Trim(lines[i]).empty())
                uLast = i;
        }
        lines.insert(lines.begin() + static_cast<long>(uLast + 1), entry);
    } else {
        lines.push_back(std::string("[") + szSection + "]");
        lines.push_back(entry);
    }
    return WriteProfile(path, lines) ? TRUE : FALSE;
}
