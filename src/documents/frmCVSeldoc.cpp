#include "documents/frmCVSeldoc.h"

#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/ui/activation.h"
#include "platform/ui/listclick.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

frmCVSeldoc::frmCVSeldoc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVSeldoc"));
    setWindowTitle(QStringLiteral("Document selection"));
    setModal(true);
    // The design's outer size less the frame and title bar.
    setFixedSize(ui::px(7005), ui::px(3345));

    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    Label1[0] = ui::placed(new QLabel(QStringLiteral("Select a User-defined document"), this),
                           QStringLiteral("Label1_0"), 150, 135, 2640, 270);
    lstDocs[0] = ui::placed(new QListWidget(this), QStringLiteral("lstDocs_0"), 135, 480, 2730, 2595);
    Label1[1] = ui::placed(new QLabel(QStringLiteral("Select a standard document"), this),
                           QStringLiteral("Label1_1"), 3270, 150, 2640, 270);
    lstDocs[1] = ui::placed(new QListWidget(this), QStringLiteral("lstDocs_1"), 3240, 495, 3615, 2595);
    Label1[0]->setFont(tahoma);
    Label1[1]->setFont(tahoma);
    chkEmail = ui::placed(new QCheckBox(QStringLiteral("Email selected document to student"), this),
                          QStringLiteral("chkEmail"), 135, 3255, 3255, 300);
    cmdCancel = ui::placed(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"), 5805, 3180,
                           1080, 420);
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    for (int i = 0; i < 2; ++i)
        ui::on_list_click(lstDocs[size_t(i)], [this, i] { lstDocs_Click(i); });
    ui::on_activate(this, [this] { Form_Activate(); });
}

const QStringList& frmCVSeldoc::standard_documents()
{
    static const QStringList names = {
        QStringLiteral("Personal summary"),
        QStringLiteral("Costs summary"),
        QStringLiteral("Achievements summary (with headings)"),
        QStringLiteral("Achievements summary (no headings)"),
        QStringLiteral("Corvale Student Enrolment Form (TEC)"),
        QStringLiteral("Corvale Student Amendment Form (TEC)"),
        QStringLiteral("Corvale Student Withdrawal Form (TEC)"),
        QStringLiteral("Corvale Standards Results Form (TEC)"),
    };
    return names;
}

void frmCVSeldoc::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Read at every showing: templates designed since the last one are
    // listed (load_lists may have read them just before).
    if (!loaded_)
        Form_Load();
    loaded_ = false;
    QDialog::showEvent(event);
    // Shown again after a choice: the lists' old choice is not a new one.
    Form_Activate();
}

bool frmCVSeldoc::load_lists()
{
    loaded_ = Form_Load();
    return loaded_;
}

bool frmCVSeldoc::Form_Load()
{
    const bool read = errors::guard("frmCVSeldoc", "Form_Load", [&] {
        const QSignalBlocker quiet(lstDocs[0]);
        lstDocs[0]->clear();
        basCV::DbJob job(QStringLiteral("Seldocs"));
        auto rs = job.db().openRecordset(QStringLiteral("Select *  from [Documents] order by [Title]"));
        for (; !rs->eof(); rs->moveNext())
            lstDocs[0]->addItem(rs->field(1).text());
    });
    const QSignalBlocker quiet(lstDocs[1]);
    lstDocs[1]->clear();
    lstDocs[1]->addItems(standard_documents());
    return read;
}

// Clearing the selections chooses nothing.
void frmCVSeldoc::Form_Activate()
{
    for (QListWidget* list : lstDocs) {
        const QSignalBlocker quiet(list);
        list->clearSelection();
        list->setCurrentRow(-1);
    }
}

void frmCVSeldoc::lstDocs_Click(int Index)
{
    QListWidget* list = lstDocs[size_t(Index)];
    const int row = list->currentRow();
    if (row < 0 || !list->item(row) || !list->item(row)->isSelected())
        return;
    sDoctitle = list->item(row)->text();
    iIndex = std::int16_t(Index);
    hide();
}

void frmCVSeldoc::cmdCancel_Click()
{
    sDoctitle.clear();
    iIndex = 0;
    chkEmail->setChecked(false);
    discarded = true;
    hide();
}

// The close box and Escape are Cancel.
void frmCVSeldoc::reject()
{
    cmdCancel_Click();
    QDialog::reject();
}

namespace documents {

namespace {
QPointer<frmCVSeldoc> kept;
}

frmCVSeldoc* kept_document_chooser() { return kept.data(); }

void discard_document_chooser()
{
    delete kept.data();
    kept.clear();
}

DocumentChoice choose_document(QWidget* parent)
{
    if (!kept)
        kept = new frmCVSeldoc(parent ? parent->window() : nullptr);
    frmCVSeldoc* dialog = kept.data();
    // The designed documents are read before the chooser shows: when the
    // year database cannot be read, that has been told and nothing is
    // offered.
    if (!dialog->load_lists()) {
        discard_document_chooser();
        return {};
    }
    // Under a test script a chooser nobody answers is reported and
    // cancelled rather than left waiting for a click that never comes.
    QTimer unanswered;
    if (ui::script::active()) {
        unanswered.setSingleShot(true);
        QObject::connect(&unanswered, &QTimer::timeout, dialog, [dialog] {
            if (!dialog->isVisible())
                return;
            auto handler = ui::script::set_unanswered_handler(nullptr);
            ui::script::set_unanswered_handler(handler);
            if (handler)
                handler(QStringLiteral("A document chooser came that no test answered"));
            dialog->cmdCancel->click();
        });
        unanswered.start(3000);
    }
    dialog->exec();
    DocumentChoice choice;
    if (!kept)   // gone with its parent while it was shown
        return choice;
    choice.title = dialog->sDoctitle;
    choice.email = dialog->chkEmail->isChecked();
    choice.index = dialog->iIndex;
    if (dialog->discarded)
        discard_document_chooser();
    return choice;
}

}  // namespace documents
