/*
 * Lays a text out as a QTextDocument and paints it page by page. Both entry points share one
 * painting routine that takes a paged device: the default printer, or a PDF writer over a memory
 * buffer whose bytes go to the file only after painting succeeded. Errors come back as text, empty
 * meaning success.
 */
#include "platform/text_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <cmath>

#include "platform/files.h"

namespace {

QFont PrintFont(const std::string& family, int pointSize) {
  const QString name = QString::fromStdString(family);
  QFont f = QFontDatabase::hasFamily(name) ? QFont(name) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSize(pointSize);
  return f;
}

// The text as one item followed by a line break, page after page.
std::string Print(QPagedPaintDevice& printer, const std::string& utf8Text, const std::string& family, int pointSize) {
  QTextDocument doc;
  // Set before the layout is measured, so that the font's point size is turned into this device's
  // pixels and not the screen's.
  doc.documentLayout()->setPaintDevice(&printer);
  doc.setDefaultFont(PrintFont(family, pointSize));
  doc.setPlainText(QString::fromStdString(utf8Text) + '\n');

  QPainter p;
  if (!p.begin(&printer)) return "the printer could not be started";
  const QSizeF page = printer.pageLayout().paintRectPixels(printer.logicalDpiX()).size();
  doc.setPageSize(page);
  const int pages = std::max(1, doc.pageCount());
  for (int i = 0; i < pages; ++i) {
    if (i > 0 && !printer.newPage()) return "the printer did not take a new page";
    p.save();
    // The document is one tall strip cut into pages: with a page height of 1000, page i = 2 is the
    // strip from 2000 to 3000, moved up by 2000 to land on the paper.
    p.translate(0, -page.height() * i);
    doc.drawContents(&p, QRectF(0, page.height() * i, page.width(), page.height()));
    p.restore();
  }
  if (!p.end()) return "the printer did not take the document";
  return {};
}

}  // namespace

std::string PrintText(const std::string& utf8Text, const std::string& family, int pointSize) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return "there is no default printer";
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName("Printer");
  return Print(printer, utf8Text, family, pointSize);
}

// The PDF is made in memory and written through the atomic writer, so a
// failed print never leaves half a file.
std::string PrintTextToPdf(const std::string& utf8Text, const std::string& family, int pointSize,
                           const std::string& pdfFile) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner scope ends the writer's life before the buffer's bytes are taken.
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    if (std::string e = Print(writer, utf8Text, family, pointSize); !e.empty()) return e;
  }
  const QByteArray& pdf = buffer.data();
  return WriteFileAtomic(pdfFile, std::vector<uint8_t>(pdf.begin(), pdf.end()));
}
