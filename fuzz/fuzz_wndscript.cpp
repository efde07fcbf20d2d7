// Window scripts built node by node from arbitrary bytes: a cursor list, then windows and their
// controls of every type name the builder knows (and some it does not), each with keys picked
// from the ones the builder reads and values that may be short, negative or huge (and for the
// keys that place, cut or size things, at the very ends of int). The script makes the desktop,
// every top-level node is built as a dialog and every deeper node as a control of its parent
// through the game's control factory; then the screen is painted, the mouse clicks and drags
// over it, the keys that step bars go to what holds the focus, and it all goes. Each top-level
// node is also built as the game window (or tooltip) of an id under that id's class, and the
// window manager starts over them.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "fuzz/FuzzCanvas.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/kxengine/ResScript.h"
#include "platform/win/WinApi.h"
#include "tools/ArtGen.h"
#include "tools/MemFileSystem.h"
#include "ui/Desktop.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

class CBytes {
public:
    CBytes(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool Empty() const { return m_i >= m_n; }
    uint8_t Byte() { return m_i < m_n ? m_p[m_i++] : 0; }
    // Mostly small numbers, now and then a sign or a large one; with bEnds also one at the ends
    // of int, where a range's span, a position plus a page or a length plus a size no longer fits.
    int Int(bool bEnds = false)
    {
        static constexpr int kExtremes[] = {
            INT_MIN, INT_MIN + 1, INT_MIN + 99, INT_MIN / 2, -65536,       -1,           1,       99,
            65536,   INT_MAX / 2, INT_MAX,      INT_MAX - 1, INT_MAX - 19, INT_MAX - 99, INT_MIN, INT_MAX};
        const uint8_t b = Byte();
        switch (b & 3) {
        case 0: return b >> 2;
        case 1: return -(b >> 2);
        case 2: return (b >> 2) * 16;
        default:
            if (bEnds && b >= 0xC0)
                return kExtremes[(b >> 2) - 0x30];
            return static_cast<int>(static_cast<uint32_t>(Byte()) << 24 | static_cast<uint32_t>(Byte()) << 8);
        }
    }
    template <size_t N>
    const char* Pick(const char* const (&names)[N])
    {
        return names[Byte() % N];
    }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_i = 0;
};

const char* const kPictures[] = {"Pic\\Skin.bmp", "Pic\\Panel.tga", "Pic\\Strip.bmp", "Pic\\None.bmp", ""};
// New names go at the end. A byte picks a name by its remainder, so the checked-in seeds pick
// theirs by bytes below the count the list had when they were made, which keep their names.
const char* const kTypes[] = {"window",   "generalwindow", "control",      "Window",     "GENERALWINDOW", "Control",
                              "bogus",    "",              "button",       "statebutton", "linktext",     "label",
                              "checkbox", "radio",         "radiogroup",   "staticbitmap", "animate",     "progressbar",
                              "slidebar", "scrollbar",     "listbox",      "edit",       "tooltip",
                              "viewboxmgr", "ListBoxEx", "LevelProgress", "magic", "SubWndMstInfo",
                              "SubWndScene", "SubWndSkill", "ButtonWndHeadHead", "ButtonHead", "ButtonEquipSkill",
                              "ButtonSkillUp", "ButtonPage"};
// Keys that take numbers, how many the builder reads of each, and whether values at the ends of
// int are worth giving it: rectangles, skins, an edit's margin and length, and the scroll and
// slide bars' ranges, positions, pages and sizes. A key that gains them reads a byte that used to
// start a large number as an extreme, so seeds that give such a key a large number keep it by
// that byte's low seven bits alone (its high bits count for nothing there).
struct SNumberKey {
    const char* szKey;
    int nCount;
    bool bEnds = false;
};
const SNumberKey kNumberKeys[] = {
    {"rect", 4, true},  {"erect", 4, true}, {"paramlist", 44, true}, {"borderalpha", 1}, {"forecolor", 3},
    {"backcolor", 3},
    {"foresize", 1},    {"foreoutLine", 1}, {"align", 1}, {"alpha", 1},       {"mask", 1},      {"modal", 1},
    {"enabled", 1},     {"movable", 1}, {"alignx", 1},    {"aligny", 1},      {"visible", 1},   {"OpBreak", 1},
    {"SoundID", 1},     {"anix", 1},   {"aniy", 1},       {"aniw", 1},        {"anih", 1},      {"escape", 1},
    {"topmost", 1},     {"tooltip", 1},
    {"checkindex", 1},  {"stretch", 1}, {"frame", 1},     {"delay", 1},       {"BarOff", 2},    {"BarDrawText", 1},
    {"range", 2, true}, {"pos", 1, true}, {"visiblecount", 1, true}, {"style", 1}, {"size", 2, true}, {"SpaceLine", 1},
    {"margin", 1, true}, {"multiline", 1}, {"autowrap", 1}, {"password", 1},   {"readonly", 1},  {"digitonly", 1},
    {"maxlen", 1, true}, {"passwordchar", 1}, {"notvisitedcolor", 3}, {"visitedcolor", 3}, {"rollovercolor", 3},
    {"blockrect", 4, true},
};
const char* const kTextKeys[] = {"src",     "caption",  "tooltips", "ani", "type",    "upimg",
                                 "stateimg", "BarImg", "blockimg", "url", "context"};

std::string Numbers(CBytes& in, int nCount, bool bEnds = false)
{
    // Now and then fewer or more than the key wants.
    const int n = in.Byte() % 4 == 0 ? static_cast<int>(in.Byte() % (nCount + 3)) : nCount;
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::to_string(in.Int(bEnds));
    return s;
}

// The ids the top-level nodes carry in turn: the game windows in their order, then the
// tooltip windows.
int TopNodeId(int nTop)
{
    constexpr WndId kToolTips[] = {WndId::ToolTip, WndId::ToolTip2, WndId::ToolTip3};
    const int nAt = nTop % (WND_GAME_COUNT + static_cast<int>(std::size(kToolTips)));
    return ToInt(nAt < WND_GAME_COUNT ? WND_CREATE_ORDER[nAt] : kToolTips[nAt - WND_GAME_COUNT]);
}

// A top-level node carries the id of a game window or a tooltip (nTop: its place among the
// top-level nodes), so the window manager builds it under that id's class too.
void AddNode(CBytes& in, std::string& text, int nDepth, int nTop = -1)
{
    const char* szType = in.Pick(kTypes);
    text += std::string("N") + std::to_string(nDepth) + (*szType ? std::string(" : ") + szType : "");
    if (nTop >= 0)
        text += " #" + std::to_string(TopNodeId(nTop));
    text += " {\n";
    const int nKeys = in.Byte() % 12;
    for (int i = 0; i < nKeys && !in.Empty(); ++i) {
        if (in.Byte() % 3 == 0) {
            const char* szKey = in.Pick(kTextKeys);
            const std::string strKey = szKey;
            const bool bPicture = strKey == "src" || strKey == "ani" || strKey.find("img") != std::string::npos ||
                                  strKey == "BarImg";
            const char* szValue = bPicture ? in.Pick(kPictures) : in.Pick(kTypes);
            text += std::string(" ") + szKey + " = \"" + szValue + "\"\n";
        } else {
            const SNumberKey& key = kNumberKeys[in.Byte() % std::size(kNumberKeys)];
            const std::string strValue = Numbers(in, key.nCount, key.bEnds);
            if (!strValue.empty())
                text += std::string(" ") + key.szKey + " = " + strValue + "\n";
        }
    }
    // Up to three children; the bytes F7, FB and FF give four to six (a message box has five).
    int nChildren = 0;
    if (nDepth < 3) {
        const uint8_t b = in.Byte();
        nChildren = b % 4;
        if (nChildren == 3 && b >= 0xF0)
            nChildren += (b >> 2) & 3;
    }
    for (int i = 0; i < nChildren && !in.Empty(); ++i)
        AddNode(in, text, nDepth + 1);
    text += "}\n";
}

std::string BuildScript(CBytes& in)
{
    std::string text;
    if (in.Byte() % 8 != 0) {
        text += "CursorType {\n";
        const int nCursors = in.Byte() % 4;
        for (int i = 0; i < nCursors; ++i) {
            text += std::string(" C {\n  src = \"") + in.Pick(kPictures) + "\"\n";
            const std::string strHot = Numbers(in, 2);
            if (!strHot.empty())
                text += "  hot = " + strHot + "\n";
            text += "  frames = " + std::to_string(in.Int()) + "\n";
            text += "  animate = " + std::to_string(in.Byte() & 1) + "\n  interval = " + std::to_string(in.Int()) +
                    "\n }\n";
        }
        text += "}\n";
    }
    for (int nTop = 0; !in.Empty(); ++nTop)
        AddNode(in, text, 0, nTop);
    return text;
}

// Builds every node below pCtrl's node as a control of its parent, through the factory as the
// game's windows build the children the dialog builder leaves to them.
void BuildDeeper(XControlBase* pCtrl, IResNode* pNode)
{
    if (!pCtrl)
        return;
    for (int i = 0; i < pNode->GetChildCount(); ++i) {
        IResNode* pChild = pNode->GetChild(i);
        XControlBase* pMade = pCtrl->GetChild(i);
        if (!pMade)
            pMade = g_CtlFactory.CreateCtl(pCtrl, pChild, i);
        if (pMade && pMade->GetParent() != pCtrl)
            __builtin_trap();
        BuildDeeper(pMade, pChild);
    }
}

tools::MemFileSystem& Pictures()
{
    static tools::MemFileSystem fs;
    if (!fs.Exists("Pic\\Skin.bmp")) {
        std::vector<uint16_t> px(128 * 32, 0x4208);
        px[0] = 0xF81F;
        fs.Add("Pic\\Skin.bmp", kx::WriteBmp24(px.data(), 12, 12, 12));
        fs.Add("Pic\\Panel.tga", kx::WriteBmp24(px.data(), 30, 20, 30));
        fs.Add("Pic\\Strip.bmp", kx::WriteBmp24(px.data(), 128, 32, 128));
        // The pictures some game controls load by their fixed names.
        const std::string strBar = tools::WriteTga32(std::vector<uint32_t>(120 * 10, 0xFFC02020u), 120, 10);
        fs.Add("MonsterInfo\\Blood_Mst.TGA", std::vector<uint8_t>(strBar.begin(), strBar.end()));
        fs.Add("System\\ProgressCharge.bmp", kx::WriteBmp24(px.data(), 14, 18, 14));
        // The heads' shadow and the equipped mark, which the game's buttons need to be made.
        fs.Add("Common\\HeadShadow.TGA", kx::WriteBmp24(px.data(), 30, 40, 30));
        fs.Add("Common\\Button4_1.tga", kx::WriteBmp24(px.data(), 32, 32, 32));
    }
    return fs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    ICanvas* pCanvas = fuzz::Canvas("corvane_fuzz_wndscript.log");
    g_pFileSystem[FS_UI] = &Pictures();
    CBytes in(data, size);
    const std::string text = BuildScript(in);
    std::unique_ptr<kx::CResScript> pScript(kx::CResScript::Parse(text.data(), text.size(), "Window.res", nullptr));
    if (!pScript)
        __builtin_trap();
    IResNode* pRoot = pScript->GetRoot();
    XDesktop* pDesktop =
        CWndSysHelper::Init(nullptr, pCanvas, nullptr, &Pictures(), pRoot, nullptr, g_pCanvasMgr, nullptr);
    if (pDesktop) {
        for (int i = 0; i < pRoot->GetChildCount(); ++i) {
            IResNode* pNode = pRoot->GetChild(i);
            XControlBase* pWnd = CWndSysHelper::CreateDialogByResObject(pDesktop, pNode, i);
            BuildDeeper(pWnd, pNode);
        }
        // Each top-level node once more as the game window of its id, by that id's class.
        g_pScript_Wnd = pScript.get();
        for (int i = 0; i < pRoot->GetChildCount(); ++i) {
            XControlBase* pWnd = g_pWndMgr->CreateWnd(pRoot->GetChild(i)->GetID());
            if (pWnd && pWnd->GetParent() != pDesktop)
                __builtin_trap();
        }
        // And the manager's start over them, which makes the tooltip windows once every game
        // window is there; it lets go before anything could ask it for the world's speed.
        g_pWndMgr->Init();
        g_pWndMgr->Release();
        g_pScript_Wnd = nullptr;
        for (XControlBase* pWnd : pDesktop->GetChildren())
            if (pWnd->GetType() != XCtrlType::Window || pWnd->GetParent() != pDesktop)
                __builtin_trap();
        CWndSysHelper::Paint(pCanvas);
        auto At = [](int x, int y) { return static_cast<LPARAM>(x & 0xFFFF) | static_cast<LPARAM>(y & 0xFFFF) << 16; };
        for (int x = -10; x < 60; x += 7) {
            CWndSysHelper::OnMessage(WM_MOUSEMOVE, 0, At(x, x));
            CWndSysHelper::OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, x));
            // Dragged away and across, as a thumb or a slider's block is.
            CWndSysHelper::OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x + 23, x + 23));
            CWndSysHelper::OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(-x, x));
            CWndSysHelper::OnMessage(WM_LBUTTONUP, 0, At(-x, x));
        }
        // Lines, pages and the ends for whatever bar kept the focus.
        for (int nKey : {VK_NEXT, VK_NEXT, VK_END, VK_DOWN, VK_PRIOR, VK_HOME, VK_UP, VK_RIGHT, VK_LEFT})
            CWndSysHelper::OnMessage(WM_KEYDOWN, static_cast<WPARAM>(nKey), 0);
        CWndSysHelper::OnMessage(WM_PAINT, 0, 0);
    }
    CWndSysHelper::Shutdown();
    if (XDesktop::Current())
        __builtin_trap();
    g_pFileSystem[FS_UI] = nullptr;
    return 0;
}
