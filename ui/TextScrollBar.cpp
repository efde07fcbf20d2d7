/*
 * Each arrow step shifts the current position by LINE_PIXELS.
 */
#include "ui/TextScrollBar.h"

void XTextScrollBar::LineUp()
{
    SetPos(GetPos() - LINE_PIXELS, true);
}

void XTextScrollBar::LineDown()
{
    SetPos(GetPos() + LINE_PIXELS, true);
}
