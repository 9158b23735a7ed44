// Names a screen reader says for controls that show no text of their own
// (grids, text fields, choice lists, address fields), in the UI language.
// A name taken from a label's text loses the label's closing colon.
#pragma once

#include <QString>

#include "texts/TextIds.h"

class QWidget;

namespace korvo {

// The text without a trailing ":" (also the Chinese "：") and the spaces
// before it.
QString AccessibleText(TextId id);

// Gives the widget the text as its accessible name; returns the widget.
template <class Widget>
Widget* NameForScreenReaders(Widget* widget, TextId id)
{
    widget->setAccessibleName(AccessibleText(id));
    return widget;
}

}  // namespace korvo
