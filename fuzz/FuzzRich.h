// What the rich-text fuzz targets hand the parsers: a host doing nothing for links, bookmarks
// and tasks, and a sink giving texts the fixed font (the font cache has no font files here).
#pragma once
#include "engine/Canvas.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"

namespace fuzz {

class CQuietHost final : public XJumpHost, public XTaskHost {
public:
    void SetLinkVisited(const char*, int) override {}
    int IsLinkVisited(const char*) override { return 0; }
    void AddLink(const char*, int) override {}
    void AddBookmark(const char*) override {}
    bool Navigate(const char*) override { return true; }
    void OnTaskItem(const char*) override {}
};

class CFontSink final : public XItemSink {
public:
    CFontSink(XItemContainer* pContainer, ITTFont* pFont) : m_pContainer(pContainer), m_pFont(pFont) {}
    bool NewLine(int nAlign, int nSpacing) override { return m_pContainer->NewLine(nAlign, nSpacing); }
    bool AddItem(XItem* pItem, int bNewLine, int nAlign, int nSpacing) override
    {
        if (auto* pText = dynamic_cast<XItemText*>(pItem); pText && !pText->GetFont())
            pText->SetFont(m_pFont);
        return m_pContainer->AddItem(pItem, bNewLine, nAlign, nSpacing);
    }

private:
    XItemContainer* m_pContainer;
    ITTFont* m_pFont;
};

}  // namespace fuzz
