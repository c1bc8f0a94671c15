// Watching the PDF files the print surface writes, and the documents it
// completes.
#pragma once

#include "platform/print/print.h"

#include <QString>
#include <functional>

namespace print {

// Called with the path of every PDF file save_pdf has written whole (printing
// capture included), on the thread that wrote it; none by default. The test
// programs read every page the program prints through it.
void set_pdf_written_observer(std::function<void(const QString& path)> observer);

// Called with the pages of every document as it is completed (EndDoc on a
// started document), on the thread that completed it, before the preview
// shows it or the printer is sent it; none by default. A test prints every
// document the program composes through it, previewed or printed.
void set_document_ended_observer(std::function<void(const Pages& pages)> observer);

}  // namespace print
