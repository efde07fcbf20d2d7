// The font cache of the user interface: one engine font per face, size and style.
// Until the control library exists it only keeps the face and makes no fonts.
#pragma once
#include <string>

class ITTFont;

class XFontCreate {
public:
    static XFontCreate* Get();
    void SetFaceName(const char* szFace);
    const char* GetFaceName() const { return m_strFace.c_str(); }
    // Sizes 1..99.
    ITTFont* GetFont(int nSize);
    ITTFont* GetOutlineFont(int nSize);

private:
    std::string m_strFace;
};
