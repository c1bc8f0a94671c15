// Placing a control as the window designs give it: a name, and a place and
// size in twips.
#pragma once

#include "platform/ui/ui.h"

#include <QString>

namespace config {

// Names w and puts it at (left, top) with that width and height, all in
// twips; returns w, so that a control can be made and placed in one line.
template <class W>
W* placed(W* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(ui::px(left), ui::px(top), ui::px(width), ui::px(height));
    return w;
}

}  // namespace config
