// "Document selection": the document chooser of the students window's
// "Print a document". The templates of [Documents] on the left, the eight
// standard documents on the right, and a box asking for the document to be
// e-mailed. A click on an entry (or an arrow key moving a list's choice) is
// the choice: the title and the list it came from are kept and the dialog
// hides, the tick kept for the next use. The templates are read afresh at
// every showing, so that one designed meanwhile is offered. Each time it
// becomes the active window both selections are cleared, which chooses
// nothing. Cancel or the close box discards it, the tick with it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class frmCVSeldoc : public QDialog {
    Q_OBJECT
public:
    explicit frmCVSeldoc(QWidget* parent = nullptr);

    // The chosen entry's title; "" when nothing was chosen.
    QString sDoctitle;
    // 0: chosen among the templates; 1: among the standard documents.
    std::int16_t iIndex = 0;
    // Set by Cancel and the close box: the dialog is to be discarded.
    bool discarded = false;

    // The eight standard documents, in the order listed.
    static const QStringList& standard_documents();

    // Fills the lists; false when the designed documents could not be read
    // (reported).
    bool Form_Load();
    // The lists filled for the showing that follows: false when they could
    // not be.
    bool load_lists();
    void Form_Activate();
    void lstDocs_Click(int Index);
    void cmdCancel_Click();

    std::array<QLabel*, 2> Label1{};
    std::array<QListWidget*, 2> lstDocs{};
    QCheckBox* chkEmail;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    bool loaded_ = false;   // read for the next showing
    bool centred_ = false;
};

namespace documents {

// What the chooser answered.
struct DocumentChoice {
    QString title;          // "" when nothing is to be printed
    bool email = false;
    int index = 0;          // 0 a template, 1 a standard document
};

// Shows the program's one document chooser modally (made when there is
// none), reads its answer and discards it after a Cancel.
DocumentChoice choose_document(QWidget* parent);
// The chooser kept between uses, or null.
frmCVSeldoc* kept_document_chooser();
// Discards the kept chooser (the end of the program, tests).
void discard_document_chooser();

}  // namespace documents
