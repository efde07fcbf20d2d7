// A control for the routing tests: it writes what reaches it to a shared log under its name,
// consumes keys only when told to, and hands the mouse on as a plain container does.
#pragma once
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "ui/Control.h"

namespace test {

using UiLog = std::vector<std::string>;

// Note() adds one "name:what" line per event to a log the probe does not own, so the log must
// outlive it; a null log keeps it silent. The protected destructor means a probe must live on the
// heap.
class UiProbe : public XControl {
public:
    UiProbe(std::string strName, UiLog* pLog, XCtrlType eType = XCtrlType::Base)
        : m_strName(std::move(strName)), m_pLog(pLog), m_eType(eType)
    {
    }
    XCtrlType GetType() override { return m_eType; }
    int OnMouseDown(int nButton, int nMods, int x, int y) override
    {
        // Written before the base class hands the press on, so this line stands ahead of those
        // from probes inside.
        Note("down" + std::to_string(nButton));
        return XControl::OnMouseDown(nButton, nMods, x, y);
    }
    int OnMouseUp(int nButton, int nMods, int x, int y) override
    {
        Note("up" + std::to_string(nButton));
        return XControl::OnMouseUp(nButton, nMods, x, y);
    }
    int OnMouseWheel(int, int nMods, int16_t nDelta, int x, int y) override
    {
        Note("wheel" + std::to_string(nDelta) + "@" + std::to_string(x) + "," + std::to_string(y) + "m" +
             std::to_string(nMods));
        // The wheel stops here: the base is not called. A delta of -120 at 5,6 without modifiers
        // reads "wheel-120@5,6m0".
        return 0;
    }
    int OnKeyDown(int nKey, int nMods) override
    {
        // With a focus child the key goes there unlogged, and m_bConsumeKeys has no say in the
        // result.
        if (m_pFocusChild)
            return XControl::OnKeyDown(nKey, nMods);
        Note("key" + std::to_string(nKey) + "m" + std::to_string(nMods));
        // 0 means taken, -1 lets the caller go on looking.
        return m_bConsumeKeys ? 0 : -1;
    }
    int OnKeyUp(int nKey, int nMods) override
    {
        if (m_pFocusChild)
            return XControl::OnKeyUp(nKey, nMods);
        Note("keyup" + std::to_string(nKey));
        return 0;
    }
    int OnChar(int nChar) override
    {
        if (m_pFocusChild)
            return XControl::OnChar(nChar);
        Note("char" + std::to_string(nChar));
        return 0;
    }
    void OnHotKey(int nKey, int) override { Note("hot" + std::to_string(nKey)); }
    void OnTimeUpdate() override { Note("tick"); }
    void OnActivate(bool bActive) override { Note(bActive ? "+active" : "-active"); }
    void OnClick() { Note("click"); }
    void DropCapture()
    {
        Note("click");
        ReleaseCapture();
    }

    bool m_bConsumeKeys = true;
    // Shared by all probes and not reset here, so compare against an earlier count.
    static inline int s_nDeaths = 0;

protected:
    ~UiProbe() override { ++s_nDeaths; }

private:
    void Note(const std::string& strWhat)
    {
        if (m_pLog)
            m_pLog->push_back(m_strName + ":" + strWhat);
    }
    std::string m_strName;
    UiLog* m_pLog;
    XCtrlType m_eType;
};

}  // namespace test
