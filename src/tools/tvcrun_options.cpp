#include "tools/tvcrun_options.h"

#include <charconv>

#include "tools/registers.h"

namespace {

// "X@Y" or "X=Y" split at the last separator.
bool Split(const std::string& text, char sep, std::string& left, std::string& right) {
  const auto at = text.rfind(sep);
  if (at == std::string::npos || at == 0 || at + 1 == text.size()) return false;
  left = text.substr(0, at);
  right = text.substr(at + 1);
  return true;
}

}  // namespace

std::optional<int64_t> ParseNumber(const std::string& text) {
  int base = 10;
  size_t start = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start = 2;
  }
  int64_t value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value, base);
  if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
  return value;
}

namespace {
// A number within lo..hi, or nothing.
std::optional<int64_t> ParseInRange(const std::string& text, int64_t lo, int64_t hi) {
  auto n = ParseNumber(text);
  if (!n || *n < lo || *n > hi) return std::nullopt;
  return n;
}
}  // namespace

std::optional<TvcrunOptions> ParseTvcrunOptions(const std::vector<std::string>& args, std::string& error) {
  TvcrunOptions o;
  auto fail = [&](const std::string& why) {
    error = why;
    return std::optional<TvcrunOptions>();
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto number = [&](int64_t lo, int64_t hi) -> std::optional<int64_t> {
      auto v = value();
      if (!v) return std::nullopt;
      return ParseInRange(*v, lo, hi);
    };

    if (a == "--no-rom") { o.noRom = true; continue; }
    if (a == "--basic22") { o.basic22 = true; continue; }
    if (a == "--floppy") { o.floppy = true; continue; }
    if (a == "--paced") { o.paced = true; continue; }
    if (a == "--dump-regs") { o.dumpRegs = true; continue; }
    if (a == "--dump-ports") { o.dumpPorts = true; continue; }
    if (a == "--stats") { o.stats = true; continue; }
    if (a == "--dir") {
      auto v = value();
      if (!v) return fail("--dir needs a folder");
      o.dir = *v;
      continue;
    }
    if (a == "--printer") {
      auto v = value();
      if (!v) return fail("--printer needs a file name or -");
      o.printer = *v;
      continue;
    }
    if (a == "--screenshot" || a == "--border") {
      auto v = value();
      if (!v) return fail(a + " needs a PNG file name");
      (a == "--screenshot" ? o.screenshot : o.border) = *v;
      continue;
    }
    if (a == "--key") {
      auto v = value();
      std::string rest, action, f, c;
      if (!v || !Split(*v, ':', rest, action) || !Split(rest, ':', f, c) || (action != "down" && action != "up"))
        return fail("--key needs FRAME:CODE:down or FRAME:CODE:up");
      auto frame = ParseInRange(f, 0, INT64_MAX), code = ParseInRange(c, 0, 255);
      if (!frame || !code)
        return fail("--key " + *v + ": FRAME must be 0 or more and CODE 0..255");
      o.keys.push_back({*frame, static_cast<int>(*code), action == "down"});
      continue;
    }
    if (a == "--frames") {
      auto n = number(1, INT64_MAX);
      if (!n) return fail("--frames needs a frame count of at least 1");
      o.frames = n;
      continue;
    }
    if (a == "--max-instructions") {
      auto n = number(1, INT32_MAX);
      if (!n) return fail("--max-instructions needs a count from 1 to 2147483647");
      o.maxInstructions = n;
      continue;
    }
    if (a == "--port") {
      auto v = value();
      std::string l, r;
      if (!v || !Split(*v, '=', l, r)) return fail("--port needs N=V");
      auto n = ParseInRange(l, 0, 255), x = ParseInRange(r, 0, 255);
      if (!n || !x)
        return fail("--port " + *v + ": N and V must be 0..255");
      o.ports.emplace_back(static_cast<int>(*n), static_cast<int>(*x));
      continue;
    }
    if (a == "--load") {
      auto v = value();
      std::string l, r;
      if (!v || !Split(*v, '@', l, r)) return fail("--load needs FILE@ADDR");
      auto addr = ParseInRange(r, 0, 0xFFFF);
      if (!addr) return fail("--load " + *v + ": ADDR must be 0..0xFFFF");
      o.loads.push_back({l, static_cast<int>(*addr)});
      continue;
    }
    if (a == "--reg") {
      auto v = value();
      std::string l, r;
      if (!v || !Split(*v, '=', l, r)) return fail("--reg needs NAME=V");
      const RegisterRow* reg = FindRegister(l);
      if (!reg) return fail("--reg " + *v + ": unknown register " + l);
      auto x = ParseInRange(r, 0, reg->max);
      if (!x) return fail("--reg " + *v + ": value out of range for " + l);
      o.regs.emplace_back(l, static_cast<int>(*x));
      continue;
    }
    if (a == "--dump-mem") {
      auto v = value();
      std::string file, range, s, len;
      if (!v || !Split(*v, '@', file, range) || !Split(range, ':', s, len))
        return fail("--dump-mem needs FILE@START:LEN");
      auto start = ParseInRange(s, 0, 0xFFFF), length = ParseInRange(len, 0, 0x10000);
      if (!start || !length)
        return fail("--dump-mem " + *v + ": START must be 0..0xFFFF and LEN 0..0x10000");
      o.dumpMems.push_back({file, static_cast<int>(*start), static_cast<int>(*length)});
      continue;
    }
    if (a == "--disasm") {
      auto v = value();
      std::string s, n;
      if (!v || !Split(*v, ':', s, n)) return fail("--disasm needs START:COUNT");
      auto start = ParseInRange(s, 0, 0xFFFF), count = ParseInRange(n, 1, 0x10000);
      if (!start || !count)
        return fail("--disasm " + *v + ": START must be 0..0xFFFF and COUNT 1..0x10000");
      o.disasms.push_back({static_cast<int>(*start), static_cast<int>(*count)});
      continue;
    }
    return fail("unknown option " + a);
  }
  return o;
}
