// Machine programs of our own read a tape signal and a disk image through
// tvcrun: the tape through the status port's bit 5, the disk through the
// controller's ports.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wav_file.h"

namespace fs = std::filesystem;

namespace {

class TvcrunMedia : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  }
  std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream f(dir / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  // Assembles `source` with pasmo into a binary in the folder.
  std::string Assemble(const std::string& name, const std::string& source) {
    std::ofstream(dir / (name + ".asm")) << source;
    const std::string bin = (dir / (name + ".bin")).string();
    const ProcessResult r = RunProcess("pasmo " + (dir / (name + ".asm")).string() + " " + bin + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    return bin;
  }
  ProcessResult Run(const std::string& args) {
    return RunProcess(std::string(TVCRUN_PATH) + " --dir " + dir.str() + " " + args + " 2>" +
                      (dir / "stderr").string());
  }
  std::string Stderr() {
    std::ifstream f(dir / "stderr");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The program at 0x8000 in RAM; it ends at its *BREAK trap (the frame limit only guards).
  std::string Machine(const std::string& bin) {
    return "--no-rom --frames 50 --port 2=0xB0 --load " + bin + "@0x8000 --reg PC=0x8000 --reg SP=0xA000 ";
  }

  TempDir dir{"kv_tvcrun_media"};
};

// Each bit is a run of high samples, long for 1 and short for 0, then a few
// low ones; the program counts the high samples of every run, one per read
// of the status port, and shifts the bits in, highest first.
const char kTapeReader[] = R"(
        org 8000h
        ld hl, 9000h
        ld c, 4
byte:   ld b, 8
        ld e, 0
wlow:   in a, (59h)
        and 20h
        jr z, wlow
        ld d, 1
whigh:  in a, (59h)
        and 20h
        jr z, ended
        inc d
        jr whigh
ended:  ld a, d
        cp 8
        ccf
        ld a, e
        rla
        ld e, a
        djnz wlow
        ld (hl), e
        inc hl
        dec c
        jr nz, byte
        db 0FDh, 0F3h
)";

std::vector<uint8_t> TapeSignal(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> s(100, 20);  // leader
  int n = 0;
  for (uint8_t byte : bytes)
    for (int bit = 7; bit >= 0; --bit, ++n) {
      s.insert(s.end(), (byte >> bit) & 1 ? 12 : 4, n % 2 ? 91 : 255);  // both just and well above the threshold
      s.insert(s.end(), 6, n % 3 ? 90 : 0);
    }
  s.insert(s.end(), 50, 20);
  return s;
}

TEST_F(TvcrunMedia, AProgramReadsBytesFromAWavFileThroughTheTapeBit) {
  const std::vector<uint8_t> bytes = {0x54, 0xA5, 0x00, 0xFF};
  const std::string prog = Assemble("tape", kTapeReader);
  const std::string wav = Write("signal.wav", MakeWav(TapeSignal(bytes), {2, 16, false, true}));
  auto r = Run(Machine(prog) + "--tape " + wav + " --dump-mem " + (dir / "out.bin").string() + "@0x9000:4");
  ASSERT_EQ(r.status, 0) << Stderr();
  EXPECT_EQ(Read("out.bin"), bytes);

  // Without --tape the folder's "load.wav" plays, here an 8-bit mono file.
  Write("load.wav", MakeWav(TapeSignal({0x12, 0x34, 0x56, 0x78})));
  r = Run(Machine(prog) + "--dump-mem " + (dir / "out.bin").string() + "@0x9000:4");
  ASSERT_EQ(r.status, 0) << Stderr();
  EXPECT_EQ(Read("out.bin"), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));

  r = Run(Machine(prog) + "--tape " + (dir / "none.wav").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(Stderr().find("--tape: cannot read"), std::string::npos) << Stderr();

  // A damaged Ogg Vorbis file plays what the library makes of it, and the
  // sanitizer build's leak check passes (libvorbis's own leak is listed in
  // scripts/lsan.supp).
  r = Run(Machine(prog) + "--tape " + std::string(KV_TEST_DATA) + "/broken_vorbis.ogg");
  EXPECT_EQ(r.status, 0) << Stderr();
}

// For each row of the table (parameter, track, sector): select and seek,
// read the sector's 512 bytes, then the status and HW status registers.
const char kDiskReader[] = R"(
        org 8000h
        ld de, 9000h
        ld hl, table
next:   ld a, (hl)
        or a
        jr z, fin
        out (14h), a
        inc hl
        ld a, (hl)
        out (11h), a
        ld a, 10h
        out (10h), a
        inc hl
        ld a, (hl)
        out (12h), a
        inc hl
        ld a, 80h
        out (10h), a
        ld bc, 512
rd:     in a, (13h)
        ld (de), a
        inc de
        dec bc
        ld a, b
        or c
        jr nz, rd
        in a, (10h)
        ld (de), a
        inc de
        in a, (14h)
        ld (de), a
        inc de
        jr next
fin:    db 0FDh, 0F3h
table:  db 01h, 3, 2
        db 81h, 5, 9
        db 01h, 39, 1
        db 0
)";

TEST_F(TvcrunMedia, AProgramReadsSectorsFromADiskImageThroughTheController) {
  // Every byte names its track, side and sector; the boot sector says 2 heads, 9 sectors a track.
  std::vector<uint8_t> disk(368640);
  for (int track = 0; track < 40; ++track)
    for (int side = 0; side < 2; ++side)
      for (int sector = 1; sector <= 9; ++sector)
        for (int i = 0; i < 512; ++i)
          disk[static_cast<size_t>((((track * 2 + side) * 9) + sector - 1) * 512 + i)] =
              static_cast<uint8_t>(track * 5 + side * 100 + sector * 17 + i);
  disk[24] = 9, disk[25] = 0, disk[26] = 2, disk[27] = 0;
  const std::string image = Write("my.dsk", disk);
  std::vector<uint8_t> expected;
  for (auto [track, side, sector] : {std::array{3, 0, 2}, std::array{5, 1, 9}, std::array{39, 0, 1}}) {
    for (int i = 0; i < 512; ++i) expected.push_back(static_cast<uint8_t>(track * 5 + side * 100 + sector * 17 + i));
    expected.push_back(0x00);  // status after the 512th byte
    expected.push_back(0x01);  // HW status
  }
  Write("hbf.rom", std::vector<uint8_t>(16384, 0));  // our own empty interface ROM
  const std::string prog = Assemble("disk", kDiskReader);
  const std::string log = (dir / "fdd.log").string();
  auto r = Run(Machine(prog) + "--floppy --disk " + image + " --fdd-log " + log + " --dump-mem " +
               (dir / "out.bin").string() + "@0x9000:" + std::to_string(expected.size()));
  ASSERT_EQ(r.status, 0) << Stderr();
  EXPECT_EQ(Read("out.bin"), expected);

  std::ifstream f(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u * (5 + 512 + 2));  // one line per access
  // The first byte of track 3 sector 2 is 3 * 5 + 2 * 17 = 0x31.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"Write Parameter REG: 1", "Write Track REG 3", "CMD Seek: 3",
                                      "Write Sector REG: 2", "CMD Read Sector", "Read Data: 1-31 : 1"}));
  EXPECT_EQ(lines[516], "Read Data: 0-30 : 0");  // byte 511, and the counter back at 0
  EXPECT_EQ(lines[517], "Read Status REG: 0");
  EXPECT_EQ(lines[518], "Read HW status REG:1");

  // A disk without the floppy interface is a usage error, and so is one that cannot be read.
  EXPECT_EQ(Run(Machine(prog) + "--disk " + image).status, 2);
  EXPECT_EQ(Run(Machine(prog) + "--floppy --disk " + (dir / "none.dsk").string()).status, 2);
  EXPECT_NE(Stderr().find("--disk: cannot read"), std::string::npos) << Stderr();
}

// Writes track 2, side 1, sector 5 with 512 bytes 0..255,0..255 (the low
// byte of a counter), then reads the sector back to 9000h.
const char kDiskWriter[] = R"(
        org 8000h
        ld a, 81h
        out (14h), a
        ld a, 2
        out (11h), a
        ld a, 10h
        out (10h), a
        ld a, 5
        out (12h), a
        ld a, 0A0h
        out (10h), a
        ld bc, 512
        ld e, 0
wr:     ld a, e
        out (13h), a
        inc e
        dec bc
        ld a, b
        or c
        jr nz, wr
        ld a, 80h
        out (10h), a
        ld hl, 9000h
        ld bc, 512
rd:     in a, (13h)
        ld (hl), a
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, rd
        db 0FDh, 0F3h
)";

TEST_F(TvcrunMedia, AWritableDiskKeepsWhatTheProgramWroteForSaveDisk) {
  std::vector<uint8_t> disk(368640, 0xE5);
  disk[24] = 9, disk[25] = 0, disk[26] = 2, disk[27] = 0;
  const std::string image = Write("my.dsk", disk);
  Write("hbf.rom", std::vector<uint8_t>(16384, 0));
  const std::string prog = Assemble("write", kDiskWriter);
  std::vector<uint8_t> sector(512);
  for (int i = 0; i < 512; ++i) sector[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  std::vector<uint8_t> written = disk;
  std::copy(sector.begin(), sector.end(), written.begin() + ((2 * 2 + 1) * 9 + 4) * 512);

  struct Case {
    const char* options;
    bool writes;
  };
  for (const Case& c : {Case{"--disk-writable ", true}, Case{"", false}}) {
    const std::string saved = (dir / "saved.dsk").string();
    auto r = Run(Machine(prog) + "--floppy --disk " + image + " " + c.options + "--save-disk " + saved +
                 " --dump-mem " + (dir / "back.bin").string() + "@0x9000:512");
    ASSERT_EQ(r.status, 0) << Stderr();
    EXPECT_EQ(Read("back.bin"), c.writes ? sector : std::vector<uint8_t>(512, 0xE5)) << c.options;
    EXPECT_EQ(Read("saved.dsk"), c.writes ? written : disk) << c.options;
    EXPECT_EQ(Read("my.dsk"), disk) << "the disk's own file is never written";
  }
  for (const char* alone : {"--disk-writable", "--save-disk x.dsk"}) {
    EXPECT_EQ(Run(Machine(prog) + alone).status, 2) << alone;
    EXPECT_NE(Stderr().find("needs --floppy"), std::string::npos) << Stderr();
  }
}

}  // namespace
