// The folder picker: a small modal dialog with a drive list and a folder
// list. The caller may change the prompt (Label2) and the caption of the
// second button (Command1[1]), shows it with show_modal() and reads the
// answer from Tag: a folder, or the fixed text "Not using CM" when the second
// button was pressed or the dialog was closed, whatever that button is
// called. The caller then deletes the dialog; the next use starts afresh.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

class frmCVPath : public QDialog {
    Q_OBJECT
public:
    explicit frmCVPath(QWidget* parent = nullptr);

    // What Tag holds until a folder is chosen with OK.
    static const QString kNotUsingCM;

    // Shows the dialog modally; returns when it has hidden itself. Under a
    // test script no dialog appears: the next scripted folder answer is the
    // folder chosen with OK, and an empty answer is the second button.
    void show_modal();

    // The folder the list has open, and the one OK would return now.
    QString open_folder() const { return openFolder_; }
    QString current_entry() const;
    // Opens a folder in the folder list (a double click on it does the same).
    void open(const QString& folder);

    QString Tag;

    QLabel* Label2;
    QFrame* Line1;
    QComboBox* Drive1;
    QListWidget* Dirpath;
    QLabel* Label1;
    std::array<QPushButton*, 2> Command1;

    void Command1_Click(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    void Drive1_Change();
    void Dirpath_Change();
    void Dirpath_Click();
    void fill_folders();

    QString openFolder_;
    QString drive_;
};

namespace config {

// A folder as the rest of the program keeps it: without its one trailing
// separator ("D:\" becomes "D:"), except where nothing would be left: the
// root "/" stays "/", never the empty text.
QString without_trailing_separator(const QString& folder);
// The root ("drive") that a path lies on: "/" here, "C:/" on Windows.
QString drive_of(const QString& path);

}  // namespace config
