// The class picker of the students window's class import while the school
// system is linked by its export file: every class named in "tarnwick.csv"
// in a sorted list, several of which can be chosen. The caller shows it
// modally, reads sClasses and discards it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

class frmKelpKamar : public QDialog {
    Q_OBJECT
public:
    explicit frmKelpKamar(QWidget* parent = nullptr);

    // In: classes to show chosen; out: the chosen classes in the list's
    // order, each followed by "|" (empty after Cancel or with none chosen).
    // The close box leaves it as it was.
    QString sClasses;

    void Form_Load();
    void load_export_classes();
    // 0 "Proceed", 1 "Cancel": then the picker hides.
    void cmdDone_Click(int Index);

    QLabel* Label1;
    QListWidget* lstKamar;
    std::array<QPushButton*, 2> cmdDone{};

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loaded_ = false;
};
