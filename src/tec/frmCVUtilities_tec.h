// The utilities window's TEC spreadsheet panels: page 11 prepares the rows
// of TEC's 'Report' sheet (with the school's territorial authority), page 12
// those of TEC's Results sheet. Each has its button, progress list, hint and
// a picture of the sheet's corner with the four steps of pasting.
#pragma once

#include "imports/frmCVUtilities.h"

#include <QComboBox>
#include <QLabel>
#include "platform/ui/linelist.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <map>

namespace tec {

// Registers both panels with the utilities window.
void register_panels();

// The picture of TEC's sheet: its top left-hand corner with the column
// heads given and the four numbered steps over it.
class SheetPicture : public QWidget {
public:
    SheetPicture(const QStringList& heads, const QStringList& formats, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList heads_;
    QStringList formats_;
};

class TecReportPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit TecReportPage(QWidget* parent = nullptr);
    // cmdTEC_Click's filling of the TLA box.
    void prepare() override;

    void cmbTLA_Click();
    void cmdGatherthem_Click();
    void Command5_Click();

    std::map<int, QLabel*> Label20;
    std::map<int, QLabel*> Label21;
    QLabel* Label24;
    QComboBox* cmbTLA;
    QPushButton* cmdGatherthem;
    ui::LineList* List1;
    QPushButton* Command5;
    SheetPicture* Picture5;
    QPlainTextEdit* txtSpreadsheet;

private:
    bool bLoadingTLA = false;
};

class TecResultsPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit TecResultsPage(QWidget* parent = nullptr);

    void Command9_Click();
    void Command8_Click();

    std::map<int, QLabel*> Label20;
    std::map<int, QLabel*> Label21;
    QPushButton* Command9;
    ui::LineList* List2;
    QPushButton* Command8;
    SheetPicture* Picture4;
    QPlainTextEdit* txtSpreadsheet2;
};

}  // namespace tec
