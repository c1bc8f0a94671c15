/*
 * Lays out a fixed list of instructions as labels, one under the other, and prints them in the
 * same order. The constructor creates the labels from kSteps and records them in order_; prepare
 * then writes the year's file name into their texts, and lines reads the texts back for printing.
 * The labels are thus the one copy of the wording, and the paper shows what the panel shows.
 */
#include "utilities/frmCVUtilities_mailout.h"

#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/ui/ui.h"
#include "utilities/panels.h"
#include "utilities/year_files.h"

namespace utilities {

namespace {

// One row of the table below. The index is a key into Label33 or Label34 and has nothing to do
// with the position on the panel.
struct Step {
    bool first;    // Label33, else Label34
    int index;
    int indent;    // twips
    int height;    // twips
    const char* text;
};

// The order of the rows is the order on the panel and on paper. A null text stands for the support
// address, which the constructor fills in and sets in bold.
const Step kSteps[] = {
    {true, 0, 0, 300, "This process may be used to email a copy of your database to Tarnwick Software Ltd."},
    {true, 1, 0, 300, "Naturally, all information contained therein is treated with the the strictest confidence."},
    {false, 2, 0, 300, "The database will be called e.g.  cvxxxx.mdb  and will be in the \\cv directory."},
    {false, 5, 0, 300, "To find where your \\cv is located, right-click on your desktop shortcut and select 'Properties'."},
    {false, 3, 0, 300, "Use Windows Explorer to navigate to the \\cv directory and find the database (e.g. cvxxxx.mdb) there."},
    {false, 1, 0, 300, "If you can see cvxxxx but not cvxxxx.mdb then you need to make extensions visible. "},
    {false, 8, 600, 780,
     "To make extensions visible, while you are veiwing the \\cv directory, click on 'Tools' at the top of the screen "
     "and select 'Folder options'.  From this menu select 'View' and make sure that the option to 'Hide known file "
     "extensions' is UNTICKED."},
    {false, 0, 0, 300, "Now you should be able to find cvxxxx.mdb"},
    {false, 7, 0, 300, "You need to make a copy of it and rename the copy to, e.g. cvxxxx.txt"},
    {false, 6, 600, 780,
     "To do this, right-click on the file and select 'Copy', then right-click in the white space near the file and "
     "select 'Paste.  this will result in a 'Copy of cvxxxx.mdb'. Right-click on the copy and select 'Rename'.  Edit "
     "the name to e.g. 'cvxxxx.txt'."},
    {false, 9, 0, 540,
     "Hopefully you can also zip it up.  You may have to skip this step if you do not have 'Winzip'. Right-click on "
     "the copy and select 'Winzip' to zip the file."},
    {false, 10, 0, 540,
     "One you have the file ready for emailing (either cvxxxx.txt or cvxxxx.zip) right-click on it and select 'Send "
     "to' followed by 'Mail recipient'.  When you arrive in your email, send it to"},
    {false, 11, 600, 300, nullptr},
    {false, 4, 0, 300,
     "Remember to include in the email a reminder to me as to what I am expected to do with your database."},
};

}  // namespace

MailOutPage::MailOutPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    setObjectName(QStringLiteral("MailOutPage"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    int top = 180;
    // Each label starts 90 twips below the end of the one before: the first is at 180 and 300
    // high, so the second is at 570. An indent moves the left edge and narrows the label by the
    // same amount, so the right edges stay in line.
    for (const Step& s : kSteps) {
        const QString name = QStringLiteral("%1_%2").arg(s.first ? QStringLiteral("Label33") : QStringLiteral("Label34")).arg(s.index);
        const QString text = s.text ? QString::fromUtf8(s.text) : kSupportAddress;
        QLabel* l = panel_label(this, name, text, 285 + s.indent, top, 9600 - s.indent, s.height);
        QFont lf = f;
        lf.setBold(!s.text);
        l->setFont(lf);
        (s.first ? Label33 : Label34)[s.index] = l;
        // The maps sort by index, so they cannot give the reading order; this list keeps it.
        order_.push_back(l);
        top += s.height + 90;
    }
    // After the last row, top already lies 90 twips below the text, so the button follows the
    // table if rows are added or made taller.
    cmdPrint = ui::placed(new QPushButton(QStringLiteral("Print these instructions"), this), QStringLiteral("cmdPrint"),
                          285, top + 60, 2400, 420);
    connect(cmdPrint, &QPushButton::clicked, this,
            [this] { errors::guard("frmCVUtilities", "cmdPrint_Click", [this] { cmdPrint_Click(); }); });
}

void MailOutPage::prepare()
{
    const QString name = QStringLiteral("cv") + current_year();
    // These are the Label34 entries whose text holds "cvxxxx". A new step that names the file
    // needs its index here, or the placeholder stays on the panel and on paper.
    for (int i : {0, 1, 2, 3, 6, 7, 10}) {
        QLabel* l = Label34[i];
        QString text = l->text();
        text.replace(QStringLiteral("cvxxxx"), name);
        l->setText(text);
    }
}

QStringList MailOutPage::lines() const
{
    QStringList out;
    for (const QLabel* l : order_)
        out << l->text();
    return out;
}

// Each instruction becomes one paragraph, without the panel's indents or bold. EndDoc tells
// whether the printing worked, so a failure is shown only after the whole document has been built.
void MailOutPage::cmdPrint_Click()
{
    print::Document doc;
    doc.setPreview(false);
    doc.setOrientation(print::orPortrait);
    doc.StartDoc();
    for (const QString& line : lines())
        doc.Paragraph(line);
    if (!doc.EndDoc())
        ui::MsgBox(QStringLiteral("The instructions could not be printed.") + QLatin1Char('\r') + doc.PrintError(),
                   ui::vbExclamation);
}

}  // namespace utilities
