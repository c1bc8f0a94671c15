// Watching the PDF files the print surface writes.
#pragma once

#include <QString>
#include <functional>

namespace print {

// Called with the path of every PDF file save_pdf has written whole (printing
// capture included), on the thread that wrote it; none by default. The test
// programs read every page the program prints through it.
void set_pdf_written_observer(std::function<void(const QString& path)> observer);

}  // namespace print
