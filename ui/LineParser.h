// One line of the game's rich-text markup at a time: plain runs in the default look, and tags
// handed to the first registered tag parser whose prefix matches. Every input line starts a new
// text line, through the default line or its own leading paragraph tag.
#pragma once
#include <string_view>
#include <vector>

class CTagParser;
class XItem;

// What the parser feeds: the item container.
class XItemSink {
public:
    virtual bool NewLine(int nAlign, int nSpacing) = 0;
    // False when the item is refused; it then stays with the caller.
    virtual bool AddItem(XItem* pItem, int bNewLine, int nAlign, int nSpacing) = 0;

protected:
    ~XItemSink() = default;
};

class ILineParser {
public:
    virtual ~ILineParser() = default;
    virtual bool ParseLine(const char*) { return false; }
};

class XLineParser : public ILineParser {
public:
    bool ParseLine(const char* szText) override;
    // A plain run in the default look (white, size 12); an empty run adds nothing.
    bool AddText(std::string_view text);

    void AddParser(CTagParser* pParser);
    bool RemoveParser(CTagParser* pParser);
    const std::vector<CTagParser*>& GetParsers() const { return m_parsers; }
    void SetContainer(XItemSink* pContainer) { m_pContainer = pContainer; }
    XItemSink* GetContainer() const { return m_pContainer; }

private:
    CTagParser* FindParser(std::string_view line, size_t nAt) const;
    // Opens the default line unless this input line has one already.
    void OpenLine();

    XItemSink* m_pContainer = nullptr;
    int m_nLineState = -1;
    std::vector<CTagParser*> m_parsers;
};
