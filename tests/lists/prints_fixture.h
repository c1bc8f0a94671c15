// Shared ground of the print-lists window's tests: a 2016 year database from
// the template, the school "Quillmere O'Neil/High", a fixed today, students
// and settings added by SQL, and the window opened as the program opens it.
#pragma once

#include "lists/frmCVPrints.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

namespace lists_testing {

class PrintsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        testing_support::keys_of_their_own(prepared_year(2016));
        basCV::sSchoolname = QStringLiteral("Quillmere O'Neil/High");
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::set_today(QDate(2016, 6, 5));
        errors::set_observer([this](const errors::Report& r) { reports_ << r.description; });
    }
    void TearDown() override
    {
        db_.reset();
        basCV::set_today(QDate());
        ProgramFolderTest::TearDown();
    }

    db::Database& year()
    {
        if (!db_)
            db_ = basCV::wsMain->openDatabase(basCV::sDbpath);
        return *db_;
    }
    void sql(const QString& statement, const std::vector<db::Value>& params = {})
    {
        year().execute(statement, params);
    }
    std::int64_t add_student(const db::Value& family, const db::Value& first, const db::Value& level)
    {
        sql(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year]) values (?, ?, ?)"),
            {family, first, level});
        return year().lastInsertKey();
    }
    void set_default(const QString& key, const QString& value)
    {
        sql(QStringLiteral("Delete from [Defaults] where [Description] = ?"), {key});
        sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values (?, ?)"), {key, value});
    }
    // The window as the main window makes it.
    std::unique_ptr<frmCVPrints> open_window()
    {
        db_.reset();
        auto w = std::make_unique<frmCVPrints>();
        w->Form_Load();
        return w;
    }

    // The message boxes shown, in order (not the file dialogs).
    static QStringList said()
    {
        QStringList out;
        for (const ui::Shown& s : ui::script::shown())
            if (s.kind == ui::Shown::Kind::Message)
                out << s.prompt;
        return out;
    }
    // The error reports (their dialogs answered) are kept in reports_.
    void expect_error_report() { ui::script::answer(ui::vbOK); }

    std::unique_ptr<db::Database> db_;
    QStringList reports_;
};

}  // namespace lists_testing
