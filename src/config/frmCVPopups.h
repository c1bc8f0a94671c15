// The pick-list editor: a small modal dialog that maintains one pick list.
// The window that wants a list edited goes through edit_pick_list(), which
// fills the dialog, shows it, offers to store a text left in its entry box
// and lets the window refill its own boxes. Inside the dialog choosing an
// entry offers to delete it and Enter in the entry box adds one; every change
// rewrites the list's [Defaults] row at once.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <vector>

class QComboBox;

namespace config {

// The list being edited (its [Defaults] Description, spelled as the caller
// spells it) and the noun of one entry, for the entry prompt.
extern QString sPopuplist;
extern QString sPopupitem;

}  // namespace config

class frmCVPopups : public QDialog {
    Q_OBJECT
public:
    explicit frmCVPopups(QWidget* parent = nullptr);

    // Enter (KeyAscii 13) adds the text of txtNew to the list and stores the
    // list; any other key does nothing. bOutside: the caller stores a text
    // left in the box, which then stays as it is.
    void Save_entry(int KeyAscii, bool bOutside);
    // Rewrites the list's row from lstUpdate; false when it failed (the
    // error shown, the previous row kept).
    bool save_the_entries();

    // The entries as they stand, first to last.
    QStringList entries() const;
    // Puts an entry in its alphabetical place.
    void add_entry(const QString& entry);

    // Run after "Use Areas of Study" has replaced the categories: refills the
    // category box of the window that opened the dialog.
    std::function<void()> reload_categories;

    QLabel* lblUpdate;
    QListWidget* lstUpdate;
    QLabel* lblSelect;
    QLabel* lblNewdetail;
    QLineEdit* txtNew;
    QPushButton* cmdAreas;
    QPushButton* cmdFinished;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void lstUpdate_Click();
    void cmdAreas_Click();
    void Form_Activate();
    void centre();
    bool store(const QStringList& entries);
    void set_entries(const QStringList& entries);
};

namespace config {

// One window's use of the pick-list editor.
struct PickListCall {
    QString list;                     // sPopuplist: "Categories", "Transport", ...
    QString noun;                     // sPopupitem: "Category", "Area", ...
    QString defaults;                 // entries offered when the list has no row, stored form ("Mother|Father|")
    std::vector<QComboBox*> combos;   // the window's boxes that offer the list
    // Refills those boxes from the stored list; also run when "Use Areas of
    // Study" has replaced the categories while the editor is open.
    std::function<void()> reload;
};

// The caller's protocol: fills a fresh editor from the stored list, shows it
// modally, offers ("Save " + text + "?") to store a text left in its entry
// box (the question left without an answer shows the editor again, the text
// still typed), refills the window's boxes and gives them back their texts.
void edit_pick_list(QWidget* caller, const PickListCall& call);

}  // namespace config
