/*
 * Turns window script nodes into a desktop, windows and controls. Init stores the services, sets
 * up the desktop and loads its cursors, giving up when there are none. CreateXWindow looks a
 * node's type name up in a table of rows and runs the row's functions around CreateStockProperty,
 * which applies the shared keys. Groups and lists call back into CreateXWindow for their own
 * children, so building can recurse. OnMessage and Paint go to the current desktop, and Shutdown
 * takes down the desktop before the caches and services it relies on.
 */
#include "ui/WndSysHelper.h"

#include <strings.h>

#include <iterator>
#include <vector>

#include "common/NullSound.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/Animate.h"
#include "ui/Button.h"
#include "ui/Chat.h"
#include "ui/CheckBox.h"
#include "ui/Control.h"
#include "ui/Edit.h"
#include "ui/Cursor.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/GeneralWnd.h"
#include "ui/HtmlView.h"
#include "ui/ImageLoader.h"
#include "ui/ItemContainer.h"
#include "ui/Label.h"
#include "ui/LinkText.h"
#include "ui/ListBox.h"
#include "ui/MainWnd.h"
#include "ui/ProgressBar.h"
#include "ui/Radio.h"
#include "ui/ScrollBar.h"
#include "ui/SlideBar.h"
#include "ui/StaticBitmap.h"
#include "ui/Talk.h"
#include "ui/ToolTip.h"
#include "ui/UIHelpers.h"
#include "ui/WndType.h"

namespace {

constexpr XWndType WND_TYPE_WINDOW = WndTypeOf<XMainWnd>("window", nullptr, &XMainWnd::BeforeScriptKeys);
constexpr XWndType WND_TYPE_GENERAL = WndTypeOf<XGeneralWnd>("generalwindow", &XGeneralWnd::ReadScriptKeys);
constexpr XWndType WND_TYPE_CONTROL = WndTypeOf<XControl>("control");

// The type names of the window script, one row each, compared in this order. Addresses only, so
// the table never depends on the order other files' rows are initialised in.
const XWndType* const WND_TYPES[] = {
    &WND_TYPE_WINDOW,       &WND_TYPE_GENERAL,      &WND_TYPE_CONTROL,     &g_wndTypeButton,
    &g_wndTypeLabel,        &g_wndTypeRadio,        &g_wndTypeRadioGroup,  &g_wndTypeCheckBox,
    &g_wndTypeEdit,         &g_wndTypeSlideBar,     &g_wndTypeScrollBar,    &g_wndTypeProgressBar, &g_wndTypeStaticBitmap,
    &g_wndTypeAnimate,      &g_wndTypeItemContainer, &g_wndTypeHtmlView,     &g_wndTypeListBox,      &g_wndTypeLinkText,    &g_wndTypeToolTip,
    &g_wndTypeStateButton,
    &g_wndTypeTalk,         &g_wndTypeChat,
};

// Walks the rows in table order and stops at the first match, so a second row with the same name
// would not be reached.
const XWndType* FindType(const char* szName)
{
    for (const XWndType* pType : WND_TYPES)
        if (strcasecmp(pType->szName, szName) == 0)
            return pType;
    return nullptr;
}

// Fits CreateXWindow to the three-argument hook of the radio group; there is no existing object to
// pass on.
XControlBase* MakeGroupChild(XControlBase* pParent, IResNode* pNode, int nId)
{
    return CWndSysHelper::CreateXWindow(pParent, pNode, nId, nullptr);
}

// Groups and lists build their child nodes through the window system.
const bool s_bChildBuilders = [] {
    // Both hooks are set while this file's statics are initialised, so Init has no step for them.
    XRadioGroup::s_pfnMakeChild = &MakeGroupChild;
    SetListBoxChildBuilder(&CWndSysHelper::CreateXWindow);
    return true;
}();

// The node's own type, else its "type" key; null when neither names one.
const char* TypeNameOf(IResNode* pNode)
{
    const char* szType = pNode->GetType();
    if (!szType || !*szType)
        szType = pNode->GetString("type");
    return szType && *szType ? szType : nullptr;
}

// x, y, width, height as a rectangle, its far edges held at the ends of int; false when the key
// is absent.
bool ReadRect(IResNode* pNode, const char* szKey, RECT* pRect)
{
    int a[4] = {0, 0, 0, 0};
    // One int is enough for the key to count; values not filled in stay 0. The sums are taken in
    // 64 bits: x 2147483600 with width 100 gives a right edge of 2147483647 instead of a negative
    // one.
    if (pNode->GetIntArray(szKey, a, 4) <= 0)
        return false;
    *pRect = RECT{a[0], a[1], ClampToInt32(int64_t{a[0]} + a[2]), ClampToInt32(int64_t{a[1]} + a[3])};
    return true;
}

// The cursors of the script's "CursorType" list in index order; empty when the list is missing,
// empty or any entry fails (what was made is released then).
std::vector<XCursor*> BuildCursors(IResNode* pRoot)
{
    std::vector<XCursor*> cursors;
    IResNode* pList = pRoot ? pRoot->FindChild("CursorType") : nullptr;
    const int nCount = pList ? pList->GetChildCount() : 0;
    for (int i = 0; i < nCount; ++i) {
        XCursor* pCursor = XCursor::CreateFromNode(pList->GetChild(i));
        // A failed entry cannot simply be skipped, because the cursors after it would move down to
        // lower indexes.
        if (!pCursor) {
            for (XCursor* pMade : cursors)
                pMade->Release();
            return {};
        }
        cursors.push_back(pCursor);
    }
    return cursors;
}

}  // namespace

XDesktop* CWndSysHelper::Init(HWND hWnd, ICanvas* pScreen, ITimeAxis* pTimeAxis, IFileSystem* pFileSystem,
                              IResNode* pRoot, ILog* pLog, ICanvasMgr* pCanvasMgr, ISound* pSound)
{
    // Comes before the desktop and its pictures are made, so that library code run from here on
    // finds the given services through the getters.
    SetUIServices(pLog, hWnd, pCanvasMgr, pFileSystem);
    // A window system started without a sound player plays nothing.
    g_pUISound = pSound ? pSound : GetNullSound();
    s_pRoot = pRoot;

    XDesktop* pDesktop = XDesktop::Get();
    pDesktop->SetHwnd(hWnd);
    pDesktop->SetCanvas(pScreen);
    pDesktop->SetTimeAxis(pTimeAxis);
    if (pScreen)
        pDesktop->SetRect(RECT{0, 0, pScreen->GetWidth(), pScreen->GetHeight()});

    if (pRoot) {
        if (const char* szSrc = pRoot->GetString("src"))
            if (IBitmap* pImage = pDesktop->HoldImage(LoadImage(szSrc)))
                pDesktop->SetBackImage(pImage);
        const char* szCaption = pRoot->GetString("caption");
        // Without a caption key the desktop takes the name of the root node.
        pDesktop->SetCaption(szCaption ? szCaption : pRoot->GetName());
    }
    pDesktop->SetMovable(false);

    // Everyone asks the desktop for cursor 0: without one there is no desktop.
    std::vector<XCursor*> cursors = BuildCursors(pRoot);
    // Leaving here keeps the services and s_pRoot set; Shutdown is what resets them.
    if (cursors.empty())
        return nullptr;
    pDesktop->SetCursors(std::move(cursors));
    pDesktop->SetCursorType(0);
    if (XCursor* pCursor = pDesktop->GetCurCursor()) {
        pCursor->Show(true);
        pCursor->Invalidate(nullptr);
    }

    // Cleared first, so that a script without the sound entry gives silence and not the value of
    // an earlier Init.
    g_nUIClickSound = 0;
    // pRoot cannot be null here: BuildCursors answers a null root with an empty list, and Init has
    // then already returned.
    IResNode* pConfig = pRoot->FindChild("WndSysConfig");
    if (IResNode* pSoundNode = pConfig ? pConfig->FindChild("ButtonClickSound") : nullptr)
        g_nUIClickSound = pSoundNode->GetValue("src", 0);

    pDesktop->SetScrollBarImage(pDesktop->HoldImage(LoadImage("Common\\ScrollBar\\ScrollBar.bmp")));

    XToolTip::CreateShared(pDesktop);

    pDesktop->BeginTimeUpdate();
    return pDesktop;
}

// Resolves the type, takes or makes the object, then applies the keys and adds it to the parent,
// in that order. The parent is set before the keys because CreateStockProperty reads its rectangle
// and its enabled and visible state. AddChild waits until the type's own reader has accepted, so a
// control refused by its reader is not added here.
XControlBase* CWndSysHelper::CreateXWindow(XControlBase* pParent, IResNode* pNode, int nId, XControlBase* pExisting)
{
    if (!pParent || !pNode)
        return nullptr;
    const char* szType = TypeNameOf(pNode);
    const XWndType* pType = szType ? FindType(szType) : nullptr;
    if (!pType)
        return nullptr;
    // A row that builds its own entry skips all the steps below, so pExisting and the common keys
    // play no part here.
    if (pType->pfnBuild)
        return pType->pfnBuild(pParent, pNode, nId);
    // Tested before anything is changed, so an object of the wrong class is left as it was and the
    // row's functions are not run on it.
    if (pExisting && !pType->pfnIsClass(pExisting)) {
        UI_ERROR("CWndSysHelper::CreateXWindow() object('%s') is not a '%s' control!", pNode->GetName(), szType);
        return nullptr;
    }

    XControlBase* pCtrl = pExisting ? pExisting : pType->pfnNew();
    // Remembered so that a refused object of the caller's can go back to where it was.
    XControlBase* pOldParent = pCtrl->GetParent();
    pCtrl->SetParent(pParent);
    if (pType->pfnBeforeStock)
        pType->pfnBeforeStock(pCtrl, pNode);
    CreateStockProperty(pCtrl, pNode, nId);
    // A type without a reader counts as accepted. The reader runs after the common keys, so it can
    // build on them or replace what they set.
    bool bAccepted = !pType->pfnReadKeys || pType->pfnReadKeys(pCtrl, pNode, nId);
    if (bAccepted) {
        pParent->AddChild(pCtrl);
        // The desktop takes only windows: a control made here would belong to no one, but a
        // caller's stays the caller's (the game's tooltip windows live under the desktop so).
        bAccepted = pExisting || pParent->GetChildIndex(pCtrl) >= 0;
    }
    if (bAccepted)
        return pCtrl;
    // Only the parent is put back; common keys already applied to the caller's object stay
    // applied.
    if (pExisting)
        pCtrl->SetParent(pOldParent);
    else
        pCtrl->Destroy();
    return nullptr;
}

// Writes most properties even when their key is absent, using the default given beside each read,
// so setting up an existing object again resets them: the caption becomes empty and the alignment
// 0. The picture, the two colours, the font size and the animation are touched only when their key
// is read.
void CWndSysHelper::CreateStockProperty(XControlBase* pCtrl, IResNode* pNode, int nId)
{
    if (!pCtrl || !pNode)
        return;
    XControlBase* pParent = pCtrl->GetParent();
    if (!pParent) {
        UI_ERROR("CWndSysHelper::CreateStockProperty,Parent window is NULL");
        return;
    }
    pCtrl->SetResObject(pNode);
    pCtrl->SetID(nId);

    IBitmap* pImage = nullptr;
    if (const char* szSrc = pNode->GetString("src")) {
        pImage = pCtrl->HoldImage(LoadImage(szSrc));
        if (pImage)
            pCtrl->SetBackImage(pImage);
    }

    // "rect" in screen pixels, else "erect" within the parent, else the picture's own size.
    RECT rc{};
    if (ReadRect(pNode, "rect", &rc)) {
        // as it stands
    } else if (ReadRect(pNode, "erect", &rc)) {
        // Placed within the parent, its edges stop at the ends of int rather than wrap round to
        // the other side of the screen.
        RECT rcParent;
        pParent->GetRect(&rcParent);
        // With the parent's corner at (100, 200), an erect of 10, 20, 50, 30 was read as edges 10,
        // 20, 60, 50 and becomes 110, 220, 160, 250 on the screen.
        rc = RECT{ClampToInt32(int64_t{rc.left} + rcParent.left), ClampToInt32(int64_t{rc.top} + rcParent.top),
                  ClampToInt32(int64_t{rc.right} + rcParent.left), ClampToInt32(int64_t{rc.bottom} + rcParent.top)};
    } else if (pImage) {
        rc = RECT{0, 0, pImage->GetWidth(), pImage->GetHeight()};
    } else {
        // Not fatal: the control is still set up, with the all-zero rectangle rc started as.
        UI_ERROR("CWndSysHelper::CreateXWindow() object('%s') not find 'rect' property!", pNode->GetName());
        OutputDebugString("not find 'rect' property!\r\n");
    }
    pCtrl->SetRect(rc);

    const char* szCaption = pNode->GetString("caption");
    pCtrl->SetCaption(szCaption ? szCaption : "");

    CColor16 clr;
    if (ReadColor(pNode, "forecolor", &clr))
        pCtrl->SetForeColor(clr);
    int nFontSize = 0;
    // The outline setting is read only together with foresize; alone in an entry it has no effect.
    if (pNode->GetInt("foresize", &nFontSize, 0))
        pCtrl->SetFontSize(nFontSize, pNode->GetValue("foreoutLine", 0));
    if (ReadColor(pNode, "backcolor", &clr))
        pCtrl->SetBackColor(clr);
    pCtrl->SetTextAlign(pNode->GetValue("align", 0));
    pCtrl->SetAlpha(pNode->GetValue("alpha", 256));
    pCtrl->SetStyle(XS_MASK, pNode->GetValue("mask", 1) != 0);
    pCtrl->SetStyle(XS_MODAL, pNode->GetValue("modal", 0) != 0);
    // Under a disabled or hidden parent the control starts so too, whatever its entry says.
    pCtrl->SetStyle(XS_ENABLED, pParent->IsEnabled() && pNode->GetValue("enabled", 1) != 0);
    pCtrl->SetStyle(XS_MOVABLE, pNode->GetValue("movable", 0) != 0);
    pCtrl->SetAlignX(pNode->GetValue("alignx", 0));
    pCtrl->SetAlignY(pNode->GetValue("aligny", 0));
    pCtrl->SetStyle(XS_VISIBLE, pParent->IsVisible() && pNode->GetValue("visible", 1) != 0);
    pCtrl->SetStyle(XS_OPBREAK, pNode->GetValue("OpBreak", 0) != 0);
    int nToolTipId = -1;
    if (pNode->GetInt("tooltip", &nToolTipId, -1))
        pCtrl->SetToolTipID(nToolTipId);
    pCtrl->SetToolTipText(pNode->GetString("tooltips"));
    pCtrl->SetSoundID(pNode->GetValue("SoundID", 0));
    if (const char* szAni = pNode->GetString("ani"))
        pCtrl->SetAnimation(szAni, pNode->GetValue("anix", 0), pNode->GetValue("aniy", 0), pNode->GetValue("aniw", 0),
                            pNode->GetValue("anih", 0));
    // For a control that is not a window the escape key is ignored and the style left alone.
    if (pCtrl->IsWindow())
        pCtrl->SetStyle(XS_ESCAPE, pNode->GetValue("escape", 0) != 0);
    pCtrl->SetStyle(XS_TOPMOST, pNode->GetValue("topmost", 0) != 0);
    pCtrl->SetToolTipID(pNode->GetValue("tooltip", -1));
}

XControlBase* CWndSysHelper::CreateDialogByResObject(XControlBase* pParent, IResNode* pNode, int nId)
{
    if (!pNode)
        return nullptr;
    XControlBase* pWnd = CreateXWindow(pParent, pNode, nId, nullptr);
    const int nCount = pNode->GetChildCount();
    for (int i = 0; i < nCount; ++i) {
        IResNode* pChild = pNode->GetChild(i);
        if (!pChild) {
            UI_ERROR("CWndSysHelper::CreateDialogByResObject() Create failed!");
            return nullptr;
        }
        // If the window itself was refused, pWnd is null and CreateXWindow returns at once, so no
        // child is made. A child that is refused is passed over, and the later ones still get
        // their own index as id.
        CreateXWindow(pWnd, pChild, i, nullptr);
    }
    return pWnd;
}

IBitmap* CWndSysHelper::LoadImage(const char* szName)
{
    return CImageLoader::Get()->Load(szName);
}

bool CWndSysHelper::ReadColor(IResNode* pNode, const char* szKey, CColor16* pColor)
{
    int a[3] = {0, 0, 0};
    // Looser than ReadKeyColour, which asks for all three ints: one is enough here, and components
    // not filled in stay 0.
    if (!pNode || pNode->GetIntArray(szKey, a, 3) <= 0)
        return false;
    pColor->SetRGB(a[0], a[1], a[2]);
    return true;
}

int CWndSysHelper::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop ? pDesktop->OnMessage(uMsg, wParam, lParam) : -1;
}

void CWndSysHelper::Paint(ICanvas* pCanvas)
{
    if (XDesktop* pDesktop = XDesktop::Current())
        pDesktop->Paint(pCanvas);
}

void CWndSysHelper::Shutdown()
{
    if (XDesktop* pDesktop = XDesktop::Current())
        pDesktop->Destroy();
    CImageLoader::Destroy();
    CImageLoaderEx::Destroy();
    XFontCreate::Destroy();
    // Cleared only after the desktop and caches are gone, so that anything their destruction runs
    // still gets the given log and canvas manager from the getters.
    SetUIServices(nullptr, nullptr, nullptr, nullptr);
    // Back to the silent player rather than null, because UIPlaySound and UIStopSound call through
    // this pointer untested.
    g_pUISound = GetNullSound();
    s_pRoot = nullptr;
    g_nUIClickSound = 0;
}
