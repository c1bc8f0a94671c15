// The standard details dialog "Achievement Standard details": the number,
// version, level, credits and title of an achievement standard that the
// standards list does not describe. The caller fills the five boxes, shows
// the dialog modally and reads the boxes when it returns; an empty number
// means the user cancelled.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

class frmCVas : public QDialog {
    Q_OBJECT
public:
    explicit frmCVas(QWidget* parent = nullptr);

    void Form_Activate();
    // 0 "Proceed", 1 "Cancel": both hide the dialog; Cancel first empties
    // the number.
    void cmdAS_Click(int Index);

    // The boxes: 0 number, 1 version, 2 level, 3 credits, 4 title (several
    // lines).
    QString box(int Index) const;
    void set_box(int Index, const QString& text);

    std::array<QLabel*, 7> Label52{};
    std::array<QWidget*, 5> txtAS{};
    std::array<QPushButton*, 2> cmdAS{};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
