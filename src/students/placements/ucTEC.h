// The TEC-report outcome panel of a placement: what the student went on to
// (an employment and an education outcome) and whether the student receives
// Teen Parent Funding. It keeps its three values in public members; the host
// sets them and calls setup to show them, and reads them back when it saves.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <array>
#include <cstdint>

class ucTEC : public QWidget {
    Q_OBJECT
public:
    explicit ucTEC(QWidget* parent = nullptr);

    QString OCEmployment;   // the employment outcome ([Placements] column 45)
    QString OCEducation;    // the education outcome (column 46)
    QString TPF;            // "1" funded, "0" not, as written; a stored Yes in another form ("Y") shows ticked and passes through (column 47)

    // Fills both lists afresh and shows the three values; an empty education
    // outcome becomes "School - Corvale". Marks nothing changed.
    void setup();

    // The user's edits as the handlers take them.
    void cmbTEC_Click(int Index);
    void cmbTEC_Change(int Index);
    void chkTPF_Click();
    void chkTPF_LostFocus();

    QLabel* lblHeading;
    std::array<QLabel*, 2> lblOutcome{};
    std::array<QComboBox*, 2> cmbTEC{};   // 0 employment, 1 education
    QCheckBox* chkTPF;

Q_SIGNALS:
    // The user picked or typed an outcome, or ticked or unticked the
    // funding box: the placement has a change to save. Never raised by
    // setup.
    void changed();

private:
    // The shown outcome of that list into its member.
    void take(int Index);

    std::int16_t bLoading = 0;
};
