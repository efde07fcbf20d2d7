// One row of the window script's type table: how a type name becomes a control. The table
// itself lives with CWndSysHelper; each control's file gives its row's functions.
#pragma once

class IResNode;
class XControlBase;

struct XWndType {
    // Compared ignoring case.
    const char* szName;
    // A new control of the type's class, not yet under its parent.
    XControlBase* (*pfnNew)();
    // Whether a caller's existing object is of the type's class (or derived from it).
    bool (*pfnIsClass)(XControlBase* pCtrl);
    // Optional: runs before the common keys.
    void (*pfnBeforeStock)(XControlBase* pCtrl, IResNode* pNode);
    // Optional: the type's own keys, after the common keys; false refuses the control.
    bool (*pfnReadKeys)(XControlBase* pCtrl, IResNode* pNode, int nId);
    // Optional: builds the whole entry itself (a group that is not a control); replaces the steps
    // above and answers what CreateXWindow answers.
    XControlBase* (*pfnBuild)(XControlBase* pParent, IResNode* pNode, int nId);
};

// A row for class T: new T, dynamic_cast test, the given key reader.
template <class T>
constexpr XWndType WndTypeOf(const char* szName, bool (*pfnReadKeys)(XControlBase*, IResNode*, int) = nullptr,
                             void (*pfnBeforeStock)(XControlBase*, IResNode*) = nullptr)
{
    return XWndType{szName,
                    []() -> XControlBase* { return new T(); },
                    [](XControlBase* pCtrl) { return dynamic_cast<T*>(pCtrl) != nullptr; },
                    pfnBeforeStock,
                    pfnReadKeys,
                    nullptr};
}
