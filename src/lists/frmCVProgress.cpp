#include "lists/frmCVProgress.h"

#include "lists/frmCVProgress_figures.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QCloseEvent>
#include <QFont>

namespace {

const char* const kProgressModule = "frmCVProgress";

// The label beside each box, by row: the labels' indexes run 0, 1, 2, 5, 6,
// 3, 4, 7, 8 down the window.
constexpr int kLabelOfRow[9] = {0, 1, 2, 5, 6, 3, 4, 7, 8};

}  // namespace

frmCVProgress::frmCVProgress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCVProgress"));
    setWindowTitle(QStringLiteral("Instant Progress Report"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(ui::px(4860), ui::px(5385));
    const QStringList captions = lists::progress_captions();
    for (int row = 0; row < 9; ++row) {
        const int top = 480 + 390 * row;
        const int label = kLabelOfRow[row];
        Label1[size_t(label)] = ui::placed(new QLabel(captions[row], this), QStringLiteral("Label1_%1").arg(label),
                                           360, top, 3015, 375);
        Text1[size_t(row)] = ui::placed(new QLineEdit(this), QStringLiteral("Text1_%1").arg(row), 3480, top, 1095, 285);
    }
    Command1 = ui::placed(new QPushButton(QStringLiteral("Print"), this), QStringLiteral("Command1"), 1560, 4560, 1695, 615);
    cmdExit = ui::placed(new QPushButton(QStringLiteral("Exit"), this), QStringLiteral("cmdExit"), 3360, 4560, 1215, 615);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    ui::on_activate(this, [this] { Form_Activate(); });
}

void frmCVProgress::Form_Load()
{
    for (QLineEdit* t : Text1)
        t->clear();
    counted_ = false;
}

void frmCVProgress::Form_Activate()
{
    // The figures are counted first: one that cannot be counted leaves the
    // boxes showing what they showed, and the database's use given back.
    QStringList texts;
    const bool counted = errors::guard(kProgressModule, "Form_Activate", [&] {
        lists::ProgressFigures f;
        {
            basCV::DbJob job(QStringLiteral("Progress Report"));
            f = lists::progress_figures(job.db());
        }
        texts = lists::progress_texts(f);
    });
    if (!counted) {
        // The failure was told; a window that has shown no figures yet is
        // not left open empty: it closes, and the next opening counts again.
        if (!counted_)
            close();
        return;
    }
    Form_Load();
    for (int i = 0; i < 9 && i < texts.size(); ++i)
        Text1[size_t(i)]->setText(texts[i]);
    counted_ = true;
}

QStringList frmCVProgress::figures() const
{
    QStringList out;
    for (const QLineEdit* t : Text1)
        out << t->text();
    return out;
}

void frmCVProgress::Command1_Click()
{
    errors::guard(kProgressModule, "Command1_Click", [this] {
        // The printer's own font and margins: the surface's defaults stand
        // for them.
        print::Document doc;
        doc.setPreview(false);
        doc.StartDoc();
        doc.setTitle(QStringLiteral("Corvale Progress Report"));
        for (const QString& line : lists::progress_print_lines(figures(), basCV::sSchoolname, basCV::today()))
            doc.Paragraph(line.isEmpty() ? QStringLiteral("\r") : line);
        // No printer, or one that refused the page: said plainly, as the
        // other printouts say it.
        if (!doc.EndDoc())
            ui::MsgBox(QStringLiteral("The progress report could not be printed.") + QLatin1Char('\r') +
                           doc.PrintError(),
                       ui::vbExclamation);
    });
}

void frmCVProgress::cmdExit_Click() { close(); }

void frmCVProgress::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager or by "Exit" alike: the figures go with it.
    Form_Load();
    event->accept();
}
