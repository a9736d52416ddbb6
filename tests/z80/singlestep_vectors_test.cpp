// The SingleStepTests vectors: every case of every file whose instruction
// the machine's processor has, one instruction (one pass of the run loop)
// per case, comparing registers, the listed memory, stray writes and the
// T-states. One test per opcode page.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "vector_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kDir = fs::path(KV_SHARED_DIR) / "z80-tests" / "singlestep" / "v1";

// Returns true only if the stream was read to its end: gzread gives 0 there and a negative number
// on an error. The caller's string is cleared first, so it can be reused from file to file.
bool ReadGz(const fs::path& p, std::string& out) {
  gzFile f = gzopen(p.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buf[1 << 16];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  gzclose(f);
  return n == 0;
}

// Replaces each "cycles" array (one entry per T-state, most of the text)
// by its length before parsing.
std::string CountCycles(const std::string& text) {
  // As an example, "cycles":[[1,2],[3,4],[5,6]] becomes "cycles":3. The result is still valid
  // JSON, and the field then reads as a plain integer.
  static const std::string key = "\"cycles\":";
  std::string out;
  out.reserve(text.size() / 2);
  size_t from = 0;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, from)) {
    size_t i = text.find('[', at + key.size());
    // Copies everything since the last array, the key included, up to the opening bracket.
    out.append(text, from, i - from);
    int depth = 0, entries = 0;
    for (; i < text.size(); ++i) {
      // Depth 1 is the array itself, so each bracket that reaches depth 2 opens one entry.
      // Brackets inside strings would be counted too, so the entries must not contain them.
      if (text[i] == '[' && ++depth == 2) ++entries;
      if (text[i] == ']' && --depth == 0) break;
    }
    out += std::to_string(entries);
    from = i + 1;
  }
  // Adds the text after the last array, or the whole text if the key was not found.
  out.append(text, from, std::string::npos);
  return out;
}

// "dd cb __ 46.json.gz" -> DD CB 46 (the displacement left out).
std::vector<int> BytesOf(const std::string& file) {
  // Because the placeholder is dropped, the result has one byte more than its page's prefix. The
  // page test selects files by that length.
  std::istringstream in(file.substr(0, file.find(".json")));
  std::vector<int> bytes;
  std::string w;
  while (in >> w)
    if (w != "__") bytes.push_back(std::stoi(w, nullptr, 16));
  return bytes;
}

// The main registers are separate bytes in the JSON and the shadow pairs are 16-bit words, as in
// the state. The fields "p" and "ei" have no place in it and are only counted by RunPage.
vec::State StateOf(const json& j) {
  vec::State s;
  s.A = j["a"]; s.F = j["f"]; s.B = j["b"]; s.C = j["c"]; s.D = j["d"]; s.E = j["e"];
  s.H = j["h"]; s.L = j["l"]; s.AF_ = j["af_"]; s.BC_ = j["bc_"]; s.DE_ = j["de_"];
  s.HL_ = j["hl_"]; s.IX = j["ix"]; s.IY = j["iy"]; s.SP = j["sp"]; s.PC = j["pc"];
  s.I = j["i"]; s.R = j["r"]; s.IM = j["im"]; s.IFF1 = j["iff1"]; s.IFF2 = j["iff2"];
  s.WZ = j["wz"]; s.Q = j["q"];
  return s;
}

bool operator==(const vec::State& a, const vec::State& b) { return vec::Describe(a) == vec::Describe(b); }

// With "Full Z80" off the first case of each missing opcode is run too, to
// see that it still reports itself and resets the machine.
void RunPage(const std::function<bool(const std::vector<int>&)>& inPage, const std::string& label, bool fullZ80) {
  if (!fs::is_directory(kDir)) GTEST_SKIP() << "no vectors at " << kDir;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kDir))
    if (e.path().extension() == ".gz" && inPage(BytesOf(e.path().filename().string()))) files.push_back(e.path());
  // Directory order is unspecified, so sorting keeps the order of runs and of failure messages
  // stable.
  std::sort(files.begin(), files.end());
  // Without this, a page with no files would pass with 0 of 0 vectors.
  ASSERT_FALSE(files.empty());

  // One rig serves all files of the page. Load does not touch memory, so each case must hand it on
  // all zero to the next; the check for stray writes depends on that.
  vec::Rig rig(fullZ80);
  Machine& m = rig.m;
  uint8_t* mem = m.mem.image.data();
  static const std::vector<uint8_t> zero(0x10000, 0);
  vec::Tally tally;
  int reported = 0;
  auto fail = [&](const std::string& text) {
    if (++reported <= 40) ADD_FAILURE() << text;
  };

  std::string text;
  for (const fs::path& file : files) {
    const std::vector<int> bytes = BytesOf(file.filename().string());
    ASSERT_TRUE(ReadGz(file, text)) << file;
    if (vec::NotRun(bytes, fullZ80)) {  // counted, not parsed
      int n = 0;
      // Each case has one "initial" object, so counting the key counts the cases without building
      // the JSON tree.
      for (size_t at = text.find("\"initial\""); at != std::string::npos; at = text.find("\"initial\"", at + 1)) ++n;
      tally.excepted[vec::IsTrap(bytes) ? vec::kTrap : vec::kMissing] += n;
      if (vec::IsTrap(bytes)) continue;
      const json first = json::parse(CountCycles(text))[0];
      rig.Load(StateOf(first["initial"]));
      for (const auto& r : first["initial"]["ram"]) mem[static_cast<int>(r[0])] = static_cast<uint8_t>(static_cast<int>(r[1]));
      RunLoop(m);
      if (rig.host.messages.empty() || rig.host.messages[0].text.rfind("Missing OP ", 0) != 0 || m.cpu.PC != 0)
        fail(file.filename().string() + ": no \"Missing OP\" and reset with \"Full Z80\" off");
      // The missing opcode's setup and reset may leave bytes behind, so memory is zeroed again for
      // the next file.
      std::fill_n(mem, 0x10000, 0);
      continue;
    }
    const json cases = json::parse(CountCycles(text));
    for (const json& tc : cases) {
      const json& ji = tc["initial"];
      const json& jf = tc["final"];
      const std::string name = tc["name"];
      const vec::State init = StateOf(ji);
      vec::State want = StateOf(jf);
      // A copy of the final memory list, because AdjustExpected may change entries or add to them.
      std::vector<std::pair<int, int>> ram;
      for (const auto& r : jf["ram"]) ram.emplace_back(r[0], r[1]);

      int inValue = -1, harnessIn = -1;
      // Each port entry is address, byte and direction. With several reads the last one counts,
      // and only the low half of the address is passed on.
      if (tc.contains("ports"))
        for (const auto& p : tc["ports"])
          if (p[2] == "r") {
            harnessIn = p[1];
            inValue = rig.PortAnswer(static_cast<uint8_t>(static_cast<int>(p[0]) & 0xFF));
          }
      auto find = [&](int a) {
        return std::find_if(ram.begin(), ram.end(), [a](const auto& r) { return r.first == a; });
      };
      // One pass is given, as each case is a single instruction. An unlisted address peeks as 0,
      // which is what the zeroed memory holds there. A poke to one adds it to the list, so it is
      // compared and cleared with the others.
      const uint32_t applied = vec::AdjustExpected(
          bytes, fullZ80, init, 1, want, inValue, harnessIn,
          [&](int a) { auto it = find(a); return it == ram.end() ? 0 : it->second; },
          [&](int a, int v) { auto it = find(a); if (it == ram.end()) ram.emplace_back(a, v); else it->second = v; });
      for (int e = 0; e < vec::kCount; ++e)
        if (applied >> e & 1) ++tally.excepted[e];
      // With the setting off, WZ and Q are not compared, so the cases in which they change are
      // counted as excepted.
      if (!fullZ80 && ji["wz"] != jf["wz"]) ++tally.excepted[vec::kWz];
      if (!fullZ80 && ji["q"] != jf["q"]) ++tally.excepted[vec::kQ];
      if (jf["p"] == 1) ++tally.excepted[vec::kP];    // LD A,I / LD A,R set it
      if (jf["ei"] == 1) ++tally.excepted[vec::kEi];  // EI sets it

      // PortAnswer has read a port before this point. Load puts the ports back and sets the clock
      // and messages to their starting state.
      rig.Load(init);
      for (const auto& r : ji["ram"]) mem[static_cast<int>(r[0])] = static_cast<uint8_t>(static_cast<int>(r[1]));
      RunLoop(m);
      ++tally.run;

      bool ok = true;
      vec::State got = rig.Read();
      vec::IgnoreHidden(fullZ80, want, got);
      if (!(got == want)) {
        ok = false;
        fail(name + ":\n  got  " + vec::Describe(got) + "\n  want " + vec::Describe(want));
      }
      // This is a number only because CountCycles replaced the array. Load started the clock at 0,
      // so it can be compared directly.
      const int cycles = tc["cycles"];
      if (m.cpu.frameClock != cycles) {
        ok = false;
        fail(name + ": " + std::to_string(m.cpu.frameClock) + " T-states, want " + std::to_string(cycles));
      }
      if (!rig.host.messages.empty()) {
        ok = false;
        fail(name + ": message \"" + rig.host.messages[0].text + "\"");
      }
      for (const auto& [a, v] : ram) {
        if (mem[a] != v) {
          ok = false;
          fail(name + ": byte at " + std::to_string(a) + " is " + std::to_string(mem[a]) + ", want " + std::to_string(v));
        }
        // Each listed byte is cleared once compared, so that whatever remains afterwards was not
        // in the list.
        mem[a] = 0;
      }
      // Clears addresses that were loaded at the start but may be absent from the final list.
      for (const auto& r : ji["ram"]) mem[static_cast<int>(r[0])] = 0;
      if (std::memcmp(mem, zero.data(), 0x10000) != 0) {
        ok = false;
        fail(name + ": a write outside the listed memory");
        // After a stray write the whole memory is wiped, otherwise all later cases would fail as
        // well.
        std::fill_n(mem, 0x10000, 0);
      }
      if (ok) ++tally.passed;
    }
  }
  std::cout << tally.Report("SingleStepTests " + label + (fullZ80 ? ", Full Z80 on" : ", Full Z80 off")) << std::endl;
  EXPECT_EQ(tally.passed, tally.run);
}

// One test per page and setting of "Full Z80".
const struct PageRow {
  // The prefix excludes the opcode itself, so {DD, CB} matches files of three bytes. The parameter
  // range of the suite must cover exactly the rows of this table.
  const char* label;
  std::vector<int> prefix;
} kPages[] = {{"unprefixed", {}},  {"CB", {0xCB}},         {"ED", {0xED}},        {"DD", {0xDD}},
              {"FD", {0xFD}},      {"DD CB", {0xDD, 0xCB}}, {"FD CB", {0xFD, 0xCB}}};

// The parameter is an index into kPages and the "Full Z80" setting.
class SingleStepVectors : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(SingleStepVectors, Page) {
  const PageRow& row = kPages[std::get<0>(GetParam())];
  RunPage(
      [&](const std::vector<int>& b) {
        // The length is tested first, which keeps std::equal within the bytes and keeps DD CB
        // files out of the DD page.
        return b.size() == row.prefix.size() + 1 && std::equal(row.prefix.begin(), row.prefix.end(), b.begin());
      },
      row.label, std::get<1>(GetParam()));
}

// Range excludes its end, so the indices are 0 to 6, and with both settings there are 14 tests.
INSTANTIATE_TEST_SUITE_P(, SingleStepVectors, testing::Combine(testing::Range(0, 7), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                           std::string name = kPages[std::get<0>(info.param)].label;
                           // Test names may not contain spaces, so "DD CB" becomes DDCB_FullZ80On
                           // or DDCB_FullZ80Off.
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name + (std::get<1>(info.param) ? "_FullZ80On" : "_FullZ80Off");
                         });

}  // namespace
