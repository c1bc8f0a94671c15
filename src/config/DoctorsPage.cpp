#include "config/DoctorsPage.h"

#include "config/RegisterFields.h"
#include "config/frmCVPath.h"
#include "platform/errors/errors.h"
#include "platform/jet/jet.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <vector>

using namespace basCV;

namespace config {

namespace {

// Empty rows offered below the doctors for typing new ones.
constexpr int kNewRows = 50;

}  // namespace

void setup_vsfdoctors(ui::FlexGrid* g)
{
    g->Clear();
    g->setCols(4);
    g->setFixedRows(1);
    const char* heads[] = {"ID", "Name", "Address", "Phone"};
    const int widths[] = {0, 2500, 4500, 1500};
    // Typing stops at the widths of the [Doctors] columns, so that what is
    // typed is what is stored.
    const int limits[] = {0, 50, 100, 30};
    for (int c = 0; c < 4; ++c) {
        g->setTextMatrix(0, c, QString::fromLatin1(heads[c]));
        g->setColWidth(c, widths[c]);
        g->setColMaxLength(c, limits[c]);
    }
}

DoctorsPage::DoctorsPage(QWidget* parent) : RegisterPage(parent)
{
    Label21 = page_heading(this, "picPopups4", QStringLiteral("Doctors"));
    vsfDoctors = page_grid(this, "vsfDoctors", 8900);
    vsfDoctors->setEditable(true);
    cmdImport = page_button(this, QStringLiteral("Import doctors from Student Manager"), "cmdImport", 240, 3200);

    connect(vsfDoctors, &ui::FlexGrid::Click, this, [this] { vsfDoctors_Click(); });
    connect(vsfDoctors, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfDoctors_AfterEdit(r, c); });
    connect(vsfDoctors, &ui::FlexGrid::MouseDown, this,
            [this](int b, int s, float x, float y) { vsfDoctors_MouseDown(b, s, x, y); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
}

void DoctorsPage::setup_vsfdoctors() { config::setup_vsfdoctors(vsfDoctors); }

void DoctorsPage::show_cm_import(bool shown) { cmdImport->setVisible(shown); }

void DoctorsPage::leave() { vsfDoctors->FinishEditing(); }

// ================================================================ filling and storing

void DoctorsPage::load_doctors()
{
    // The doctors are read before the grid changes: a year file out of
    // reach leaves the grid as it was.
    std::vector<std::array<QString, 4>> doctors;
    const bool read = errors::guard("frmCVConfig", "load_doctors", [&] {
        DbJob job(QStringLiteral("Load doctors"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Doctors] order by [Name]"));
        for (; !rs->eof(); rs->moveNext())
            doctors.push_back({rs->field(0).text(), rs->field(1).text(), rs->field(2).text(), rs->field(3).text()});
        rs->close();
    });
    if (!read)
        return;
    vsfDoctors->FinishEditing(true);
    setup_vsfdoctors();
    vsfDoctors->setRows(1);
    for (const auto& doctor : doctors) {
        const int r = vsfDoctors->AddItem();
        for (int c = 0; c < 4; ++c)
            vsfDoctors->setStoredText(r, c, doctor[size_t(c)]);
    }
    vsfDoctors->setRows(vsfDoctors->Rows() + kNewRows);
}

// A click opens the clicked cell for typing at once.
void DoctorsPage::vsfDoctors_Click() { vsfDoctors->EditCell(); }

void DoctorsPage::vsfDoctors_AfterEdit(int Row, int Col)
{
    if (Row < vsfDoctors->FixedRows() || Row >= vsfDoctors->Rows())
        return;
    const std::int64_t key = basCV::key(vsfDoctors->TextMatrix(Row, 0));
    if (vsfDoctors->TextMatrix(Row, 1).isEmpty()) {
        if (key <= 0) {
            // A new doctor is stored once the row has a name. What is typed
            // before it stays in the row to be completed, and the user is
            // told why it is not stored yet.
            if (!vsfDoctors->TextMatrix(Row, 2).isEmpty() || !vsfDoctors->TextMatrix(Row, 3).isEmpty())
                ui::MsgBox(QStringLiteral("This doctor does not yet have a name"));
            return;
        }
        // A stored doctor's name emptied: the register keeps the name, which
        // the row shows again, and the user is told. (A doctor stored without
        // a name has the rest of the row stored as edited, below.)
        if (Col == 1 && !vsfDoctors->CellKept(Row, 1)) {
            errors::guard("frmCVConfig", "vsfDoctors_AfterEdit", [&] {
                DbJob job(QStringLiteral("Save doctor"));
                auto rs = job->openRecordset(QStringLiteral("Select [Name] from [Doctors] where [ID] = ?"), {key});
                const QString stored = rs->eof() ? QString() : rs->field(0).text();
                rs->close();
                vsfDoctors->setStoredText(Row, 1, stored);
                if (!stored.isEmpty())
                    ui::MsgBox(QStringLiteral("A doctor's name cannot be left empty.") + QLatin1Char('\r') +
                               QStringLiteral("The doctor keeps the name ") + stored + QStringLiteral("."));
            });
            return;
        }
    }
    errors::guard("frmCVConfig", "vsfDoctors_AfterEdit", [&] {
        DbJob job(QStringLiteral("Save doctor"));
        auto rs = open_row(job.db(), QStringLiteral("Doctors"), key <= 0, key);
        // A cell left as it was shown is not written: the stored value stands.
        std::vector<int> written;
        for (int c = 1; c <= 3; ++c)
            if (key <= 0 || !vsfDoctors->CellKept(Row, c)) {
                rs->set(c, vsfDoctors->TextMatrix(Row, c));
                written.push_back(c);
            }
        rs->update();
        // Only a stored row gets its key, so that later edits of the grid
        // row change this doctor.
        if (key <= 0)
            vsfDoctors->setTextMatrix(Row, 0, QString::number(rs->lastModified()));
        rs->close();
        // The cells written now show what the file holds.
        for (int c : written)
            vsfDoctors->setStoredText(Row, c, vsfDoctors->TextMatrix(Row, c));
    });
}

void DoctorsPage::vsfDoctors_MouseDown(int Button, int, float, float)
{
    if (Button != 2)
        return;
    const int r = vsfDoctors->MouseRow();
    if (r <= 0 || r >= vsfDoctors->Rows() || vsfDoctors->TextMatrix(r, 1).isEmpty())
        return;
    const QString id = vsfDoctors->TextMatrix(r, 0);
    const std::int64_t key = basCV::key(id);
    errors::guard("frmCVConfig", "vsfDoctors_MouseDown", [&] {
        DbJob job(QStringLiteral("Kill doctor"));
        db::Database& d = job.db();
        const int students =
            key > 0 ? count_rows(d, QStringLiteral("Select [ID] from [Students] where [Doctor ID] = ?"), {key}) : 0;
        int answer;
        if (students == 0)
            answer = ui::MsgBox(QStringLiteral("Delete this doctor?"), ui::vbYesNo);
        else
            answer = ui::MsgBox(QStringLiteral("Delete this doctor?") + QLatin1Char('\r') + QString::number(students) +
                                    QStringLiteral(" students have this doctor.") + QLatin1Char('\r') +
                                    QStringLiteral("These connections will be lost if you proceed."),
                                ui::vbYesNo + ui::vbCritical);
        if (answer != ui::vbYes)
            return;
        if (key > 0) {
            // The doctor and the students' links to it go together.
            db::Transaction tx(d);
            d.execute(QStringLiteral("Delete from [Doctors] where [ID] = ?"), {key});
            d.execute(QStringLiteral("Update [Students] set [Doctor ID] = 0 where [Doctor ID] = ?"), {key});
            tx.commit();
        }
        vsfDoctors->RemoveItem(r);
    });
}

// ================================================================ import from Classroom Manager

void DoctorsPage::cmdImport_Click()
{
    // Without a Classroom Manager folder the file is looked for at the root
    // of the current folder's drive.
    const QString folder = sCMPath.isEmpty() ? drive_of(QDir::currentPath()) : QDir::cleanPath(sCMPath);
    const QString path = shell::find_file(folder, QStringLiteral("cm.mdb"));
    if (!QFileInfo(path).isFile()) {
        ui::MsgBox(QStringLiteral("Unable to find the Classroom Manager database at ") + QDir::toNativeSeparators(path));
        return;
    }
    // A failed import has been reported and added nothing: the grid is not
    // read again, which would only fail a second time.
    const bool imported = errors::guard("frmCVConfig", "cmdImport_Click", [&] {
        auto cm = jet::open(path);
        const jet::Table& doctors = cm->table(QStringLiteral("Doctors"));
        DbJob job(QStringLiteral("Import doctors"));
        db::Database& d = job.db();
        db::Transaction tx(d);
        for (int r = 0; r < doctors.rowCount(); ++r) {
            const QString name = doctors.value(r, 1).text();
            const QString phone = doctors.value(r, 3).text();
            const QString address = doctors.value(r, 4).text();
            auto same = d.openRecordset(
                QStringLiteral("Select [ID] from [Doctors] where [Name] = ? and [Address] = ? and [Phone] = ?"),
                {name, address, phone});
            const bool known = !same->eof();
            same->close();
            if (known)
                continue;
            auto add = open_row(d, QStringLiteral("Doctors"), true, 0);
            add->set(1, name);
            add->set(2, address);
            add->set(3, phone);
            add->update();
            add->close();
        }
        tx.commit();
    });
    if (imported)
        load_doctors();
}

}  // namespace config
