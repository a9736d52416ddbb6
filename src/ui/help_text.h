#pragma once
// The documentation shown in the help panel's text box, in the language the
// program speaks.

#include <QString>

QString HelpDocumentation();
