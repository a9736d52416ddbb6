#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "media/tape.h"
#include "session/tape_file.h"
#include "platform/sound_file.h"
#include "support/temp_dir.h"
#include "support/wav_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlot = 142;

TEST(TapeInput, OneSamplePerStatusReadWithItsLevelAndSlotMark) {
  struct Case {
    uint8_t sample;
    bool level;
  };
  const Case cases[] = {{0, false}, {90, false}, {91, true}, {180, true}, {255, true}};
  Machine m;
  std::vector<uint8_t> samples;
  for (const Case& c : cases) samples.push_back(c.sample);
  InsertTapeSamples(m, samples);
  int slot = 0;
  for (const Case& c : cases) {
    m.cpu.frameClock = slot * kSlot + 5;
    const uint8_t status = PortIn(m, slot % 2 ? 0x5D : 0x59);  // both status ports read the tape
    EXPECT_EQ((status & 0x20) != 0, c.level) << "sample " << int(c.sample);
    EXPECT_EQ(m.sound.slotLevels[slot], c.level ? 17 : 16) << "sample " << int(c.sample);
    ++slot;
  }
  EXPECT_EQ(m.tape.position, std::size(cases));  // each read consumed exactly one sample
  EXPECT_EQ(PortIn(m, 0x59) & 0x20, 0);          // past the end the tape reads low
}

TEST(TapeInput, ASlotPastTheFrameIsClampedWithAMessage) {
  Machine m;
  HeadlessHost host;
  m.host = &host;
  InsertTapeSamples(m, {200});
  m.cpu.frameClock = 441 * kSlot;
  TapeInputLevel(m);
  EXPECT_EQ(m.sound.slotLevels[440], 17);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "hiba hang");
}

TEST(TapeOutput, EveryWriteTogglesUnlessItFollowsALongPause) {
  struct Case {
    const char* why;
    int last, now;
    uint8_t before, after;  // output level
    bool marked;
  };
  const Case cases[] = {
      {"first write", 0, 1000, 0, 30, true},
      {"800 T-states later", 1000, 1800, 30, 220, true},
      {"and again", 1800, 2600, 220, 30, true},
      {"62000 apart still toggles", 100, 62100, 30, 220, true},
      {"62001 apart changes nothing", 100, 62101, 30, 30, false},
      {"counted across the frame end", 62400, 100, 220, 30, true},
      {"across the frame end, too long", 500, 450, 220, 220, false},
  };
  for (const Case& c : cases) {
    Machine m;
    m.tape.lastOutputTime = c.last;
    m.tape.outputLevel = c.before;
    m.cpu.frameClock = c.now;
    PortOut(m, static_cast<uint8_t>(0x50 + c.now % 8), 0x5A);
    EXPECT_EQ(m.tape.outputLevel, c.after) << c.why;
    EXPECT_EQ(m.tape.lastOutputTime, c.now) << c.why;
    EXPECT_EQ(m.sound.slotLevels[c.now / kSlot], c.marked ? (c.after == 30 ? 16 : 17) : 0) << c.why;
  }
}

TEST(TapeOutput, TwoWritesMarkTheSlotsOfBoth) {
  Machine m;
  m.tape.outputLevel = 30;
  for (int t : {1000, 1800}) {
    m.cpu.frameClock = t;
    PortOut(m, 0x50, 0);
  }
  EXPECT_EQ(m.sound.slotLevels[1000 / kSlot], 17);
  EXPECT_EQ(m.sound.slotLevels[1800 / kSlot], 16);
  EXPECT_EQ(m.tape.outputLevel, 30);
}

class PlayFile : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  }
  TempDir dir{"kv_tape"};
};

// The samples of one short signal, whatever form of WAV file carries it.
TEST_F(PlayFile, EveryWavFormGivesTheSameSamples) {
  std::vector<uint8_t> signal;
  for (int i = 0; i < 300; ++i) signal.push_back(static_cast<uint8_t>(i % 7 < 3 ? 40 + i % 50 : 200 - i % 60));
  signal.push_back(0);
  signal.push_back(255);
  const std::vector<uint8_t> plain = MakeWav(signal);
  ASSERT_EQ(plain.size(), 44 + signal.size());
  // What the raw form reads from offset 44 is the signal itself.
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 44, plain.end()), signal);

  struct Case {
    const char* name;
    WavForm form;
  };
  const Case cases[] = {
      {"8-bit mono, 44-byte header", {}},
      {"16-bit stereo", {2, 16}},
      {"16-bit mono", {1, 16}},
      {"8-bit with extra chunks", {1, 8, false, true}},
      {"16-bit stereo, extensible, extra chunks", {2, 16, true, true}},
      {"32-bit float mono", {1, 32, false, false, true}},
      {"32-bit float stereo, extensible", {2, 32, true, false, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TapeSamples(MakeWav(signal, c.form)), signal) << c.name;
    Machine m;
    ASSERT_EQ(OpenPlayFile(m, Write("t.wav", MakeWav(signal, c.form)), false), "") << c.name;
    std::vector<uint8_t> levels;
    for (size_t i = 0; i < signal.size(); ++i) levels.push_back(TapeInputLevel(m));
    for (size_t i = 0; i < signal.size(); ++i) ASSERT_EQ(levels[i], signal[i] >= 91) << c.name << " sample " << i;
  }

  // Float samples beyond full scale are clipped; one that is not a number is silence.
  std::vector<uint8_t> odd = MakeWav({0, 0, 0, 0}, {1, 32, false, false, true});
  const float values[4] = {2.0f, -2.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  std::memcpy(odd.data() + odd.size() - sizeof values, values, sizeof values);
  EXPECT_EQ(TapeSamples(odd), (std::vector<uint8_t>{255, 0, 255, 128}));
}

TEST_F(PlayFile, AFileTheLibraryCannotReadPlaysItsRawBytesFromOffset44) {
  std::vector<uint8_t> garbage(200);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  EXPECT_EQ(TapeSamples(garbage), std::vector<uint8_t>(garbage.begin() + 44, garbage.end()));
  EXPECT_TRUE(TapeSamples(std::vector<uint8_t>(30, 0xFF)).empty());  // shorter than the header

  // A WAV header cut off inside its data still plays the data it has.
  std::vector<uint8_t> cut = MakeWav(std::vector<uint8_t>(100, 200));
  cut.resize(60);
  EXPECT_EQ(TapeSamples(cut), std::vector<uint8_t>(16, 200));
}

// The file is read as it plays, a chunk at a time: across the chunks and
// after a rewind in the middle, every form gives its samples in order.
TEST_F(PlayFile, ALongFilePlaysThroughItsChunksAndRewindsToItsStart) {
  std::vector<uint8_t> signal;
  for (size_t i = 0; i < 3 * kTapeChunk + 123; ++i) signal.push_back(static_cast<uint8_t>((i * 7919) >> 5));
  std::vector<uint8_t> raw(44, 0xEE);  // no header the library reads: the bytes from offset 44 play
  raw.insert(raw.end(), signal.begin(), signal.end());
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {{"8-bit mono", MakeWav(signal)}, {"16-bit stereo", MakeWav(signal, {2, 16})}, {"raw", raw}};
  for (const Case& c : cases) {
    EXPECT_EQ(TapeSamples(c.file), signal) << c.name;
    Machine m;
    ASSERT_EQ(OpenPlayFile(m, Write("long.wav", c.file), false), "") << c.name;
    for (size_t i = 0; i < kTapeChunk + 5; ++i) ASSERT_EQ(TapeInputLevel(m), signal[i] >= 91) << c.name << " " << i;
    TapeRewind(m);
    for (size_t i = 0; i < signal.size(); ++i) ASSERT_EQ(TapeInputLevel(m), signal[i] >= 91) << c.name << " " << i;
    EXPECT_FALSE(TapeInputLevel(m)) << c.name << ": past the end the tape reads low";
    EXPECT_EQ(m.tape.position, signal.size() + 1) << c.name;
  }
}

// A damaged MPEG stream (found by the tape's fuzz target) decodes to other
// samples when the library is asked for other block sizes: the source asks
// for the same blocks whatever the deck reads, so every way of reading it,
// and a rewind, gives the same samples.
TEST_F(PlayFile, ADamagedStreamGivesTheSameSamplesHoweverItIsRead) {
  std::ifstream in(std::string(KV_TEST_DATA) + "/damaged_mpeg.mp3", std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(file.empty());
  const std::vector<uint8_t> whole = TapeSamples(file);
  for (size_t step : {size_t(1), size_t(7), size_t(4096)}) {
    std::unique_ptr<TapeSource> tape = TapeSourceOfBytes(file);
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<uint8_t> samples(whole.size() + 100);
      size_t got = 0;
      while (const size_t n = tape->Read(samples.data() + got, std::min(step, samples.size() - got))) got += n;
      samples.resize(got);
      EXPECT_EQ(samples, whole) << "steps of " << step << ", pass " << pass;
      tape->Rewind();
    }
  }
}

// A restored state puts the tape at its place: forward from where the deck
// stands, back through the start, across chunks, and past the end.
TEST(TapeWind, TheNextReadIsTheSampleAtThePlace) {
  std::vector<uint8_t> signal(3 * kTapeChunk);
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = (i * i >> 4) % 7 < 3 ? 200 : 20;
  Machine m;
  InsertTapeSamples(m, signal);
  struct Case {
    size_t readFirst, place;
  } cases[] = {{0, 5}, {10, 2 * kTapeChunk + 3}, {kTapeChunk + 7, 9}, {100, kTapeChunk}, {5, signal.size()},
               {0, signal.size() + 50}, {2 * kTapeChunk, 2 * kTapeChunk}};
  for (const Case& c : cases) {
    TapeRewind(m);
    for (size_t i = 0; i < c.readFirst; ++i) TapeInputLevel(m);
    TapeWind(m, c.place);
    EXPECT_EQ(m.tape.position, c.place);
    for (size_t i = c.place; i < c.place + 40; ++i)
      ASSERT_EQ(TapeInputLevel(m), i < signal.size() && signal[i] >= 91) << c.readFirst << " to " << c.place << ": " << i;
  }
}

TEST_F(PlayFile, OpeningRewindsAndAMissingFileIsCreatedEmpty) {
  Machine m;
  const std::string path = Write("a.wav", MakeWav({200, 10, 200, 10}));
  ASSERT_EQ(OpenPlayFile(m, path, false), "");
  EXPECT_EQ(m.tape.playName, path);
  EXPECT_TRUE(TapeInputLevel(m));
  EXPECT_FALSE(TapeInputLevel(m));
  TapeRewind(m);
  EXPECT_TRUE(TapeInputLevel(m));

  const fs::path missing = dir / "load.wav";
  EXPECT_EQ(OpenPlayFile(m, missing.string(), true), "");
  ASSERT_TRUE(fs::is_regular_file(missing));
  EXPECT_EQ(fs::file_size(missing), 0u);
  EXPECT_FALSE(TapeInputLevel(m));  // a silent tape

  // Something that is not a regular file is neither read nor replaced.
  fs::create_directory(dir / "folder.wav");
  EXPECT_NE(OpenPlayFile(m, (dir / "folder.wav").string(), true), "");
  EXPECT_TRUE(fs::is_directory(dir / "folder.wav"));
  EXPECT_FALSE(m.tape.source);
  EXPECT_NE(OpenPlayFile(m, (dir / "nothing.wav").string(), false), "");
  EXPECT_FALSE(fs::exists(dir / "nothing.wav"));
}

// An ejected tape reads low, also with the motor on (no fast loading), and
// its file stays as it was.
TEST_F(PlayFile, AnEjectedTapeIsSilentUntilTheNextOpens) {
  Machine m;
  const std::vector<uint8_t> wav = MakeWav({200, 200, 200});
  const std::string path = Write("a.wav", wav);
  ASSERT_EQ(OpenPlayFile(m, path, false), "");
  m.ports[5] = 0x40;
  ASSERT_TRUE(TapeLoading(m));
  TapeEject(m);
  EXPECT_EQ(m.tape.playName, "");
  EXPECT_FALSE(TapeLoading(m));
  EXPECT_FALSE(TapeInputLevel(m));
  EXPECT_EQ(fs::file_size(path), wav.size());
  ASSERT_EQ(OpenPlayFile(m, path, false), "");
  EXPECT_TRUE(TapeInputLevel(m));
}

}  // namespace
