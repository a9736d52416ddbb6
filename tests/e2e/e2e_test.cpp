// End-to-end cases: the demo firmware run by the real tvcrun, its output
// compared with a stored baseline. Each folder under cases/ is one case:
//
//   case.txt      frames N                 run to the end of frame N
//                 key FRAME:CODE:down|up   a tvcrun --key event, repeatable
//                 type TEXT@FRAME          a tvcrun --type text (the rest of the line;
//                                          \n in it is a line feed), repeatable
//                 args ARG...              more tvcrun arguments; {case} in them is the
//                                          case's folder (for its small media files)
//                 check screenshot|border|ports|printer
//                 port N=V                 (ports) expected port array value, repeatable
//   baseline.png  the expected picture (screenshot and border cases)
//   printer.txt   what the machine prints (printer cases)
//
// A differing picture fails with the number of differing pixels and leaves
// actual.png beside the baseline. KV_REBASELINE=1 writes the baselines
// instead (scripts/test --rebaseline); a case without a baseline is skipped.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

enum class Check { Screenshot, Border, Ports, Printer };

struct Case {
  std::string name;
  fs::path folder;
  int frames = 0;
  std::vector<std::string> keys;
  std::vector<std::string> types;
  std::vector<std::string> args;
  Check check = Check::Screenshot;
  std::vector<std::pair<int, int>> ports;  // element, expected value
  std::string error;                       // a malformed case.txt
};

// Test names and failure lines show the case by its folder name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Decimal, or hexadecimal with a 0x prefix, as tvcrun reads its numbers.
std::optional<int> Number(const std::string& text) {
  const bool hex = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0;
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used, hex ? 16 : 10);
    if (used == text.size()) return value;
  } catch (...) {
  }
  return std::nullopt;
}

const std::map<std::string, Check> kChecks = {
    {"screenshot", Check::Screenshot}, {"border", Check::Border}, {"ports", Check::Ports}, {"printer", Check::Printer}};

Case ReadCase(const fs::path& folder) {
  Case c;
  c.name = folder.filename().string();
  c.folder = folder;
  std::ifstream in(folder / "case.txt");
  if (!in) {
    c.error = "no case.txt";
    return c;
  }
  std::string line;
  int lineNo = 0;
  bool sawCheck = false;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream words(line);
    std::string word, arg;
    if (!(words >> word) || word[0] == '#') continue;
    words >> arg;
    const auto bad = [&] { c.error = "case.txt line " + std::to_string(lineNo) + ": " + line; };
    if (word == "frames" && Number(arg) && *Number(arg) > 0) {
      c.frames = *Number(arg);
    } else if (word == "key" && !arg.empty()) {
      c.keys.push_back(arg);
    } else if (word == "type" && !arg.empty()) {
      std::string text = line.substr(line.find("type") + 5);
      for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
      c.types.push_back(text);
    } else if (word == "args" && !arg.empty()) {
      for (std::string a = arg; !a.empty(); a.clear(), words >> a) {
        for (size_t at; (at = a.find("{case}")) != std::string::npos;) a.replace(at, 6, folder.string());
        c.args.push_back(a);
      }
    } else if (word == "check" && kChecks.count(arg)) {
      c.check = kChecks.at(arg);
      sawCheck = true;
    } else if (word == "port" && arg.find('=') != std::string::npos) {
      const auto n = Number(arg.substr(0, arg.find('=')));
      const auto v = Number(arg.substr(arg.find('=') + 1));
      if (!n || !v || *n < 0 || *n > 255 || *v < 0 || *v > 255) {
        bad();
        return c;
      }
      c.ports.emplace_back(*n, *v);
    } else {
      bad();
      return c;
    }
  }
  if (c.frames == 0) c.error = "case.txt has no frames line";
  else if (!sawCheck) c.error = "case.txt has no check line";
  else if (c.check == Check::Ports && c.ports.empty()) c.error = "a ports case needs port lines";
  return c;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(KV_E2E_CASES, ec))
    if (entry.is_directory()) cases.push_back(ReadCase(entry.path()));
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

bool Rebaselining() {
  const char* v = std::getenv("KV_REBASELINE");
  return v && std::string(v) == "1";
}

struct Run {
  int exitCode = -1;
  QByteArray out, err;
};

// Runs tvcrun on the demo firmware with the case's frames, keys and output.
Run RunTvcrun(const Case& c, const QStringList& output) {
  QStringList args{"--dir", KV_DEMO_DIR, "--frames", QString::number(c.frames)};
  for (const auto& key : c.keys) args << "--key" << QString::fromStdString(key);
  for (const auto& text : c.types) args << "--type" << QString::fromStdString(text);
  for (const auto& a : c.args) args << QString::fromStdString(a);
  args << output;
  QProcess p;
  p.start(TVCRUN_PATH, args);
  Run r;
  if (!p.waitForStarted()) {
    r.err = "cannot start " TVCRUN_PATH;
    return r;
  }
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    r.err = "tvcrun did not finish in 120 s";
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// Pixels that differ between two pictures of the same size.
long DifferingPixels(const QImage& a, const QImage& b) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
  }
  return n;
}

void CheckPicture(const Case& c) {
  const fs::path baseline = c.folder / "baseline.png";
  const fs::path actualPath = c.folder / "actual.png";
  const bool rebaseline = Rebaselining();
  if (!rebaseline && !fs::exists(baseline))
    GTEST_SKIP() << c.name << ": no baseline.png yet; scripts/test --rebaseline makes it";

  TempDir tmp;
  ASSERT_FALSE(tmp.empty());
  const QString shot = tmp.filePath("shot.png");
  const Run r = RunTvcrun(c, {c.check == Check::Border ? "--border" : "--screenshot", shot});
  ASSERT_EQ(r.exitCode, 0) << "tvcrun failed: " << r.err.toStdString();
  QImage actual(shot);
  ASSERT_FALSE(actual.isNull()) << "tvcrun wrote no readable picture";
  actual = actual.convertToFormat(QImage::Format_RGB32);

  std::error_code ec;
  if (rebaseline) {
    ASSERT_TRUE(actual.save(QString::fromStdString(baseline.string()), "PNG"));
    fs::remove(actualPath, ec);
    std::cout << c.name << ": baseline written\n";
    return;
  }
  QImage expected(QString::fromStdString(baseline.string()));
  ASSERT_FALSE(expected.isNull()) << baseline << " is not a readable PNG";
  expected = expected.convertToFormat(QImage::Format_RGB32);

  if (expected.size() == actual.size()) {
    const long differing = DifferingPixels(expected, actual);
    if (differing == 0) {
      fs::remove(actualPath, ec);
      return;
    }
    actual.save(QString::fromStdString(actualPath.string()), "PNG");
    FAIL() << c.name << ": " << differing << " pixels differ from the baseline; see " << actualPath;
  }
  actual.save(QString::fromStdString(actualPath.string()), "PNG");
  FAIL() << c.name << ": picture is " << actual.width() << " x " << actual.height() << ", baseline "
         << expected.width() << " x " << expected.height() << "; see " << actualPath;
}

void CheckPorts(const Case& c) {
  const Run r = RunTvcrun(c, {"--dump-ports"});
  ASSERT_EQ(r.exitCode, 0) << "tvcrun failed: " << r.err.toStdString();
  const QJsonArray ports = QJsonDocument::fromJson(r.out).array();
  ASSERT_EQ(ports.size(), 256) << "--dump-ports printed: " << r.out.toStdString();
  for (auto [n, expected] : c.ports)
    EXPECT_EQ(ports[n].toInt(), expected) << c.name << ": port " << n;
}

void CheckPrinter(const Case& c) {
  TempDir tmp;
  ASSERT_FALSE(tmp.empty());
  const QString printed = tmp.filePath("printed.txt");
  const Run r = RunTvcrun(c, {"--printer", printed});
  ASSERT_EQ(r.exitCode, 0) << "tvcrun failed: " << r.err.toStdString();
  const auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(printed.toStdString()), read(c.folder / "printer.txt")) << c.name;
}

class E2e : public testing::TestWithParam<Case> {};

TEST_P(E2e, MatchesBaseline) {
  const Case& c = GetParam();
  ASSERT_TRUE(c.error.empty()) << c.name << ": " << c.error;
  if (c.check == Check::Ports) CheckPorts(c);
  else if (c.check == Check::Printer) CheckPrinter(c);
  else CheckPicture(c);
}

INSTANTIATE_TEST_SUITE_P(Cases, E2e, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
