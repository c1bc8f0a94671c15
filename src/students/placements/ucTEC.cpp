#include "students/placements/ucTEC.h"

#include "platform/db/db.h"
#include "platform/ui/focus.h"
#include "students/frmCVStudents_parts.h"
#include "students/placements/placement_record.h"

#include <QLineEdit>

using students_window::element;


ucTEC::ucTEC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucTEC"));
    resize(ui::px(6195), ui::px(1350));
    lblHeading = ui::placed(new QLabel(QStringLiteral("Information Required for the TEC Report"), this),
                          QStringLiteral("Label1"), 30, 0, 4545, 255);
    const char* const captions[] = {"Outcome - Employment", "Outcome - Education"};
    for (int i = 0; i < 2; ++i) {
        lblOutcome[size_t(i)] = ui::placed(new QLabel(QString::fromLatin1(captions[i]), this), element("Label2", i), 30,
                                         360 + 330 * i, 2505, 285);
        auto* c = ui::placed(new QComboBox(this), element("cmbTEC", i), 1950, 330 + 330 * i, 3825, 315);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(12);
        cmbTEC[size_t(i)] = c;
        connect(c, &QComboBox::activated, this, [this, i](int) { cmbTEC_Click(i); });
        connect(c, &QComboBox::editTextChanged, this, [this, i](const QString&) { cmbTEC_Change(i); });
        // An outcome typed is the user's edit as much as one picked: it is
        // marked, so that leaving the placement asks about it.
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!bLoading)
                Q_EMIT changed();
        });
    }
    chkTPF = ui::placed(new QCheckBox(QStringLiteral("Teen Parent Funding"), this), QStringLiteral("chkTPF"), 0, 975,
                      2145, 375);
    chkTPF->setLayoutDirection(Qt::RightToLeft);
    ui::on_lost_focus(chkTPF, [this] { chkTPF_LostFocus(); });
    connect(chkTPF, &QCheckBox::clicked, this, [this] { chkTPF_Click(); });
    setTabOrder(cmbTEC[0], cmbTEC[1]);
    setTabOrder(cmbTEC[1], chkTPF);
}

void ucTEC::setup()
{
    students_window::FlagSet loading(bLoading);
    const QStringList* lists[] = {&students::employment_outcomes(), &students::education_outcomes()};
    for (int i = 0; i < 2; ++i) {
        cmbTEC[size_t(i)]->clear();
        cmbTEC[size_t(i)]->addItems(*lists[i]);
    }
    cmbTEC[0]->setCurrentIndex(-1);
    ui::show_whole(cmbTEC[0], OCEmployment);
    if (OCEducation.isEmpty())
        OCEducation = QStringLiteral("School - Corvale");
    cmbTEC[1]->setCurrentIndex(-1);
    ui::show_whole(cmbTEC[1], OCEducation);
    // Ticked for a stored Yes as every reader takes one ("1", "Y", "Yes").
    chkTPF->setChecked(db::Value(TPF).yes());
}

void ucTEC::cmbTEC_Click(int Index)
{
    if (bLoading)
        return;
    take(Index);
    Q_EMIT changed();
}

void ucTEC::cmbTEC_Change(int Index)
{
    if (!bLoading)
        take(Index);
}

void ucTEC::take(int Index)
{
    if (Index == 0)
        OCEmployment = cmbTEC[0]->currentText();
    else
        OCEducation = cmbTEC[1]->currentText();
}

void ucTEC::chkTPF_Click()
{
    // The user's tick is taken at once and marked: a placement left with
    // the box still holding the focus keeps it too.
    if (bLoading)
        return;
    chkTPF_LostFocus();
    Q_EMIT changed();
}

void ucTEC::chkTPF_LostFocus()
{
    // A tick left as it was shown keeps the stored text (a "Y", an "N", an
    // empty text): only a tick the user changed is taken.
    if (bLoading || chkTPF->isChecked() == db::Value(TPF).yes())
        return;
    TPF = chkTPF->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
