/*
 * Prepares the print document that the lists are composed on and writes what their pages share. A
 * list calls start_report() first, which clears the document and resets fonts, margins and
 * bDocstarted, and then start_list_document(), which starts it and sets header and footer. The
 * handler installed by the constructor repeats the table head on new pages.
 */
#include "lists/frmCVPrints_report.h"

#include "shell/frmCVMain.h"
#include "store/basCV.h"

#include <QComboBox>

using namespace basCV;

namespace lists {

Report::Report()
{
    // The handler keeps a pointer to this object, which holds good because a Report cannot be
    // copied.
    vsp1.SetNewPageHandler([this](print::Document& d) { vsp1_NewPage(*this, d); });
}

void start_report(Report& r)
{
    print::Document& vsp1 = r.vsp1;
    // A fresh document, and none of the bold, colours or pens of what the
    // surface printed before.
    vsp1.Clear();
    vsp1.ResetState();
    vsp1.setOrientation(print::orPortrait);
    vsp1.setFontName(QStringLiteral("Arial"));
    vsp1.setFontSize(10);
    vsp1.setPreview(true);
    vsp1.setHdrFontName(QStringLiteral("Arial"));
    vsp1.setHdrFontSize(12);
    vsp1.setHdrFontBold(true);
    vsp1.setMarginLeft(800);
    vsp1.setMarginTop(1440);
    vsp1.setMarginRight(800);
    vsp1.setMarginBottom(1440);
    r.bDocstarted = false;
}

QString current_year()
{
    if (const frmCVMain* main = frmCVMain::instance())
        if (!main->cmbYear->currentText().isEmpty())
            return main->cmbYear->currentText();
    return sPrefyear;
}

void start_list_document(Report& r, int orientation, const QString& title)
{
    r.vsp1.setOrientation(orientation);
    r.vsp1.StartDoc();
    r.bDocstarted = true;
    r.vsp1.setHeader(sSchoolname + QStringLiteral("||") + title);
    r.vsp1.setTitle(title);
    r.vsp1.setFooter(english_date(today(), QStringLiteral("dd MMM, yyyy")) + QStringLiteral("||Year : ") +
                     current_year());
}

void vsp1_NewPage(Report& r, print::Document& d)
{
    if (r.sTablehead.isEmpty())
        return;
    // A head may still be set from an earlier list, so the state is tested as well.
    if (r.iListstate != 1 && r.iListstate != 22)
        return;
    d.setFontName(QStringLiteral("Arial"));
    d.setFontBold(true);
    d.StartTable();
    d.AddTable(r.sTableformat, r.sTablehead, {}, print::RGB(220, 220, 220));
    d.EndTable();
    d.setFontName(QStringLiteral("Arial"));
    d.setFontBold(false);
}

}  // namespace lists
