#include "documents/designed_document.h"

#include "documents/basCV_merge.h"
#include "documents/basPrints.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/richtext/richtext.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace documents {

namespace {

void tell(const Notice& notice, const QString& text)
{
    if (notice)
        notice(text);
    else
        ui::MsgBox(text);
}

// The picture of a file, or a null image when it cannot be read.
QImage picture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

db::Database& year()
{
    if (!basCV::dbYear || !basCV::dbYear->isOpen())
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

// Whether a part is the block field of that number: the part begins with
// the field's own text, as the merge leaves it.
bool is_field(const QString& part, int number)
{
    return part.startsWith(QStringLiteral("cv.spec(%1)").arg(number));
}

// A rich-text part whose text is only blanks draws nothing. Paragraph marks
// are not blanks: they move the text down.
bool blank_part(const QString& rtf)
{
    const QString text = richtext::rtf_to_plain(rtf);
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

struct Layout {
    print::Document& doc;
    const MergeIds& ids;
    double top = kTopMargin;
    double left = kSideMargin;
    double width = 0;
    double printable = 0;   // height between the margins
    double y = kTopMargin;
    double room = 0;        // left on the page below y

    void after_flow()
    {
        basCV::lPrinty = doc.CurrentY();
        y = basCV::lPrinty;
        room = printable + top - y;
    }

    void new_page()
    {
        doc.NewPage();
        y = top;
        room = printable;
    }

    void rich_text(const QString& part)
    {
        if (blank_part(part))
            return;
        basCV::RichTextBox box(part);
        int r = basCV::RTFToHDC(box, doc.Canvas(), left, y, width, room, 0);
        while (r > 0) {
            doc.NewPage();
            y = top;
            room = doc.PageHeight() - top - kBottomMargin;
            r = basCV::RTFToHDC(box, doc.Canvas(), left, y, width, room, 0);
        }
        y = basCV::lPrinty;
        room = printable + top - y;
    }

    void photograph(int number)
    {
        auto rs = year().openRecordset(QStringLiteral("Select [Photograph] from [Students] where [ID] = ?"),
                                       {ids.student});
        if (rs->eof())
            return;
        doc.setCurrentY(y);
        const QString file = rs->field(0).text();
        if (file.trimmed().isEmpty())
            return;
        // A photograph that cannot be read is left out, as an empty one is.
        const QImage image = picture(file);
        if (image.isNull())
            return;
        const QSizeF size = print::Document::NaturalSize(image);
        const double pictureTop = doc.CurrentY();
        double pictureLeft = doc.CurrentX();
        if (number == 82)
            pictureLeft = doc.MarginLeft() + (doc.PageWidth() - doc.MarginLeft() - doc.MarginRight() - size.width()) / 2;
        else if (number == 83)
            pictureLeft = doc.PageWidth() - doc.MarginRight() - size.width() - 20;
        doc.DrawPicture(image, pictureLeft, pictureTop, pictureLeft + size.width(), pictureTop + size.height());
    }

    // Draws one block field; false when the part is no block field.
    bool block(const QString& part)
    {
        using namespace basPrints;
        qint32 student = ids.student;
        qint32 placement = ids.placement;
        const auto flow = [&](auto&& draw, bool boldOff) {
            doc.setCurrentY(y);
            draw();
            after_flow();
            if (boldOff)
                doc.setFontBold(false);
        };
        const auto heading = [&](int id) {
            doc.setCurrentY(y);
            print_headings(doc, id);
            doc.setCurrentY(doc.CurrentY() - 200);
            after_flow();
            doc.setFontBold(false);
        };
        const auto fixed = [&](double at, auto&& draw) {
            doc.setCurrentY(at);
            draw(qint32(at));
        };

        if (is_field(part, 97)) flow([&] { print_achieved_others(student, doc, false); }, false);
        else if (is_field(part, 98)) flow([&] { print_achieved_standards(student, doc, false); }, false);
        else if (is_field(part, 99)) flow([&] { print_all_standards(student, doc, false); }, false);
        else if (is_field(part, 132)) flow([&] { print_list_of_standards(student, doc, false, placement, 132); }, true);
        else if (is_field(part, 133)) flow([&] { print_list_of_standards(student, doc, false, placement, 133); }, true);
        else if (is_field(part, 146)) flow([&] { print_list_of_standards(student, doc, false, placement, 146); }, true);
        else if (is_field(part, 147)) flow([&] { print_learning_planA(student, doc, false, placement); }, true);
        else if (is_field(part, 148)) flow([&] { print_other_notes(student, doc, false, placement); }, true);
        else if (is_field(part, 149)) flow([&] { print_visits(student, doc, false, placement); }, true);
        else if (is_field(part, 134)) flow([&] { print_goals_and_tasks(student, doc, placement, 134); }, true);
        else if (is_field(part, 135)) flow([&] { print_goals_and_tasks(student, doc, placement, 135); }, true);
        else if (is_field(part, 136)) flow([&] { print_arrangements(student, doc, placement); }, true);
        else if (is_field(part, 151)) flow([&] { print_comment(doc, placement, 151); }, true);
        else if (is_field(part, 152)) flow([&] { print_comment(doc, placement, 152); }, true);
        else if (is_field(part, 406)) fixed(y, [&](qint32 at) { print_Office_Use(doc, at); });
        else if (is_field(part, 407)) heading(407);
        else if (is_field(part, 408)) fixed(y, [&](qint32 at) { print_NSID(student, doc, at); });
        else if (is_field(part, 409)) heading(409);
        else if (is_field(part, 410)) heading(410);
        else if (is_field(part, 411)) fixed(y, [&](qint32 at) { print_ethnicities(student, doc, at); });
        else if (is_field(part, 412)) fixed(y, [&](qint32 at) { print_learning_plan(student, doc, at, placement); });
        else if (is_field(part, 413)) print_extras(student, doc, qint32(doc.CurrentY()), placement);
        else if (is_field(part, 414)) new_page();
        else if (is_field(part, 415)) fixed(y, [&](qint32 at) { print_tickbox(doc, 1, at); });
        else if (is_field(part, 416)) fixed(y - 200, [&](qint32 at) { print_tickbox(doc, 2, at); });
        else if (is_field(part, 81)) photograph(81);
        else if (is_field(part, 82)) photograph(82);
        else if (is_field(part, 83)) photograph(83);
        else return false;
        return true;
    }
};

}  // namespace

bool names_logo(const QString& file) { return !file.isEmpty() && file != kNoLogo; }

double logo_left(const print::Document& doc, double width, int align)
{
    const double printable = doc.PageWidth() - doc.MarginLeft() - doc.MarginRight();
    if (align == alignLeft || width >= printable)
        return doc.MarginLeft();
    if (align == alignCentre)
        return doc.MarginLeft() + (printable - width) / 2;
    return doc.PageWidth() - width - 800;
}

void print_top_logo(print::Document& doc, const QString& file, int align, double& ytop, const Notice& notice)
{
    const QString path = shell::program_file(file);
    if (!QFileInfo(path).isFile()) {
        tell(notice, QStringLiteral("Top logo not found"));
        return;
    }
    const double top = doc.CurrentY() + 100;
    double bottom = top;
    const QImage image = picture(path);
    if (!image.isNull()) {
        const QSizeF size = print::Document::NaturalSize(image);
        const double left = logo_left(doc, size.width(), align);
        bottom = top + size.height();
        doc.DrawPicture(image, left, top, left + size.width(), bottom);
    }
    doc.setCurrentY(bottom);
    ytop = bottom + 100;
    doc.Text(QStringLiteral("\r"));
}

void print_bottom_logo(print::Document& doc, const QString& file, int align, double& ytop, const Notice& notice)
{
    const QString path = shell::program_file(file);
    if (!QFileInfo(path).isFile()) {
        tell(notice, QStringLiteral("Bottom logo not found"));
        return;
    }
    const QImage image = picture(path);
    if (!image.isNull()) {
        const QSizeF size = print::Document::NaturalSize(image);
        const double bottom = doc.PageHeight() - doc.MarginBottom();
        const double left = logo_left(doc, size.width(), align);
        doc.DrawPicture(image, left, bottom - size.height(), left + size.width(), bottom);
    }
    doc.setCurrentY(ytop);
}

std::optional<DesignedTemplate> load_template(db::Database& year, const QString& title)
{
    auto rs = year.openRecordset(QStringLiteral("Select * from [Documents] where [Title] = ?"), {title});
    if (rs->eof())
        return std::nullopt;
    DesignedTemplate t;
    t.title = rs->field(1).text();
    t.details = rs->field(2).text();
    t.topLogo = rs->field(3).text();
    t.bottomLogo = rs->field(4).text();
    t.topLogoAlign = int(qint16(rs->field(5).toLong()));
    t.bottomLogoAlign = int(qint16(rs->field(6).toLong()));
    return t;
}

bool compose_designed(print::Document& doc, const DesignedTemplate& t, const MergeIds& ids, bool append,
                      const Notice& notice)
{
    return errors::guard("designed_document", "compose_designed", [&] {
        const bool continuing = append && doc.isStarted();
        if (!continuing)
            doc.Clear();
        doc.ResetState();
        doc.setPreview(true);
        doc.setMarginTop(kTopMargin);
        doc.setMarginBottom(kBottomMargin);
        doc.setMarginLeft(kSideMargin);
        doc.setMarginRight(kSideMargin);
        if (continuing) {
            doc.NewPage();
        } else {
            doc.StartDoc();
            doc.setHeader(QString());
            doc.setFooter(QString());
        }

        Layout l{doc, ids};
        l.printable = doc.PageHeight() - kTopMargin - kBottomMargin;
        l.width = doc.PageWidth() - 2 * kSideMargin;
        l.room = l.printable;
        l.y = kTopMargin;
        basCV::sMergeparts.assign(1, QString());
        basCV::iMergeparts = 0;
        doc.setCurrentY(kTopMargin);

        if (names_logo(t.topLogo)) {
            print_top_logo(doc, t.topLogo, t.topLogoAlign, l.y, notice);
            if (t.topLogoAlign == alignRight)
                l.y = kTopMargin;
            // What the logo took is no longer room for the text.
            l.room = l.printable + kTopMargin - l.y;
        }
        if (names_logo(t.bottomLogo))
            print_bottom_logo(doc, t.bottomLogo, t.bottomLogoAlign, l.y, notice);

        basCV::RTFMailMerge(t.details, richtext::rtf_to_plain(t.details), ids.student, ids.placement, ids.course);
        const std::vector<QString> parts(basCV::sMergeparts.begin(), basCV::sMergeparts.end());
        const int count = basCV::iMergeparts;
        for (int i = 1; i <= count && i < int(parts.size()); ++i) {
            const QString& part = parts[size_t(i)];
            if (part == QStringLiteral("Page break"))
                l.new_page();
            else if (!l.block(part))
                l.rich_text(part);
        }
    });
}

}  // namespace documents
