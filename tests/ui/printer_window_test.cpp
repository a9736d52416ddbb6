// The printer window as the machine and the user drive it: characters
// arriving through the host, the translation, Clear, Print into a real PDF
// read back with pdftotext, Save…, and the window's life across a close.

#include "ui/printer_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include "core/display_chars.h"
#include "core/machine.h"
#include "platform/text_printer.h"
#include "support/temp_dir.h"
#include "ui/qt_host.h"
#include "ui/ui_fixture.h"

namespace {

struct Shown {
  std::string text, title;
  Icon icon;
};

class PrinterTest : public ::testing::Test {
 protected:
  PrinterTest()
      : host([this](const std::string& t, const std::string& title, Icon i) { messages.push_back({t, title, i}); },
             [](int) {}) {
    EnsureApplication();
    m.host = &host;
    host.SetMachine(&m);
  }
  void Print(std::initializer_list<int> codes) {
    for (int c : codes) host.PrinterByte(static_cast<uint8_t>(c));
  }
  // The text pdftotext finds in a PDF printed from the window.
  QString PrintedText(PrinterWindow* w) {
    const QString pdf = dir.filePath("out.pdf");
    w->print = [pdf](const std::string& text, const std::string& family, int points) {
      return PrintTextToPdf(text, family, points, pdf.toStdString());
    };
    w->findChild<QPushButton*>("Print")->click();
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  std::vector<Shown> messages;
  QtHost host;
  Machine m;
  TempDir dir;
};

TEST_F(PrinterTest, CharactersAreTranslatedAsTheyArrive) {
  struct Case {
    std::initializer_list<int> codes;
    QString shown;
  };
  const Case cases[] = {
      {{72, 105, 13, 10}, "Hi\n"},                      // CR LF is one line break
      {{128}, QString(QChar(0x00C1))},                  // OEM 181 of code page 852
      {{160, 200, 255}, "..."},                         // past the table: "."
      {{7, 27, 9}, QString("\x07\x1B\x09")},            // other control codes unchanged
      {{65, 10, 66, 13, 67}, "A\nB\nC"},                // a lone LF or CR also ends a line
      {{127, 159}, QString(QChar(0x2588)) + QChar(0x0160)},
  };
  EXPECT_EQ(OemDisplayCode(128), 181);
  for (const Case& c : cases) {
    Print(c.codes);
    PrinterWindow* w = host.Printer();
    EXPECT_EQ(w->Text(), c.shown);
    EXPECT_FALSE(w->isVisible());  // made by the first character, hidden
    w->findChild<QPushButton*>("Clear")->click();
    EXPECT_EQ(w->Text(), "");
  }
}

TEST_F(PrinterTest, PrintPutsTheTextOnAPageAndClearPrintsAnEmptyOne) {
  for (char c : std::string("LIST 10")) host.PrinterByte(static_cast<uint8_t>(c));
  Print({13, 10, 128, 144, 152});  // Á, á and ű from the table
  PrinterWindow* w = host.Printer();
  const QString text = PrintedText(w);
  EXPECT_TRUE(text.contains("LIST 10")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Ááű"))) << text.toStdString();

  w->Clear();
  EXPECT_EQ(PrintedText(w).trimmed(), "");
  EXPECT_TRUE(messages.empty());

  w->print = [](const std::string&, const std::string&, int) { return std::string("there is no default printer"); };
  w->Print();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Cannot print: there is no default printer");
}

TEST_F(PrinterTest, SaveWritesTheTextAsUtf8) {
  Print({128, 65, 13, 10, 0xA0});
  PrinterWindow* w = host.Printer();
  const QString file = dir.filePath("printed.txt");
  w->chooseSaveFile = [file] { return file; };
  w->findChild<QPushButton*>(QString::fromUtf8("Save…"))->click();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\xC3\x81" "A\n."));

  w->chooseSaveFile = [this] { return dir.filePath("no/such/folder/x.txt"); };
  w->Save();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.rfind("cannot write ", 0), 0u) << messages[0].text;
}

TEST_F(PrinterTest, ClosingDestroysTheWindowAndTheNextCharacterMakesAnEmptyOne) {
  Print({65});
  PrinterWindow* w = host.Printer();
  w->show();
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(host.HasPrinter());
  Print({66});
  ASSERT_TRUE(host.HasPrinter());
  EXPECT_EQ(host.Printer()->Text(), "B");
  EXPECT_FALSE(host.Printer()->isVisible());
}

}  // namespace
