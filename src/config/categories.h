// The employer categories: the "Categories" pick list offered by the
// category box of the configuration window's employers page and of the
// employers window, and the "..." button beside each box, which opens the
// pick-list editor on that list.
#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QWidget;

namespace config {

// Refills the box with the stored categories, in stored order, and nothing
// else (no blank entry, no "all categories" entry). With no list the box
// is left empty. False when the list could not be read (reported).
bool load_categories(QComboBox* box);

// The "..." button: the pick-list editor on "Categories", its entry prompt
// naming one entry by `noun` ("Category" on the configuration window,
// "Area" on the employers window). Afterwards `reload` refills the window's
// box and the box gets back the text it showed, even a category no longer
// in the list.
void edit_categories(QWidget* window, QComboBox* box, const QString& noun, const std::function<void()>& reload);

}  // namespace config
