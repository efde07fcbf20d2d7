// The tags of the rich-text markup. Each parser reads its tag's attributes (known by their
// first letter only) and body, then makes its items for the line parser's container.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "common/Color16.h"

class XJumpHost;
class XLineParser;
class XTaskHost;

// Attribute values are cut to this many bytes, on a character boundary.
constexpr size_t TAG_VALUE_MAX = 259;

struct ST_TagParagraph {
    int nAlign = 0;
    int nSpacing = 2;
};

// The text, link and bookmark tags; strExtra is the link target or the bookmark name.
struct ST_TagText {
    std::string strBody;
    CColor16 clrColour{0xFFFFFF};
    std::string strFace;  // the font cache's current face
    int nSize = 12;
    int bBold = 0;
    int bItalic = 0;
    int bUnderline = 0;
    int nAlign = 0;
    std::string strExtra;
};

struct ST_TagImage {
    std::string strSource;
    int nFrames = 1;
    int nDelay = 200;
    int nType = 0;
};

class CTagParser {
public:
    virtual ~CTagParser() = default;
    virtual const char* GetPrefix() { return ""; }
    virtual int GetPrefixLength() { return 0; }
    virtual const char* GetEndTag() { return ""; }
    virtual int GetEndTagLength() { return 0; }
    virtual int HasBody() { return 1; }
    // The tag at nTag whose closing text starts at nEndTag: reads it, then Parse. 1 on success.
    virtual int Match(std::string_view line, size_t nTag, size_t nEndTag);
    virtual int Parse() { return 0; }

    void SetOwner(XLineParser* pOwner) { m_pOwner = pOwner; }
    XLineParser* GetOwner() const { return m_pOwner; }

protected:
    virtual void ResetState() {}
    // One attribute at the cursor, which moves past it; false fails the tag.
    virtual bool ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd);
    virtual void SetBody(std::string_view) {}

    // Past blanks and quotes to the attribute's first letter, in lower case.
    static char AttributeLetter(std::string_view line, size_t& nPos);
    // The value after the next "=", in optional opening and required closing quotes.
    static bool ReadValue(std::string_view line, size_t& nPos, size_t nTagEnd, std::string& strValue);
    static int ReadNumber(const std::string& strValue);
    static CColor16 ReadColour(const std::string& strValue);
    // The text-tag letters b, c, f, i, s and u (as underline); false for any other.
    static bool ApplyTextLetter(char cLetter, const std::string& strValue, ST_TagText& state);
    void ResetText(ST_TagText& state) const;

    XLineParser* m_pOwner = nullptr;
};

class CTagParserParagraph : public CTagParser {
public:
    const char* GetPrefix() override { return "<p"; }
    int GetPrefixLength() override { return 2; }
    const char* GetEndTag() override { return ">"; }
    int GetEndTagLength() override { return 1; }
    int HasBody() override { return 0; }
    int Parse() override;
    const ST_TagParagraph& GetState() const { return m_state; }

protected:
    void ResetState() override { m_state = {}; }
    bool ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd) override;

    ST_TagParagraph m_state;
};

// The tags that carry a text state and a body: text, link and bookmark.
class CTagParserTextState : public CTagParser {
public:
    const ST_TagText& GetState() const { return m_state; }

protected:
    void ResetState() override { ResetText(m_state); }
    void SetBody(std::string_view body) override { m_state.strBody = body; }

    ST_TagText m_state;
};

class CTagParserText : public CTagParserTextState {
public:
    const char* GetPrefix() override { return "<text"; }
    int GetPrefixLength() override { return 5; }
    const char* GetEndTag() override { return "</text>"; }
    int GetEndTagLength() override { return 7; }
    int Parse() override;

protected:
    bool ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd) override;
};

class CTagParserLink : public CTagParserTextState {
public:
    const char* GetPrefix() override { return "<link"; }
    int GetPrefixLength() override { return 5; }
    const char* GetEndTag() override { return "</link>"; }
    int GetEndTagLength() override { return 7; }
    int Parse() override;

protected:
    bool ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd) override;
};

class CTagParserJump : public CTagParserLink {
public:
    explicit CTagParserJump(XJumpHost* pView = nullptr) : m_pView(pView) {}
    void SetView(XJumpHost* pView) { m_pView = pView; }
    int Parse() override;

private:
    XJumpHost* m_pView;
};

class CTagParserTaskItem : public CTagParserLink {
public:
    explicit CTagParserTaskItem(XTaskHost* pView = nullptr) : m_pView(pView) {}
    void SetView(XTaskHost* pView) { m_pView = pView; }
    int Parse() override;

private:
    XTaskHost* m_pView;
};

class CTagParserBookmark : public CTagParserTextState {
public:
    const char* GetPrefix() override { return "<bookmark"; }
    int GetPrefixLength() override { return 9; }
    const char* GetEndTag() override { return "</bookmark>"; }
    int GetEndTagLength() override { return 11; }
    int Parse() override;

protected:
    bool ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd) override;
};

class CTagParserBookmarkEx : public CTagParserBookmark {
public:
    explicit CTagParserBookmarkEx(XJumpHost* pView = nullptr) : m_pView(pView) {}
    void SetView(XJumpHost* pView) { m_pView = pView; }
    int Parse() override;

private:
    XJumpHost* m_pView;
};

class CTagParserImage : public CTagParser {
public:
    const char* GetPrefix() override { return "<img"; }
    int GetPrefixLength() override { return 4; }
    const char* GetEndTag() override { return ">"; }
    int GetEndTagLength() override { return 1; }
    int HasBody() override { return 0; }
    int Parse() override;
    const ST_TagImage& GetState() const { return m_state; }

protected:
    void ResetState() override { m_state = {}; }
    bool ReadAttribute(std::string_view line, size_t& nPos, size_t nTagEnd) override;

    ST_TagImage m_state;
};
