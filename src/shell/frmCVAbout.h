// The about box and the information panels on the maker's two other
// products, shown modally from the main window's menus.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

class frmCVAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmCVAbout(QWidget* parent = nullptr);

    void Command1_Click();
    void Label7_Click();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* Command1;
};

// What the two product panels share: a picture, three paragraphs, the
// product's page and manual as links, and Close.
class ProductPanel : public QDialog {
    Q_OBJECT
public:
    void Command1_Click();
    void Label2_Click();
    void Label3_Click();

    QLabel* Picture1;
    std::array<QLabel*, 3> Label1{};
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Command1;

protected:
    struct Texts {
        QString caption;
        QString paragraph;       // Label1(0)
        QString manualLead;      // Label1(2)
        QString manualLink;      // Label3
        QString pageAddress;     // what Label2 shows and opens
        QString manualAddress;   // what Label3 opens
        QString product;         // drawn on the picture
    };
    ProductPanel(const Texts& texts, int widthTwips, int heightTwips, bool pictureOnLeft, QWidget* parent);

private:
    QString manualAddress_;
};

class frmCVKelp : public ProductPanel {
    Q_OBJECT
public:
    explicit frmCVKelp(QWidget* parent = nullptr);
};

class frmCVMb : public ProductPanel {
    Q_OBJECT
public:
    explicit frmCVMb(QWidget* parent = nullptr);
};

namespace about {
// The maker's name, copyright notice and contact details of the about box.
extern const QString kMaker;
extern const QString kCopyright;
extern const QString kContact;
}  // namespace about
