/*
 * Checks that a machine state written to the snapshot format comes back intact, and that damaged
 * or odd input is handled predictably. Scramble fills a machine from a seed, SaveSnapshot turns it
 * into bytes, LoadSnapShot puts those bytes into a second machine, and Look reduces both machines
 * to values that can be compared. Further tests pin the byte offsets of the format, the refusal of
 * invalid files without side effects, and the narrowing of oversized values to register range.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "hw/memory.h"
#include "hw/ports.h"
#include "media/snapshot.h"
#include "support/flat_machine.h"
#include "video/colours.h"

namespace {

// Every field the file holds, each set to a value of its own.
void Scramble(Machine& m, unsigned seed) {
  // A fixed seed gives the same sequence on each run, so a failure can be repeated from the seed
  // it prints.
  std::mt19937 rng(seed);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };
  auto bit = [&] { return static_cast<uint8_t>(rng() & 1); };
  Cpu& c = m.cpu;
  for (uint8_t* r : {&c.A, &c.B, &c.C, &c.D, &c.E, &c.H, &c.L, &c.alt.A, &c.alt.B, &c.alt.C, &c.alt.D, &c.alt.E,
                     &c.alt.H, &c.alt.L})
    *r = byte();
  SetFlagsByte(c, byte());
  SetAltFlagsByte(c, byte());
  // These stay 0 or 1 because loading folds a nonzero value to 1; a full random byte would not
  // survive the round trip.
  for (uint8_t* f : {&c.IFF1, &c.IFF2, &c.resetRequest, &c.intRequest, &c.nmiRequest}) *f = bit();
  for (int* r : {&c.IX, &c.IY, &c.SP, &c.PC}) *r = static_cast<int>(rng() & 0xFFFF);
  c.I = byte();
  c.R = byte();
  // Only modes 0 to 2 are drawn, since loading brings a larger value down to 2.
  c.IM = static_cast<int>(rng() % 3);
  c.running = bit();
  for (auto& p : m.ports) p = byte();
  for (int i = 0; i < 18; ++i) m.crtc[i] = byte();
  // Entry 18 holds the number of the selected register, so it is kept within 0 to 17, the entries
  // filled just above.
  m.crtc[18] = static_cast<int>(rng() % 18);
  for (auto& b : m.mem.image) b = byte();
  // The ports and the image were written straight into their arrays, bypassing PortOut, so the
  // page map has to be rebuilt last, from the final port values.
  RefreshPageMap(m);
}

struct View {  // what a snapshot must bring back, in one comparable value
  std::vector<int> cpu;
  std::array<uint8_t, 256> ports;
  std::array<int, 19> crtc;
  std::vector<uint8_t> image;
  bool operator==(const View&) const = default;
};
// The clock and instruction counters are left out on purpose, because a load does not restore
// them. A field added to the snapshot must be added here and in Scramble, or the round trip will
// not notice its loss.
View Look(const Machine& m) {
  const Cpu& c = m.cpu;
  return {{c.A, c.B, c.C, c.D, c.E, c.H, c.L, c.alt.A, c.alt.B, c.alt.C, c.alt.D, c.alt.E, c.alt.H, c.alt.L,
           FlagsByte(c), AltFlagsByte(c), c.IX, c.IY, c.SP, c.PC, c.I, c.R, c.IM, c.IFF1, c.IFF2, c.resetRequest,
           c.intRequest, c.nmiRequest, c.running},
          m.ports, m.crtc, m.mem.image};
}

TEST(Snapshot, RoundTripRestoresEveryFieldAndTheWholeImage) {
  for (unsigned seed : {1u, 2u, 3u}) {
    FlatMachine a, b;
    Scramble(a.m, seed);
    // With b already holding different values, a field that the load skips shows up as a
    // difference instead of matching by chance.
    Scramble(b.m, seed + 100);  // another state, another "ROM set"
    const std::vector<uint8_t> file = SaveSnapshot(a.m);
    ASSERT_EQ(file.size(), kSnapshotSize);
    b.m.cpu.frameClock = 1234;
    b.m.cpu.cycleTotal = 625000;
    b.m.cpu.instructions = 99;
    b.m.video.border.fill(0x123456);  // no colour of the palette
    ASSERT_TRUE(LoadSnapShot(b.m, file));
    EXPECT_TRUE(Look(b.m) == Look(a.m)) << "seed " << seed;
    // Saving the restored machine again must give identical bytes, which also covers anything in
    // the file that Look does not compare.
    EXPECT_EQ(SaveSnapshot(b.m), file);
    for (int addr : {0x0000, 0x4000, 0x8000, 0xC000, 0xD000, 0xE000})  // the map follows the restored ports
      EXPECT_EQ(MemPeek(b.m, addr), MemPeek(a.m, addr)) << std::hex << addr;
    // Not part of the file: they go on from their own values.
    EXPECT_EQ(b.m.cpu.frameClock, 1234);
    EXPECT_EQ(b.m.cpu.cycleTotal, 625000u);
    EXPECT_EQ(b.m.cpu.instructions, 99);
    EXPECT_TRUE(b.host.messages.empty());
    // The border shows the restored port 0 at once, not the colour b had.
    for (uint32_t slot : b.m.video.border) ASSERT_EQ(slot, kSixteenColours[BorderIndex(a.m.ports[0])]);
  }
}

TEST(Snapshot, FieldsSitAtTheirOffsets) {
  FlatMachine fm;
  Cpu& c = fm.m.cpu;
  c.A = 0x12; c.alt.L = 0x34;
  SetFlagsByte(c, 0x05);     // C and P/V
  SetAltFlagsByte(c, 0x80);  // S
  c.IX = 0xBEEF; c.R = 0x7F; c.IM = 2; c.IFF2 = 1;
  c.nmiRequest = 1; c.running = 1;
  fm.m.ports[0] = 0xAB; fm.m.ports[255] = 0xCD;
  fm.m.crtc[0] = 0x63; fm.m.crtc[18] = 14;
  fm.m.mem.image[0] = 0x99; fm.m.mem.image[kImageSize - 1] = 0x88;
  const std::vector<uint8_t> f = SaveSnapshot(fm.m);
  EXPECT_EQ(std::memcmp(f.data(), "KAVRILON02", 10), 0);
  EXPECT_EQ(f[19], 0x12);
  EXPECT_EQ(f[32], 0x34);
  // Each flag takes a whole byte, lowest bit first: 0x05 sets bytes 33 and 35, and the alternate
  // set's 0x80 sets the last one, byte 48.
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 33, f.begin() + 49),
            (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  // Wide fields are four bytes, low byte first, so 0xBEEF is stored as EF BE 00 00.
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 49, f.begin() + 53), (std::vector<uint8_t>{0xEF, 0xBE, 0, 0}));
  EXPECT_EQ(f[69], 0x7F);
  EXPECT_EQ(f[77], 1);
  EXPECT_EQ(f[81], 2);
  EXPECT_EQ(f[99], 0xAB);
  EXPECT_EQ(f[354], 0xCD);
  EXPECT_EQ(f[411], 1);
  EXPECT_EQ(f[415], 1);
  EXPECT_EQ(f[499], 0x63);
  // The CRTC entries are four bytes apart although each holds a small number, which puts entry 18
  // at 499 + 72 = 571.
  EXPECT_EQ(f[499 + 18 * 4], 14);
  EXPECT_EQ(f[599], 0x99);
  EXPECT_EQ(f[kSnapshotSize - 1], 0x88);
  // These are the first and last bytes of the five unused stretches, for example 10 to 18 between
  // the magic and A; a field that grew or moved into one would show here.
  for (size_t gap : {10u, 18u, 85u, 98u, 355u, 402u, 416u, 498u, 575u, 598u}) EXPECT_EQ(f[gap], 0) << gap;
}

TEST(Snapshot, RefusedFilesChangeNothing) {
  FlatMachine donor;
  Scramble(donor.m, 7);
  const std::vector<uint8_t> good = SaveSnapshot(donor.m);
  struct Case {
    const char* why;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  cases.push_back({"magic in another letter case", good});
  // The length of 10 leaves out the terminating zero, so only the magic changes and the rest of
  // the file stays valid.
  std::memcpy(cases.back().file.data(), "Kavrilon02", 10);
  cases.push_back({"older magic", good});
  cases.back().file[9] = '1';
  cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  cases.push_back({"the magic alone", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
  cases.push_back({"empty", {}});
  for (const Case& c : cases) {
    // A fresh machine for each case keeps the message count below at exactly one per refusal.
    FlatMachine fm;
    Scramble(fm.m, 11);
    const View before = Look(fm.m);
    EXPECT_FALSE(LoadSnapShot(fm.m, c.file)) << c.why;
    EXPECT_TRUE(Look(fm.m) == before) << c.why;
    ASSERT_EQ(fm.host.messages.size(), 1u) << c.why;
    EXPECT_EQ(fm.host.messages[0].text, "Snapshot not valid!");
    EXPECT_EQ(fm.host.messages[0].title, "Error");
    EXPECT_EQ(fm.host.messages[0].icon, Icon::Critical);
  }
}

TEST(Snapshot, ALongerFileRestoresItsFirst246360Bytes) {
  FlatMachine a, b;
  Scramble(a.m, 5);
  std::vector<uint8_t> file = SaveSnapshot(a.m);
  // The extra bytes are 0xFF rather than zero, so that any of them leaking into the state would be
  // visible.
  file.resize(file.size() + 1000, 0xFF);
  ASSERT_TRUE(LoadSnapShot(b.m, file));
  EXPECT_TRUE(Look(b.m) == Look(a.m));
}

// A file from elsewhere may hold anything in its wide fields; the machine
// gets every value back within its register's range.
TEST(Snapshot, OutOfRangeFieldsComeBackInRange) {
  FlatMachine a;
  std::vector<uint8_t> f = SaveSnapshot(a.m);
  // Overwrites a four-byte field, low byte first: 0x12345678 becomes 78 56 34 12.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  f[33] = 7;                 // a flag byte other than 0/1
  put(49, 0x12345678);       // IX
  put(57, 0xFFFFFFFF);       // SP = -1
  put(61, 0x00010000);       // PC one past the top
  put(69, 0x1FF);            // R
  put(73, 5);                // IFF1
  put(81, 9);                // IM
  // The low byte is zero, so the request is seen as set only if the whole field is tested, not
  // just its first byte.
  put(407, 0x100);           // interrupt request
  put(499, 300);             // R0
  put(499 + 18 * 4, 0xFFFFFFFF);  // selected register -1: PortOut must not index below R0
  FlatMachine b;
  ASSERT_TRUE(LoadSnapShot(b.m, f));
  const Cpu& c = b.m.cpu;
  EXPECT_EQ(c.CF, 1);
  EXPECT_EQ(c.IX, 0x5678);
  EXPECT_EQ(c.SP, 0xFFFF);
  EXPECT_EQ(c.PC, 0);
  EXPECT_EQ(c.R, 0xFF);
  EXPECT_EQ(c.IFF1, 1);
  // 9 is limited to the highest mode; keeping its low two bits would give 1 instead.
  EXPECT_EQ(c.IM, 2);
  EXPECT_EQ(c.intRequest, 1);
  EXPECT_EQ(b.m.crtc[0], 300 & 0xFF);
  // -1 keeps its low five bits, which gives 31.
  EXPECT_EQ(b.m.crtc[18], 31);
  // Register 31 lies beyond the 19 entries of the array, so the write must be dropped and the read
  // must answer 255 without touching memory past the end.
  PortOut(b.m, 0x71, 0x12);
  EXPECT_EQ(PortIn(b.m, 0x71), 255);
}

}  // namespace
