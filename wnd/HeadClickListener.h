// Who hears a hero selector or a page button being clicked: the hero panel picks the hero, the
// chapter window the chapter.
#pragma once
#include <cstdint>

class XControlBase;

class IHeadClickListener {
public:
    virtual ~IHeadClickListener() = default;
    virtual void OnHeadClick(XControlBase* pButton, intptr_t a, intptr_t b) = 0;
};
