// A button and a text field joined to the drop list: the button opens the list under the field
// with the selector's texts, and the owner window, told the chosen row by the list's reply
// message, has the selector choose it.
#pragma once
#include <string>
#include <vector>

#include "ui/Signal.h"

class XButton;
class XControlBase;

class CDropListSelector : public has_slots {
public:
    // False when the button or the field is missing.
    bool Setup(XButton* pButton, XControlBase* pField, int nOwnerId, int nMsgId);
    // Empty texts are left out.
    void AddText(const char* szText);
    // An index outside the texts chooses the first; the field shows the text.
    void Choose(int nIndex);
    int GetChosen() const { return m_nChosen; }
    const std::vector<std::string>& GetTexts() const { return m_Texts; }

    // The drop list under the field, as wide as it, on top and active; nothing without it.
    void Open();

private:
    XButton* m_pButton = nullptr;
    XControlBase* m_pField = nullptr;
    int m_nOwnerId = -1;
    int m_nMsgId = -1;
    int m_nChosen = 0;
    std::vector<std::string> m_Texts;
};
