// The game control factory: each child node of a game window becomes one of the game's own
// controls when its type names one, else whatever the control library makes of it. Composite
// game controls build their children through it too.
#pragma once
#include "ui/ControlBase.h"

class IResNode;

// A game control of one class built under pParent; null when its Create refused it.
using PFN_MakeGameCtl = XControlBase* (*)(XControlBase* pParent, IResNode* pNode, int nIndex);

// A game control class's own parts of the creation steps every game control shares; each part
// may be left out.
struct ST_CtlCreateSteps {
    // The button's four pictures from the "upimg"... keys.
    bool bButtonImages = false;
    // The class's own keys; false refuses the control.
    bool (*pfnOwnKeys)(XControlBase* pCtl, IResNode* pNode) = nullptr;
    // Composites build every child node through the factory, then find their named children.
    bool bChildren = false;
    bool (*pfnFindChildren)(XControlBase* pCtl) = nullptr;
    // Pictures and display objects; false when one cannot be made.
    bool (*pfnPictures)(XControlBase* pCtl) = nullptr;
};

class CCtlFactory {
public:
    virtual ~CCtlFactory() = default;

    // Null for a null parent or node, a type no one builds, or a control whose Create failed: a
    // refused control is deleted, never handed back unattached.
    XControlBase* CreateCtl(XControlBase* pParent, IResNode* pNode, int nIndex);

    // The game's types in the order they are tried, before the library's.
    static constexpr int GAME_TYPE_COUNT = 12;
    static const char* GetTypeName(int nRow);
    // Fills the row of that type (case ignored) and answers its previous maker; a row with no
    // maker yet makes nothing. Null and nothing changed when no row has the name.
    static PFN_MakeGameCtl SetMaker(const char* szType, PFN_MakeGameCtl pfnMake);
    static PFN_MakeGameCtl GetMaker(const char* szType);

    // The steps every game control's Create shares, the class's own parts in their places;
    // attaching to the parent comes last, so a false answer leaves pCtl unattached.
    static bool CreateSteps(XControlBase* pCtl, XControlBase* pParent, IResNode* pNode, int nIndex,
                            const ST_CtlCreateSteps& steps);
    // Every child node of pNode through the factory with its index as id; false at a null child
    // node. Children that are refused are only missing: the owner's lookup notices.
    static bool CreateChildren(XControlBase* pOwner, IResNode* pNode);
    // The window script's node of that id: a window or a template its window builds controls
    // from. Null when the script holds no such node or is not loaded.
    static IResNode* GetScriptNode(int nId);
    // A game window from the window script's node of its id: the window itself by the control
    // library under the desktop, then its children through the factory. False when the node or
    // the desktop is missing, the library refuses the window or a child node is null.
    static bool CreateGameWnd(XControlBase* pWnd, int nWndId);

    // A maker for class T, whose Create(parent, node, index) follows CreateSteps.
    template <class T>
    static XControlBase* Make(XControlBase* pParent, IResNode* pNode, int nIndex)
    {
        T* pCtl = new T();
        if (pCtl->Create(pParent, pNode, nIndex))
            return pCtl;
        pCtl->Destroy();
        return nullptr;
    }
};

extern CCtlFactory g_CtlFactory;

// The children a window or composite uses, looked up by id and class. One that is missing or of
// another class marks the lookup incomplete, and the owner's Create fails.
class CCtlLookup {
public:
    explicit CCtlLookup(XControlBase* pOwner) : m_pOwner(pOwner) {}

    template <class T>
    T* Get(int nId)
    {
        T* pCtl = m_pOwner ? dynamic_cast<T*>(m_pOwner->GetChild(nId)) : nullptr;
        if (!pCtl)
            m_bComplete = false;
        return pCtl;
    }
    bool IsComplete() const { return m_bComplete; }

private:
    XControlBase* m_pOwner;
    bool m_bComplete = true;
};
