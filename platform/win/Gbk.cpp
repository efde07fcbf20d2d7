// GBK <-> UTF-8 through glibc's iconv. The game's text is GBK; SDL, the clipboard and the
// fonts want UTF-8.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/win/WinPlatform.h"

namespace {

// One converter per direction and thread, opened on first use.
class CConverter {
public:
    CConverter(const char* szTo, const char* szFrom) : m_cd(iconv_open(szTo, szFrom)) {}
    ~CConverter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    // bUtf8In: a bad input sequence is skipped whole (its continuation bytes too).
    std::string Convert(std::string_view in, bool bUtf8In)
    {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return std::string(in);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* pIn = const_cast<char*>(in.data());
        size_t nInLeft = in.size();
        char buf[256];
        while (nInLeft > 0) {
            char* pOut = buf;
            size_t nOutLeft = sizeof(buf);
            size_t r = iconv(m_cd, &pIn, &nInLeft, &pOut, &nOutLeft);
            out.append(buf, sizeof(buf) - nOutLeft);
            if (r != static_cast<size_t>(-1) || errno == E2BIG)
                continue;
            if (errno == EINVAL) {  // cut short at the end
                out += '?';
                break;
            }
            out += '?';
            ++pIn;
            --nInLeft;
            while (bUtf8In && nInLeft > 0 && (static_cast<unsigned char>(*pIn) & 0xC0) == 0x80) {
                ++pIn;
                --nInLeft;
            }
        }
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

namespace Platform {

std::string GbkToUtf8(std::string_view sGbk)
{
    thread_local CConverter conv("UTF-8", "GBK");
    return conv.Convert(sGbk, false);
}

std::string Utf8ToGbk(std::string_view sUtf8)
{
    thread_local CConverter conv("GBK", "UTF-8");
    return conv.Convert(sUtf8, true);
}

}  // namespace Platform
