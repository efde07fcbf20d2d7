#include "ui/FontCreate.h"

XFontCreate* XFontCreate::Get()
{
    static XFontCreate* s_pCache = new XFontCreate;
    return s_pCache;
}

void XFontCreate::SetFaceName(const char* szFace)
{
    m_strFace = szFace ? szFace : "";
}

ITTFont* XFontCreate::GetFont(int)
{
    return nullptr;
}

ITTFont* XFontCreate::GetOutlineFont(int)
{
    return nullptr;
}
