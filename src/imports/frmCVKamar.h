// The class picker over the export file: the distinct class codes of
// "tarnwick.csv" in a sorted list, several of which can be chosen. The
// caller sets sClasses (the codes to choose at first), shows the dialog
// modally, reads sClasses and deletes the dialog.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <array>

namespace imports {

// Fills a list box with the distinct class codes of "tarnwick.csv" in the
// program folder, sorted as the user reads them (classes differing only in
// letter case both listed). Without the file it shows the message and leaves
// the list empty; a file that cannot be read is reported under the module
// and procedure, with the list empty.
void fill_class_list(QListWidget* list, const QString& missingMessage, const char* procedure, const char* module);

}  // namespace imports

class frmCVKamar : public QDialog {
    Q_OBJECT
public:
    explicit frmCVKamar(QWidget* parent = nullptr);

    // The chosen codes, each followed by "|", in the list's order; empty
    // when nothing was chosen or the dialog was cancelled.
    QString sClasses;

    // Fills the list and chooses the codes sClasses holds (on first showing).
    void Form_Load();
    // Fills the list from the export file.
    void load_kamar_classes();
    // 0 "&Cancel", 1 "&Proceed": sets sClasses and hides the dialog.
    void cmdDone_Click(int index);

    QLabel* Label1;
    QListWidget* lstKamar;
    std::array<QPushButton*, 2> cmdDone{};

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    bool loaded_ = false;
};
