// The benchmark's programs on libz80ex, for a whole-process comparison with
// tvcrun on the same program:
//   z80ex_mix [--mix NAME] FRAMES        run FRAMES frames of 62500 T-states
//   z80ex_mix [--mix NAME] --image FILE  write the 64 KB image for tvcrun --load FILE@0
// NAME is one of bench/mix_program.h's programs, "mix" by default.
// Flat RAM, port writes only acknowledge the interrupt (OUT (07h)), and the
// video interrupt is raised at the first instruction boundary past each
// frame, held until accepted, as the machine's status register does.

#include <z80ex/z80ex.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mix_program.h"

namespace {

struct Board {
  std::vector<uint8_t> ram;
  bool pending = false;
};

Z80EX_BYTE ReadMem(Z80EX_CONTEXT*, Z80EX_WORD a, int, void* b) { return static_cast<Board*>(b)->ram[a]; }
void WriteMem(Z80EX_CONTEXT*, Z80EX_WORD a, Z80EX_BYTE v, void* b) { static_cast<Board*>(b)->ram[a] = v; }
Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE, void* b) {
  if ((port & 0xFF) == 0x07) static_cast<Board*>(b)->pending = false;
}
Z80EX_BYTE ReadVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

}  // namespace

int main(int argc, char** argv) {
  const mix::Program* program = mix::Find("mix");
  if (argc >= 3 && std::strcmp(argv[1], "--mix") == 0) {
    program = mix::Find(argv[2]);
    if (!program) {
      std::fprintf(stderr, "z80ex_mix: no program named %s\n", argv[2]);
      return 2;
    }
    argc -= 2;
    argv += 2;
  }
  if (argc == 3 && std::strcmp(argv[1], "--image") == 0) {
    const std::vector<uint8_t> image = mix::Image(*program);
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "z80ex_mix: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: z80ex_mix [--mix NAME] FRAMES | z80ex_mix [--mix NAME] --image FILE\n");
    return 2;
  }
  const long frames = std::strtol(argv[1], nullptr, 10);
  Board board;
  board.ram = mix::Image(*program);
  Z80EX_CONTEXT* cpu = z80ex_create(ReadMem, &board, WriteMem, &board, ReadPort, &board, WritePort, &board,
                                    ReadVector, &board);
  z80ex_set_reg(cpu, regPC, mix::kStart);
  z80ex_set_reg(cpu, regIM, 1);
  z80ex_set_reg(cpu, regIFF1, 1);
  z80ex_set_reg(cpu, regIFF2, 1);
  uint64_t total = 0, steps = 0;
  for (long f = 0; f < frames; ++f) {
    int clock = 0;
    while (clock <= 62500) {
      if (board.pending) clock += z80ex_int(cpu);
      clock += z80ex_step(cpu);
      ++steps;
    }
    total += 62500;
    board.pending = true;
  }
  std::printf("frames %ld steps %llu tstates %llu PC %04X HL %04X\n", frames, static_cast<unsigned long long>(steps),
              static_cast<unsigned long long>(total), z80ex_get_reg(cpu, regPC), z80ex_get_reg(cpu, regHL));
  z80ex_destroy(cpu);
  return 0;
}
