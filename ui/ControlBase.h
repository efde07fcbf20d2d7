// The base of every element of the interface: the desktop, the windows and every control.
// It owns the control tree (children in z-order: first drawn first, last hit-tested first), and
// forwards everything that spans controls (focus, capture, hover, the active window) to the
// desktop. Rectangles are in screen pixels, children's too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/Color16.h"
#include "platform/win/WinTypes.h"
#include "ui/Ani.h"
#include "ui/ImageHold.h"
#include "ui/Signal.h"

class IBitmap;
class ICanvas;
class IResNode;
class ITimeAxis;
class ITTFont;
class XCursor;
class XDesktop;

// Style bits.
enum XStyle : uint32_t {
    XS_VISIBLE = 0x0001,
    XS_ENABLED = 0x0002,
    XS_MODAL = 0x0004,
    XS_MASK = 0x0008,  // the background keys out magenta
    XS_MOVABLE = 0x0010,
    XS_TOPMOST = 0x0040,
    XS_ESCAPE = 0x0100,      // Esc closes the window
    XS_GENERALWND = 0x0200,  // built as a skinned window
    XS_OPBREAK = 0x0400,     // while shown, the window takes the whole desktop's mouse
    XS_DEFAULT = XS_VISIBLE | XS_ENABLED | XS_MASK,
};

// What GetType answers; the numbers are fixed.
enum class XCtrlType : int32_t {
    Desktop = 0,
    Window = 1,
    Base = 2,
    Control = 3,
    Button = 4,
    StateButton = 5,
    Chat = 6,
    CheckBox = 7,
    Edit = 8,
    Label = 9,
    ListBox = 10,
    ProgressBar = 11,
    Radio = 12,
    ScrollBar = 13,
    SlideBar = 14,
    StaticBitmap = 15,
    ToolTip = 16,
    LinkText = 17,
    HtmlView = 19,
    Talk = 20,
    Animate = 21,
};

// Filters of ChildFromPoint.
constexpr int HIT_VISIBLE = 1;
constexpr int HIT_ENABLED = 2;

// Input codes: buttons (alone or as sets of held buttons) and modifier sets.
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;
constexpr int MOUSE_MIDDLE = 4;
constexpr int MOD_SHIFT = 1;
constexpr int MOD_CTRL = 2;
constexpr int MOD_ALT = 4;

class XControlBase : public has_slots {
public:
    XControlBase();

    // The operations the desktop routes through, in their fixed order; classes add theirs after.
    // Destroys the children, then this control (Release).
    virtual void Destroy();
    // Nonzero where the mouse falls through: everywhere without a background image.
    virtual int IsTransparentAt(int x, int y);
    // The visibility now; 0 when the desktop's show listener refused.
    virtual int Show(bool bShow);
    virtual void Enable(bool bEnable);
    virtual void ShowChildren(bool bShow);
    // A child already in the list moves to its end, the top.
    virtual void AddChild(XControlBase* pChild);
    virtual void RemoveChild(XControlBase* pChild);
    virtual XControlBase* GetChild(int nId);
    virtual int GetChildIndex(XControlBase* pChild);
    // Children are not moved.
    virtual void SetRect(const RECT& rc);
    virtual void GetRect(RECT* pRect);
    virtual void GetClientRect(RECT* pRect);
    // Children move along.
    virtual void Offset(int dx, int dy);
    virtual void MoveTo(int x, int y);
    // A rectangle may span more than an int holds (edges at the ends of int, or one edge moved
    // across an end): the size stops at the end of int.
    virtual int GetWidth();
    virtual int GetHeight();
    // Null: the control's rectangle within its parent's.
    virtual void Invalidate(const RECT* pRect);
    virtual void SetCaption(const char* szText);
    virtual void SetCaptionInt(int n);
    virtual const char* GetCaption();
    // Colours as 0x00RRGGBB.
    virtual void SetupToolTip(IBitmap* pImage, const char* szText, uint32_t dwBackRGB, uint32_t dwForeRGB,
                              int nHideDelay);
    virtual void MoveToolTip(int x, int y);
    virtual void SetID(int nId);
    virtual int GetID();
    virtual XControlBase* GetParent();
    virtual void SetParent(XControlBase* pParent);
    virtual XCtrlType GetType();
    // The topmost child hit at the point (HIT_ flags filter), or null.
    virtual XControlBase* ChildFromPoint(int x, int y, int nFlags);
    virtual void SetResObject(IResNode* pNode);
    virtual IResNode* GetResObject();
    // The background named by the script's "src", once; then every child's.
    virtual void LoadImages();
    virtual void FreeImages();
    // 0 consumed, -1 not.
    virtual int OnMouseDown(int nButton, int nMods, int x, int y);
    virtual int OnMouseUp(int nButton, int nMods, int x, int y);
    virtual int OnMouseMove(int nButtons, int nMods, int x, int y);
    // Notches, positive away from the user.
    virtual int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y);
    virtual int OnKeyDown(int nKey, int nMods);
    virtual int OnKeyUp(int nKey, int nMods);
    virtual int OnChar(int nChar);
    virtual void OnHotKey(int nKey, int nMods);
    // Destroy for code that runs inside this control: the desktop does it at its next message.
    virtual void DestroyLater();
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnCaptionChanged();
    virtual void OnActivate(bool bActive);
    // Background and content clipped to every ancestor and the screen, then the children.
    virtual void Paint(ICanvas* pCanvas);
    virtual void Draw(ICanvas* pCanvas, const RECT& rcClip);
    virtual void DrawBackground(ICanvas* pCanvas, const RECT& rcClip);
    virtual int SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual int OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Leaves the parent and deletes this control; its children are not destroyed.
    virtual void Release();
    virtual int OnInit();
    virtual void OnTimeUpdate();
    virtual void OnUpdateWnd(intptr_t a, intptr_t b);
    // 0 stops an event's delivery.
    virtual int OnWndEvent(int nEvent, intptr_t a, intptr_t b);
    virtual void OnShow(bool bShow);
    virtual void OnCursorItemChanged();
    // Nonzero consumes the key.
    virtual int OnEscapeKey();
    virtual int OnEnterKey();
    virtual int OnSpaceKey();
    // The input method's candidates in a box whose bottom-left corner is (x, y).
    virtual void DrawImeCandidates(int x, int y, ICanvas* pCanvas);
    virtual void KeepOnScreen();

    // The desktop and what it holds for everyone.
    static XDesktop* GetDesktop();
    ICanvas* GetCanvas();
    ITimeAxis* GetTimeAxis();
    ITTFont* GetDefaultFont();
    ITTFont* GetButtonFont();

    // Fonts: none of its own means the desktop's default. Each setter answers the previous font.
    ITTFont* SetFont(ITTFont* pFont);
    ITTFont* SetFontSize(int nSize, int bOutline);
    ITTFont* GetFont();

    // Focus. MakeFocusChild answers -1 for windows and the desktop, else the previous focused
    // child of the parent (0 for none), or this control when it already was it.
    intptr_t MakeFocusChild();
    intptr_t SetFocus();
    XControlBase* GetFocus();
    bool HasFocus();
    XControlBase* GetFocusChild() { return m_pFocusChild; }
    bool IsFocusChild();

    // Capture: the desktop never takes it.
    XControlBase* SetCapture();
    XControlBase* GetCapture();
    bool HasCapture();
    void ReleaseCapture();

    void SetHover();
    XControlBase* GetHover();
    bool IsHover();
    void Activate();
    XControlBase* GetActiveWnd();
    bool IsActive();

    int SetCursorType(int nIndex);
    XCursor* GetCurCursor();

    void SetDragStart(int x, int y);
    POINT GetDragStart();
    void SetDragRect(const RECT& rc);
    RECT GetDragRect();

    void Hide() { Show(false); }

    XControlBase* SetStyle(uint32_t dwBits, bool bOn);
    XControlBase* SetMask(bool bOn) { return SetStyle(XS_MASK, bOn); }
    XControlBase* SetMovable(bool bOn) { return SetStyle(XS_MOVABLE, bOn); }
    XControlBase* SetModal(bool bOn) { return SetStyle(XS_MODAL, bOn); }
    XControlBase* SetTopMost(bool bOn) { return SetStyle(XS_TOPMOST, bOn); }
    XControlBase* SetOpBreak(bool bOn) { return SetStyle(XS_OPBREAK, bOn); }
    uint32_t GetStyle() const { return m_dwStyle; }
    bool IsVisible() const { return (m_dwStyle & XS_VISIBLE) != 0; }
    bool IsEnabled() const { return (m_dwStyle & XS_ENABLED) != 0; }
    bool IsMask() const { return (m_dwStyle & XS_MASK) != 0; }
    bool IsMovable() const { return (m_dwStyle & XS_MOVABLE) != 0; }
    bool IsOpBreak() const { return (m_dwStyle & XS_OPBREAK) != 0; }

    // The image belongs to the image cache; the control gives back only what it holds.
    IBitmap* SetBackImage(IBitmap* pImage);
    // A picture this control took from the main cache, given back when the control goes.
    IBitmap* HoldImage(IBitmap* pImage) { return m_HeldImages.Hold(pImage); }
    void DropImage(IBitmap* pImage) { m_HeldImages.Drop(pImage); }
    IBitmap* GetBackImage() { return m_pBackImage; }
    // 256 opaque, 1..255 blended, 0 no background.
    void SetAlpha(int nAlpha) { m_nAlpha = nAlpha; }
    int GetAlpha() const { return m_nAlpha; }
    void SetForeColor(CColor16 clr) { m_clrFore = clr; }
    void SetBackColor(CColor16 clr) { m_clrBack = clr; }
    CColor16 GetForeColor() const { return m_clrFore; }
    CColor16 GetBackColor() const { return m_clrBack; }
    // A background image or a caption; a tooltip of richer content answers for it itself.
    virtual bool HasContent() const { return m_pBackImage || !m_strCaption.empty(); }
    void SetSoundID(int nId) { m_nSoundId = nId; }
    int GetSoundID() const { return m_nSoundId; }
    void SetToolTipID(int nId) { m_nToolTipId = nId; }
    int GetToolTipID() const { return m_nToolTipId; }
    void SetToolTipText(const char* szText) { m_strToolTip = szText ? szText : ""; }
    const char* GetToolTipText() const { return m_strToolTip.c_str(); }
    void SetTextAlign(int nAlign) { m_nTextAlign = nAlign; }
    int GetTextAlign() const { return m_nTextAlign; }
    void SetAlignX(int nAlign) { m_nAlignX = nAlign; }
    void SetAlignY(int nAlign) { m_nAlignY = nAlign; }

    bool IsWindow() { return GetType() == XCtrlType::Window; }
    bool IsDesktop() { return GetType() == XCtrlType::Desktop; }
    // The nearest window at or above this control.
    XControlBase* GetOwnerWnd();

    // The deepest control under the point, or null.
    XControlBase* DeepChildFromPoint(int x, int y, int nFlags);

    // 1 left, 2 centre, 3 right (top, middle, bottom); other values leave the axis alone.
    void AlignToScreen(int nAlignX, int nAlignY);
    void ApplyAlign() { AlignToScreen(m_nAlignX, m_nAlignY); }

    // The frame strip over the background; the offsets are kept but the strip draws centred.
    void SetAnimation(const char* szImage, int x, int y, int nFrameW, int nFrameH);
    void StartAnimation(int nPeriodMs) { m_Ani.Start(nPeriodMs); }
    void StopAnimation() { m_Ani.Stop(); }
    int IsAnimating() const { return m_Ani.IsStarted(); }
    const XAni& GetAnimation() const { return m_Ani; }

    // The desktop's key table.
    void BindKey(int nKey, int nMods, XControlBase* pWnd);
    void UnbindKey(int nKey, int nMods);
    void UnbindAllKeys();

    const std::vector<XControlBase*>& GetChildren() const { return m_Children; }

    // Emitted by the desktop when the left button is released over the control that captured it.
    signal0 m_sigClick;

protected:
    // Only Destroy and Release end a control.
    ~XControlBase() override;

    // The clip of Paint: own rectangle within every ancestor's and the screen. False when empty.
    bool GetPaintClip(RECT* pClip);
    // Clears the desktop's focus and hover when they lie in this control's subtree.
    void DropFocusAndHoverInside();
    // Gives a picture of the control its alpha; the draw flags for it, its colour key among them.
    int PrepareImage(IBitmap* pImage);
    int PrepareBackImage() { return PrepareImage(m_pBackImage); }

    std::vector<XControlBase*> m_Children;
    RECT m_rcRect{};
    std::string m_strCaption;
    IBitmap* m_pBackImage = nullptr;
    int m_nAlpha = 256;
    int m_nId = 0;
    XControlBase* m_pParent = nullptr;
    XControlBase* m_pFocusChild = nullptr;
    ITTFont* m_pFont = nullptr;
    uint32_t m_dwStyle = XS_DEFAULT;
    CColor16 m_clrFore{0xFFFFFF};
    CColor16 m_clrBack{0x000000};
    int m_nSoundId = 0;
    int m_nTextAlign = 0;
    int m_nAlignX = 0;
    int m_nAlignY = 0;
    IResNode* m_pResObject = nullptr;
    int m_nToolTipId = -1;
    std::string m_strToolTip;
    XAni m_Ani;
    POINT m_ptAniOffset{0, 0};
    CImageHold m_HeldImages;
};

// The IME candidate box: one "n.text" line per candidate. Split out so it can be drawn
// without an input method.
void DrawImeCandidateBox(ICanvas* pCanvas, ITTFont* pFont, int x, int y, const std::vector<std::string>& candidates);
