// The pieces of rich text: runs of text in one font and colour, links, bookmarks, page and task
// links, and framed images. Items know nothing of markup; the tag parsers make them and a
// container places them into lines, splitting text that does not fit.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/Color16.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class IBitmap;
class ICanvas;
class ITimeAxis;
class ITTFont;
class XLine;

// Piece marks of a split item: one has a piece before it, the other a piece after it.
constexpr unsigned ITEM_FLAG_TAIL = 1;
constexpr unsigned ITEM_FLAG_HEAD = 2;

// What the page view that shows jump links does for them and for its bookmarks.
class XJumpHost {
public:
    virtual void SetLinkVisited(const char* szTarget, int bVisited) = 0;
    virtual int IsLinkVisited(const char* szTarget) = 0;
    // Adds the target to the link table unless it is in it already.
    virtual void AddLink(const char* szTarget, int bVisited) = 0;
    // Binds the name to the last line of the text.
    virtual void AddBookmark(const char* szName) = 0;
    virtual bool Navigate(const char* szTarget) = 0;

protected:
    ~XJumpHost() = default;
};

// What the talk view does when one of its task links is clicked.
class XTaskHost {
public:
    virtual void OnTaskItem(const char* szTarget) = 0;

protected:
    ~XTaskHost() = default;
};

class XItem : public ITimerHandler {
public:
    XItem() = default;
    ~XItem() override = default;

    void OnTimer(int nTimerId) override;
    virtual bool IsValid() = 0;
    virtual bool CanSplit() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // The byte index the text from nStart may run to within nWidth pixels; -1 for items
    // without text.
    virtual int FitCount(int nStart, int nWidth);
    // Cuts what fits into nWidth off as pLeft (null when nothing fits: pRight is then this
    // item). New pieces belong to the caller; this item is left as it was.
    virtual void Split(int nWidth, XItem*& pLeft, XItem*& pRight);
    // As Split, cutting after the first character whatever its width: a line narrower than
    // any character still takes one per line. Null pLeft when there is nothing to cut.
    virtual void SplitFirstChar(XItem*& pLeft, XItem*& pRight);
    virtual void SetFlag(unsigned uBits) { m_uFlags |= uBits; }
    // The container drops a tail mark once the piece before it has gone.
    void ClearFlag(unsigned uBits) { m_uFlags &= ~uBits; }
    virtual unsigned GetFlags() { return m_uFlags; }
    virtual void SetX(int x) { m_x = x; }
    virtual int GetX() { return m_x; }
    virtual void SetGroup(int nGroup) { m_nGroup = nGroup; }
    virtual int GetGroup() { return m_nGroup; }
    virtual void SetUserData(int nData) { m_nUserData = nData; }
    virtual int GetUserData() { return m_nUserData; }
    virtual int IsClickable() { return 0; }
    virtual void Release() { delete this; }
    virtual void Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int nAlpha);
    virtual void OnClick() {}
    virtual int OnMouseEnter() { return 0; }
    virtual void OnMouseLeave() {}
    virtual int OnMouseUp(int nButton, int x, int y, int nFlags);
    virtual bool ExportHtml(FILE* pFile);

    void SetAlign(int nAlign) { m_nAlign = nAlign; }
    int GetAlign() const { return m_nAlign; }
    void SetLine(XLine* pLine) { m_pLine = pLine; }
    XLine* GetLine() const { return m_pLine; }
    // Asks the line to repaint this item; nothing while the item is in no line.
    void InvalidateSelf();

protected:
    // The place, size and piece marks a piece takes from the item it was cut from.
    void CopyPlacement(const XItem& from);

    int m_nAlign = 0;
    unsigned m_uFlags = 0;
    int m_x = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nGroup = -1;
    XLine* m_pLine = nullptr;
    int m_nUserData = 0;
};

class XItemText : public XItem {
public:
    void SetText(std::string strText) { m_strText = std::move(strText); }
    const std::string& GetText() const { return m_strText; }
    void SetFont(ITTFont* pFont) { m_pFont = pFont; }
    ITTFont* GetFont() const { return m_pFont; }
    void SetColour(CColor16 clr) { m_clrColour = clr; }
    CColor16 GetColour() const { return m_clrColour; }

    bool IsValid() override;
    bool CanSplit() override { return true; }
    int GetWidth() override;
    int GetHeight() override;
    int FitCount(int nStart, int nWidth) override;
    void Split(int nWidth, XItem*& pLeft, XItem*& pRight) override;
    void SplitFirstChar(XItem*& pLeft, XItem*& pRight) override;
    void Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int nAlpha) override;
    bool ExportHtml(FILE* pFile) override;

    void Measure();

protected:
    // A piece of the same look and no text yet: links give links, everything else plain text.
    virtual XItemText* MakePiece() const;
    void CopyText(const XItemText& from);
    // Two new pieces at byte n, or no left piece when n leaves nothing on one side.
    void SplitAt(int n, XItem*& pLeft, XItem*& pRight);

    CColor16 m_clrColour;
    ITTFont* m_pFont = nullptr;
    std::string m_strText;
};

class XItemLink : public XItemText {
public:
    void SetTarget(std::string strTarget) { m_strTarget = std::move(strTarget); }
    const std::string& GetTarget() const { return m_strTarget; }
    void SetColours(CColor16 clrNormal, CColor16 clrVisited, CColor16 clrHover)
    {
        m_clrNormal = clrNormal;
        m_clrVisited = clrVisited;
        m_clrHover = clrHover;
    }
    CColor16 GetNormalColour() const { return m_clrNormal; }
    CColor16 GetVisitedColour() const { return m_clrVisited; }
    CColor16 GetHoverColour() const { return m_clrHover; }
    void SetVisited(int bVisited) { m_bVisited = bVisited; }
    int GetVisited() const { return m_bVisited; }
    int GetHovered() const { return m_bHovered; }

    int IsClickable() override { return 1; }
    void Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int nAlpha) override;
    int OnMouseEnter() override;
    void OnMouseLeave() override;
    int OnMouseUp(int nButton, int x, int y, int nFlags) override;

protected:
    XItemText* MakePiece() const override;

    std::string m_strTarget;
    CColor16 m_clrNormal;
    CColor16 m_clrVisited;
    CColor16 m_clrHover;
    int m_bVisited = 0;
    int m_bHovered = 0;
};

// A link to another page, or a place in it, of the page view.
class XItemJump : public XItemLink {
public:
    void SetView(XJumpHost* pView) { m_pView = pView; }
    void OnClick() override;

private:
    XJumpHost* m_pView = nullptr;
};

// A link of the talk view that answers a task.
class XItemTask : public XItemLink {
public:
    void SetView(XTaskHost* pView) { m_pView = pView; }
    void OnClick() override;

private:
    XTaskHost* m_pView = nullptr;
};

class XItemBookmark : public XItemText {
public:
    void SetName(std::string strName) { m_strName = std::move(strName); }
    const std::string& GetName() const { return m_strName; }

private:
    std::string m_strName;
};

// Frames side by side in one picture, stepped by a timer on the interface's time axis.
class XItemImage : public XItem {
public:
    static constexpr int kTimerFrame = 0;

    ~XItemImage() override;

    void SetBitmap(IBitmap* pBitmap) { m_pBitmap = pBitmap; }
    // A picture of one of the interface caches (bEx: the rich-text one), given back with the item.
    void SetCachedBitmap(IBitmap* pBitmap, bool bEx);
    // Before the frame count: the frame timer takes the delay when it starts.
    void SetDelay(int nDelay) { m_nDelay = nDelay; }
    // Two frames or more start the frame timer.
    void SetFrameCount(int nCount);
    int GetFrameCount() const { return m_nFrameCount; }
    int GetFrame() const { return m_nFrame; }
    bool HasTimer() const { return m_FrameTimer.StartedOn() != nullptr; }

    void OnTimer(int nTimerId) override;
    bool IsValid() override;
    bool CanSplit() override { return false; }
    int GetWidth() override;
    int GetHeight() override;
    void Release() override;
    void Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int nAlpha) override;

    void Advance();

private:
    void StopTimer();

    IBitmap* m_pBitmap = nullptr;
    enum class ECache { None, Main, Rich };
    ECache m_eCache = ECache::None;  // the cache the picture goes back to
    int m_nFrameCount = 0;
    int m_nFrame = 0;
    int m_nDelay = 200;
    CTimer m_FrameTimer{this, kTimerFrame};  // on the axis it went on, while it runs
};

// The HTML font size of a point size: -1 for 0, up to 6 from 36 points on.
int HtmlFontSize(int nPoints);
// Writes the bytes with &, <, > and " as entities; GBK trail bytes never fall on them.
void WriteHtmlEscaped(FILE* pFile, const std::string& strText);
