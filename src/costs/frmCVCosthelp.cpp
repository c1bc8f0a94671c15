/*
 * Lays out a fixed, modal page of explanatory text from a table of positioned lines and closes
 * when its one button is pressed. The constructor does all the work: each table line becomes a
 * label, filed with the headings or with the paragraphs, and the dialog is then centred on its
 * screen. Nothing is read, stored or handed back beyond the dialog's result.
 */
#include "costs/frmCVCosthelp.h"

#include "platform/ui/ui.h"

#include <QScreen>

frmCVCosthelp::frmCVCosthelp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVCosthelp"));
    setWindowTitle(QStringLiteral("Costs explanation"));
    setModal(true);
    setFixedSize(ui::px(9060), ui::px(7230));
    QFont plain(QStringLiteral("MS Sans Serif"));
    plain.setPointSizeF(9.75);
    // MS Sans Serif has no bold face here; Tahoma's stands in for the headings.
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);

    // The index is the label's slot: in Label2 for a heading (0 to 2), in Label1 for a paragraph
    // (0 to 8). Two lines of one kind must not share an index, or the later label replaces the
    // earlier in the array.
    struct Line {
        bool heading;
        int index;
        int left, top, height;
        const char* text;
    };
    // Lines stand in reading order, not index order. Positions are worked out by hand: the last
    // paragraph starts at 5640 and is 900 high, so it ends at 6540, just above the button at 6600.
    // Making one taller means moving those below it.
    const Line lines[] = {
        {false, 0, 240, 180, 660,
         "There are two types of costs which contribute to the TEC Returns : Overhead costs and Student related costs."},
        {true, 0, 240, 960, 300, "Overhead costs"},
        {false, 1, 240, 1260, 900,
         "Overhead costs may be added via the 'Expenditure Overheads' screen via the first of the two 'Costs' tabs.  "
         "The totals in each area will also be displayed on the 'Expenditure Management' screen."},
        {true, 1, 240, 2220, 300, "Student related costs"},
        {false, 4, 240, 2520, 900,
         "Student Related Costs can either be added as totals via the 'Expenditure Management' screen, or they can be "
         "accumulated from all of the individual student placements and courses via a large button at the bottom of "
         "the same screen."},
        {true, 2, 240, 3480, 300, "What about costs entered earlier (before the new Overheads area appeared)?"},
        {false, 3, 240, 3780, 900,
         "If you had already entered costs prior to the introduction of the Overheads screen then all of these entries "
         "will have been transferred to the overheads area - to which, presumably, most of them apply.  You should "
         "remove any student-related costs from this screen."},
        {false, 5, 240, 4740, 300, "On the Expenditure Management screen you can"},
        {false, 8, 720, 5040, 600,
         "Either : record the totals of Student related costs (and NOT click the large button)"},
        {false, 7, 720, 5640, 900,
         "OR : Click the large button which will clear the existing student-related costs from the screen and "
         "re-accumulate them from all placement and course costs entered via individulal student screens"},
    };
    for (const Line& l : lines) {
        const QString name = QStringLiteral("%1_%2").arg(l.heading ? QStringLiteral("Label2") : QStringLiteral("Label1")).arg(l.index);
        // The width runs to a common right edge at 8580: 8340 for a line starting at 240, 7860 for
        // an indented one at 720.
        auto* label = ui::placed(new QLabel(QString::fromUtf8(l.text), this), name, l.left, l.top, 8580 - l.left, l.height);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFont(l.heading ? bold : plain);
        (l.heading ? Label2[size_t(l.index)] : Label1[size_t(l.index)]) = label;
    }
    cmdExit = ui::placed(new QPushButton(QStringLiteral("Exit"), this), QStringLiteral("cmdExit"), 7380, 6600, 1335, 405);
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void frmCVCosthelp::cmdExit_Click() { accept(); }
