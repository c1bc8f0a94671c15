/*
 * Lets the user pick one merge field from five tabbed lists and leaves its number in lFieldid. Two
 * tables give the tab titles and the label and number of each field; the constructor builds a page
 * and a list per tab, and load_udlists_selections fills the lists, storing the number with each
 * item. A pick stores the number and hides the dialog, while closing without a pick leaves 0, so a
 * caller reads lFieldid once the dialog is gone. One tab index runs through the titles, entries,
 * list places, pages and lists, so all five must keep the same order.
 */
#include "documents/frmCVSelfield.h"

#include "platform/ui/activation.h"
#include "platform/ui/listclick.h"
#include "platform/ui/ui.h"

#include <QFont>
#include <QResizeEvent>

namespace documents {

// The position of a title is the tab index used throughout the dialog: 0 is Personal and 4 is Date
// etc. The array is built at the first call and lives until the program ends, so the returned
// reference stays valid.
const std::array<QString, 5>& selfield_tabs()
{
    static const std::array<QString, 5> tabs = {QStringLiteral("Personal"), QStringLiteral("Placements"),
                                                QStringLiteral("Courses"), QStringLiteral("Medical"),
                                                QStringLiteral("Date etc")};
    return tabs;
}

// The placement's day has no field of its own among the older numbers: 153,
// the first free number after the comments, is answered by the resolver
// with the placement's [Day].
const std::array<std::vector<FieldEntry>, 5>& selfield_entries()
{
    // The outer position is the tab index of selfield_tabs, and the entries stand in the order the
    // list shows them, not by number: 153 follows 142. The number identifies a field, since labels
    // repeat: "Learning Plan" is 147 under Placements and 412 under Date etc. No entry may have
    // the number 0, which means that nothing was chosen, and each must fit the 16 bits of
    // lFieldid.
    static const std::array<std::vector<FieldEntry>, 5> entries = {{
            {{
             {QStringLiteral("Family name"), 1},
             {QStringLiteral("First names"), 2},
             {QStringLiteral("Preferred name"), 3},
             {QStringLiteral("Year"), 4},
             {QStringLiteral("NSID"), 5},
             {QStringLiteral("Address 1"), 6},
             {QStringLiteral("Address 2"), 7},
             {QStringLiteral("Address 3"), 8},
             {QStringLiteral("Address 4"), 9},
             {QStringLiteral("Address 5"), 10},
             {QStringLiteral("Post code"), 11},
             {QStringLiteral("Home phone"), 12},
             {QStringLiteral("Cell phone"), 13},
             {QStringLiteral("Email"), 14},
             {QStringLiteral("Gender"), 15},
             {QStringLiteral("Ethnicity"), 16},
             {QStringLiteral("Notes"), 17},
             {QStringLiteral("Number of placements"), 18},
             {QStringLiteral("Number of courses"), 19},
             {QStringLiteral("Date of Birth"), 20},
             {QStringLiteral("Today's date"), 21},
             {QStringLiteral("TEC Training Number"), 22},
             {QStringLiteral("Diver's license"), 23},
             {QStringLiteral("Vehical pass"), 24},
             {QStringLiteral("Photograph (Left)"), 81},
             {QStringLiteral("Photograph (Centre)"), 82},
             {QStringLiteral("Photograph (Right)"), 83},
             {QStringLiteral("List of all standards"), 99},
             {QStringLiteral("List of achieved standards"), 98},
             {QStringLiteral("List of achieved others"), 97},
            }},
            {{
             {QStringLiteral("Placement title"), 102},
             {QStringLiteral("Area of study"), 103},
             {QStringLiteral("Vocational pathway"), 150},
             {QStringLiteral("Employer"), 104},
             {QStringLiteral("Start date"), 105},
             {QStringLiteral("End date"), 106},
             {QStringLiteral("Duration"), 107},
             {QStringLiteral("Hours"), 108},
             {QStringLiteral("Times"), 142},
             {QStringLiteral("Day"), 153},
             {QStringLiteral("Clothing"), 143},
             {QStringLiteral("Notes"), 144},
             {QStringLiteral("Form sent to TEC"), 109},
             {QStringLiteral("Withdrawn?"), 110},
             {QStringLiteral("Date withdrawn"), 111},
             {QStringLiteral("List of student costs"), 112},
             {QStringLiteral("Total student cost"), 113},
             {QStringLiteral("Total Placement cost"), 127},
             {QStringLiteral("Contact"), 114},
             {QStringLiteral("Postal address 1"), 115},
             {QStringLiteral("Postal address 2"), 116},
             {QStringLiteral("Postal address 3"), 117},
             {QStringLiteral("Postal address 4"), 118},
             {QStringLiteral("Physical address 1"), 128},
             {QStringLiteral("Physical address 2"), 129},
             {QStringLiteral("Physical address 3"), 130},
             {QStringLiteral("Physical address 4"), 131},
             {QStringLiteral("Phone"), 119},
             {QStringLiteral("Cell phone"), 120},
             {QStringLiteral("Email"), 121},
             {QStringLiteral("No of standards taken"), 122},
             {QStringLiteral("No of standards passed"), 123},
             {QStringLiteral("Credits attempted"), 124},
             {QStringLiteral("Credits passed"), 125},
             {QStringLiteral("Success rate"), 126},
             {QStringLiteral("Standards list - no results"), 132},
             {QStringLiteral("Standards list with results"), 133},
             {QStringLiteral("Standards list with summary"), 146},
             {QStringLiteral("Goals and tasks - no results"), 134},
             {QStringLiteral("Goals and tasks with results"), 135},
             {QStringLiteral("Assessment Arrangements"), 136},
             {QStringLiteral("Transport to"), 137},
             {QStringLiteral("Transport back"), 138},
             {QStringLiteral("Transport details"), 139},
             {QStringLiteral("Placement outcome code"), 145},
             {QStringLiteral("Placement outcome note"), 140},
             {QStringLiteral("Placement notes"), 141},
             {QStringLiteral("Learning Plan"), 147},
             {QStringLiteral("Other Assessment Notes"), 148},
             {QStringLiteral("Report Comment"), 151},
             {QStringLiteral("Employer Comment"), 152},
            }},
            {{
             {QStringLiteral("Course title"), 202},
             {QStringLiteral("Start date"), 203},
             {QStringLiteral("End date"), 204},
             {QStringLiteral("Duration"), 205},
             {QStringLiteral("Times note"), 206},
             {QStringLiteral("Course cost"), 207},
             {QStringLiteral("Provider"), 208},
             {QStringLiteral("Contact"), 209},
             {QStringLiteral("Phone"), 210},
             {QStringLiteral("Cell phone"), 211},
             {QStringLiteral("Email"), 212},
             {QStringLiteral("List of student costs"), 213},
             {QStringLiteral("Total student cost"), 214},
             {QStringLiteral("Total course cost"), 222},
             {QStringLiteral("Number of units standards"), 215},
             {QStringLiteral("Units standards passed"), 216},
             {QStringLiteral("Credits attempted"), 217},
             {QStringLiteral("Credits passed"), 218},
             {QStringLiteral("Success rate"), 219},
             {QStringLiteral("Number of other outcomes"), 220},
             {QStringLiteral("Other outcomes passed"), 221},
            }},
            {{
             {QStringLiteral("Emergency contact 1"), 301},
             {QStringLiteral("Relationship 1"), 302},
             {QStringLiteral("Phone 1"), 303},
             {QStringLiteral("Cell phone 1"), 304},
             {QStringLiteral("Emergency contact 2"), 313},
             {QStringLiteral("Relationship 2"), 314},
             {QStringLiteral("Phone 2"), 315},
             {QStringLiteral("Cell phone 2"), 316},
             {QStringLiteral("Doctor"), 305},
             {QStringLiteral("Doctor address"), 306},
             {QStringLiteral("Doctor phone"), 307},
             {QStringLiteral("Medical conditions"), 308},
             {QStringLiteral("Medications"), 309},
             {QStringLiteral("Tetanus injection?"), 310},
             {QStringLiteral("Date injected?"), 311},
             {QStringLiteral("Other medical details"), 312},
            }},
            {{
             {QStringLiteral("New page"), 414},
             {QStringLiteral("School name"), 401},
             {QStringLiteral("Current date e.g. 21/04/2008"), 402},
             {QStringLiteral("Current date e.g. Mon 21 Mar 2008"), 403},
             {QStringLiteral("Current date e.g. 21 March 2008"), 417},
             {QStringLiteral("Corvale Programme Number"), 404},
             {QStringLiteral("Investment Advisor"), 405},
             {QStringLiteral("Office use"), 406},
             {QStringLiteral("Personal Heading"), 407},
             {QStringLiteral("NSI Frame"), 408},
             {QStringLiteral("Declaration heading"), 409},
             {QStringLiteral("Placement heading"), 410},
             {QStringLiteral("Ethnicity Squares"), 411},
             {QStringLiteral("Learning Plan"), 412},
             {QStringLiteral("Additional Info"), 413},
             {QStringLiteral("Tickbox (left hand side)"), 415},
             {QStringLiteral("Tickbox (right hand side)"), 416},
            }},
    }};
    return entries;
}

}  // namespace documents

// Label1 holds this text from the start; vsi1_Switch merely shows or hides it.
const QString frmCVSelfield::kNote = QStringLiteral(
    "Note that placement and course data can only be returned when a specific placement or course is showing on "
    "the student data screen and you are printing via the student screen.");

namespace {

// The design's list boxes on their pages: left, top, width and height (twips).
struct ListPlace {
    // Becomes the list's object name, converted as Latin-1.
    const char* name;
    int left, top, width, height;
};
// In tab order, as the constructor takes row i for page i. The heights are starting values,
// because picSel_resize works the height out again from the page; left, top and width stay as
// given here.
constexpr ListPlace kLists[5] = {
    {"lstPersonal", 60, 60, 4785, 2910},   {"lstPlacements", 60, 60, 4785, 2925}, {"lstCourses", 60, 60, 4785, 2940},
    {"lstMedical", 60, 60, 4785, 2940},    {"lstOther", 15, 30, 4830, 2940},
};

}  // namespace

// Builds the widgets first, then connects the tab change, then calls Form_Load. That order matters
// because the handlers use lists, vsi1, Label1 and cmdClose without checking that they exist.
frmCVSelfield::frmCVSelfield(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVSelfield"));
    setWindowTitle(QStringLiteral("Select of data field"));
    setModal(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    // The design's outer size less the frame and title bar.
    resize(ui::px(5265), ui::px(4500));

    // The dialog is still hidden when it is resized above, so Qt holds the resize event back until
    // it is shown. By then vsi1 and cmdClose, which Form_Resize reads, have been made.
    vsi1 = ui::placed(new QTabWidget(this), QStringLiteral("vsi1"), 165, 135, 4980, 3540);
    QFont pageFont(QStringLiteral("MS Sans Serif"));
    pageFont.setPointSizeF(8.25);
    for (int i = 0; i < 5; ++i) {
        // Made without a parent: addTab below hands the page to the tab widget, which then owns it
        // and the list on it.
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("picSel_%1").arg(i));
        // Set on the page so that its list takes this font instead of the dialog's Tahoma.
        page->setFont(pageFont);
        page->resize(ui::px(4890), ui::px(3165));
        picSel[size_t(i)] = page;
        const ListPlace& p = kLists[i];
        lists[size_t(i)] = ui::placed(new QListWidget(page), QString::fromLatin1(p.name), p.left, p.top, p.width,
                                      p.height);
        vsi1->addTab(page, documents::selfield_tabs()[size_t(i)]);
        // Both handlers capture i by value, as the loop variable is gone when they run.
        ui::on_resize(page, [this, i] { picSel_resize(i); });
        ui::on_list_click(lists[size_t(i)], [this, i] { lst_Click(i); });
    }
    // Second names for the same five widgets, not further lists; they have to follow the order of
    // kLists.
    lstPersonal = lists[0];
    lstPlacements = lists[1];
    lstCourses = lists[2];
    lstMedical = lists[3];
    lstOther = lists[4];

    cmdClose = ui::placed(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("cmdClose"), 4155, 3750, 975, 420);
    // Push buttons in a QDialog are auto-default, so without this Enter could press Close and set
    // the chosen number to 0.
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    Label1 = ui::placed(new QLabel(kNote, this), QStringLiteral("Label1"), 180, 3795, 3780, 885);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Connected after the pages are added, because adding the first one makes it current and emits
    // this signal, at a time when Label1 does not exist yet.
    connect(vsi1, &QTabWidget::currentChanged, this, [this](int tab) {
        const int old = currentTab_;
        currentTab_ = tab;
        vsi1_Switch(old, tab);
    });
    Form_Load();
}

// The explicit vsi1_Switch is needed because setCurrentIndex emits nothing when tab 0 is already
// current; without it the note would show on the Personal tab at the first opening.
void frmCVSelfield::Form_Load()
{
    load_udlists_selections();
    vsi1->setCurrentIndex(0);
    vsi1_Switch(currentTab_, 0);
}

// Can be run again: each list is emptied before it is filled, so no entry appears twice.
void frmCVSelfield::load_udlists_selections()
{
    const auto& entries = documents::selfield_entries();
    for (int t = 0; t < 5; ++t) {
        QListWidget* list = lists[size_t(t)];
        // Keeps the list's own signals from reporting a choice while its rows and current row
        // change.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const documents::FieldEntry& e : entries[size_t(t)]) {
            // Giving the list as parent appends the item and makes the list its owner, so clear()
            // deletes it.
            auto* item = new QListWidgetItem(e.label, list);
            item->setData(Qt::UserRole, e.field);
        }
        list->setCurrentRow(-1);
    }
    vsi1->setCurrentIndex(0);
}

// Takes the number from the item's user data, not from its label: the second row of Personal,
// "First names", gives 2.
void frmCVSelfield::lst_Click(int tab)
{
    QListWidget* list = lists[size_t(tab)];
    const int row = list->currentRow();
    // After filling, the current row is -1, and a row can be current without being selected;
    // neither counts as a choice, and the dialog stays open.
    if (row < 0 || !list->item(row) || !list->item(row)->isSelected())
        return;
    lFieldid = std::int16_t(list->item(row)->data(Qt::UserRole).toInt());
    // Hiding ends a running exec() without accepting, so its result is the same after a pick as
    // after Close; lFieldid tells them apart.
    hide();
}

void frmCVSelfield::cmdClose_Click()
{
    lFieldid = 0;
    hide();
}

// The close box and Escape count as Close.
void frmCVSelfield::reject()
{
    // Cleared before QDialog::reject, so that whatever answers its rejected or finished signal
    // already finds 0.
    lFieldid = 0;
    QDialog::reject();
}

// For a visible dialog QDialog::closeEvent calls reject(), which clears the number again. For one
// already hidden it does not, so the number is cleared here too: closing the dialog after a pick
// loses the pick.
void frmCVSelfield::closeEvent(QCloseEvent* event)
{
    lFieldid = 0;
    QDialog::closeEvent(event);
}

void frmCVSelfield::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

// The tab strip takes the room the window gives it; Close and the note keep
// their places.
void frmCVSelfield::Form_Resize()
{
    // The left offset serves as the margin on both sides and at the bottom, and two and a half
    // button heights are kept for Close and the note. In design units, rounding aside, a window of
    // 5265 by 4500 gives a width of 5265 - 330 = 4935 and a height of 4500 - 135 - 1050 - 165 =
    // 3150.
    const int left = vsi1->x();
    const int top = vsi1->y();
    const int w = width() - 2 * left;
    const int h = int(height() - top - 2.5 * cmdClose->height() - left);
    // A window smaller than the reserved room would give negative sizes; they become 0.
    vsi1->resize(std::max(0, w), std::max(0, h));
}

// The list keeps its width and leaves the same gap below as above. With a page 3165 high, a list
// at 60 becomes 3045 high and lstOther, at 30, becomes 3105.
void frmCVSelfield::picSel_resize(int Index)
{
    QWidget* page = picSel[size_t(Index)];
    QListWidget* list = lists[size_t(Index)];
    list->resize(list->width(), std::max(0, page->height() - 2 * list->y()));
}

// The note concerns only placement and course fields.
void frmCVSelfield::vsi1_Switch(int, int NewTab)
{
    // 1 and 2 are the positions of Placements and Courses in selfield_tabs, so moving a tab means
    // changing them here. The old tab is not needed.
    Label1->setVisible(NewTab == 1 || NewTab == 2);
}
