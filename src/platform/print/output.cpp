// Output of complete documents: PDF files, printers, and printing capture.
#include "platform/print/pdf_observer.h"
#include "platform/print/print_private.h"

#include "platform/shell/shared_files.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace print {

namespace {

QPageLayout layout_of(const Page& page)
{
    // The paper upright, then the page's orientation.
    const bool landscape = page.orientation == orLandscape;
    const double w = landscape ? page.height : page.width;
    const double h = landscape ? page.width : page.height;
    QPageSize size;
    if (std::abs(w - kA4Width) <= 2 && std::abs(h - kA4Height) <= 2)
        size = QPageSize(QPageSize::A4);
    else
        size = QPageSize(QSizeF(w / 20.0, h / 20.0), QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// The PDF engine takes two buffers of several megabytes for every page it
// writes and gives them back at once. With a long document's pages held on
// the heap those buffers lie at its top, and the C library returns them to
// the system on every page, only to be given them again, zeroed, for the
// next, which cost a long document much of its writing time. Freed memory is kept
// for reuse instead (up to the largest mapping the library allows).
void keep_freed_buffers()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)kept;
#endif
}

QString& capture_folder()
{
    static QString folder;
    return folder;
}
QStringList& captured()
{
    static QStringList files;
    return files;
}

std::function<void(const QString&)>& written_observer()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

// The file is whole: the observer, if any, may read it.
bool written(const QString& path)
{
    if (written_observer())
        written_observer()(path);
    return true;
}

void set_error(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

}  // namespace

bool save_pdf(const Pages& pages, const QString& path, QString* error)
{
    if (pages.empty()) {
        set_error(error, QStringLiteral("The document has no pages to save."));
        return false;
    }
    // The file is made in memory, then written whole. A document saved in
    // the program folder's own folders is every member of staff's: written
    // as their shared files are. Any other is written beside its name and
    // renamed into place.
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    keep_freed_buffers();
    {
        QPdfWriter writer(&made);
        writer.setResolution(1440);
        writer.setCreator(QStringLiteral("Corvale"));
        // The file's properties name the document as the program's messages
        // do, so a reader's window, a search or a print queue shows it.
        writer.setTitle(document_title(pages));
        writer.setPageLayout(layout_of(pages.front()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            set_error(error, QStringLiteral("Cannot write %1: the PDF could not be started.").arg(QDir::toNativeSeparators(path)));
            return false;
        }
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layout_of(pages[i]));
                writer.newPage();
            }
            render_page(pages[i], painter, 1440);
        }
        painter.end();
    }
    const QByteArray bytes = detail::with_cluster_letters(made.data(), pages);
    made.close();
    if (shell::for_all_staff(path)) {
        if (!shell::write_shared_file(path, bytes, shell::shared_model(), shell::Holds::YearData)) {
            set_error(error, QStringLiteral("Cannot write %1: %2")
                                 .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        return written(path);
    }
    QSaveFile saved(path);
    if (!saved.open(QIODevice::WriteOnly)) {
        set_error(error, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), saved.errorString()));
        return false;
    }
    if (saved.write(bytes) != bytes.size() || !saved.commit()) {
        set_error(error, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), saved.errorString()));
        return false;
    }
    return written(path);
}

void set_pdf_written_observer(std::function<void(const QString& path)> observer)
{
    written_observer() = std::move(observer);
}

bool save_pdf(const Document& doc, const QString& path, QString* error)
{
    return save_pdf(doc.pages(), path, error);
}

bool blank(const Pages& pages)
{
    return std::all_of(pages.begin(), pages.end(), [](const Page& p) { return p.ops.empty(); });
}

bool print_document(const Pages& pages, QPrinter& printer, int page, QString* error)
{
    if (pages.empty()) {
        set_error(error, QStringLiteral("The document has no pages to print."));
        return false;
    }
    if (page < 0 || page > int(pages.size())) {
        set_error(error, QStringLiteral("The document has no page %1.").arg(page));
        return false;
    }
    if (!printer.isValid()) {
        set_error(error, QStringLiteral("The printer %1 is not available.").arg(printer.printerName()));
        return false;
    }
    const std::size_t first = page == 0 ? 0 : std::size_t(page - 1);
    const std::size_t last = page == 0 ? pages.size() : std::size_t(page);
    printer.setFullPage(true);
    printer.setDocName(document_title(pages));
    printer.setPageLayout(layout_of(pages[first]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        set_error(error, QStringLiteral("The printer %1 refused the document.").arg(printer.printerName()));
        return false;
    }
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) {
            printer.setPageLayout(layout_of(pages[i]));
            if (!printer.newPage()) {
                painter.end();
                set_error(error, QStringLiteral("The printer %1 stopped the document.").arg(printer.printerName()));
                return false;
            }
        }
        render_page(pages[i], painter, printer.resolution());
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        set_error(error, QStringLiteral("The printer %1 could not print the document.").arg(printer.printerName()));
        return false;
    }
    return true;
}

void set_print_capture(const QString& folder)
{
    capture_folder() = folder;
    captured().clear();
}

QString print_capture() { return capture_folder(); }

QStringList captured_files() { return captured(); }

bool printer_available()
{
    return !capture_folder().isEmpty() || !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool send_to_printer(const Pages& pages, int page, QString* error)
{
    if (!capture_folder().isEmpty()) {
        Pages chosen;
        if (page == 0)
            chosen = pages;
        else if (page >= 1 && page <= int(pages.size()))
            chosen.push_back(pages[std::size_t(page - 1)]);
        const QString path = QDir(capture_folder()).filePath(
            QStringLiteral("print-%1.pdf").arg(captured().size() + 1, 4, 10, QLatin1Char('0')));
        if (!save_pdf(chosen, path, error))
            return false;
        captured() << path;
        return true;
    }
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (all.isEmpty()) {
            set_error(error, QStringLiteral("No printer is installed on this computer."));
            return false;
        }
        info = all.front();
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return print_document(pages, printer, page, error);
}

}  // namespace print
