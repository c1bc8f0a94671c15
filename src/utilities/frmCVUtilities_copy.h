// The utilities window's page 2 (picUtils(7)): the year database copied
// between the program folder ("Here") and a folder the user picks ("There"),
// each side showing whether the file is there and when it last changed.
#pragma once

#include "imports/frmCVUtilities.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

namespace utilities {

class CopyPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit CopyPage(QWidget* parent = nullptr);

    // "Copy your database": both sides' labels.
    void prepare() override;
    void Dir1_Change();
    void Drive1_Change();
    void cmdMake_backup_or_restore_Click();
    void cmdOK_Click();

    // The folder list: the folder shown, and showing another.
    QString dir_path() const { return dirPath_; }
    void set_dir_path(const QString& path);

    QString here_path() const;
    QString there_path() const;

    std::array<QLabel*, 1> lblBackup{};
    QLabel* lblEither;
    QLabel* lblEmail;
    std::array<QLabel*, 2> labloc{};
    std::array<QLabel*, 2> Label22{};
    std::array<QLabel*, 2> lblDestdir{};
    QLabel* Label23;
    QComboBox* Drive1;
    QListWidget* Dir1;
    QPushButton* cmdMake_backup_or_restore;
    QPushButton* cmdOK;

private:
    void fill_side(int side, bool refreshed);
    // The two sides' labels, here then there, and putting them back.
    std::array<QString, 4> label_texts() const;
    void put_back(const std::array<QString, 4>& texts);
    QString dirPath_;
};

}  // namespace utilities
