/*
 * Paints the high-contrast panel: the whole bitmap is filled with ink, then everything inside a
 * Border-pixel frame is overwritten white.
 */
#include "terminals/text_access.h"

#include "common/rect.h"
#include "platform/bitmap.h"

namespace kelvane {

void PaintContrastPanel(Bitmap& Picture, int Border)
{
    const int width = Picture.Width();
    const int height = Picture.Height();
    Picture.Fill(kContrastInk);
    Picture.FillRect(Rect{Border, Border, width - Border, height - Border}, kContrastPanel);
}

} // namespace kelvane
