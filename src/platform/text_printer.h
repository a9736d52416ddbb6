#pragma once
// Printing one text through Qt Print Support: on the default printer, or
// into a PDF file. The font is the named family at the given size, or the
// system's fixed-pitch font when no family of that name is installed.

#include <string>

// Empty on success, else why the text was not printed.
std::string PrintText(const std::string& utf8Text, const std::string& family, int pointSize);
std::string PrintTextToPdf(const std::string& utf8Text, const std::string& family, int pointSize,
                           const std::string& pdfFile);
