#pragma once
// The CPU-bound mix that the run loop benchmarks run: loads, 8-bit ALU,
// (IX+d) operands, CB bit operations, 16-bit arithmetic, a call with a
// push/pop and a taken relative jump, DJNZ and an LDIR block move of 64
// bytes, in flat RAM, with an IM 1 handler that acknowledges the video
// interrupt as the machine's software does. One copy of the bytes serves
// the in-process benchmark, tvcrun and the libz80ex driver alike.

#include <array>
#include <cstdint>
#include <vector>

namespace mix {

inline constexpr int kStart = 0x8000;

struct Piece {
  int at;
  std::vector<uint8_t> bytes;
};

inline const std::vector<Piece>& Pieces() {
  static const std::vector<Piece> pieces = {
      {0x8000,
       {
           0x31, 0x00, 0xF0,        // 8000 LD SP,F000h
           0xDD, 0x21, 0x00, 0x90,  // 8003 LD IX,9000h
           0x21, 0x00, 0xA0,        // 8007 loop: LD HL,A000h
           0x06, 0x20,              // 800A LD B,20h
           0x7E,                    // 800C inner: LD A,(HL)
           0x80,                    // 800D ADD A,B
           0x77,                    // 800E LD (HL),A
           0x23,                    // 800F INC HL
           0xDD, 0x86, 0x05,        // 8010 ADD A,(IX+5)
           0xDD, 0x77, 0x06,        // 8013 LD (IX+6),A
           0xE6, 0x0F,              // 8016 AND 0Fh
           0x5F,                    // 8018 LD E,A
           0x16, 0x00,              // 8019 LD D,0
           0x19,                    // 801B ADD HL,DE
           0xCB, 0x46,              // 801C BIT 0,(HL)
           0xCB, 0x13,              // 801E RL E
           0xCD, 0x40, 0x80,        // 8020 CALL 8040h
           0x10, 0xE7,              // 8023 DJNZ inner
           0x21, 0x00, 0xA0,        // 8025 LD HL,A000h
           0x11, 0x00, 0xB0,        // 8028 LD DE,B000h
           0x01, 0x40, 0x00,        // 802B LD BC,0040h
           0xED, 0xB0,              // 802E LDIR
           0xED, 0x52,              // 8030 SBC HL,DE
           0xC3, 0x07, 0x80,        // 8032 JP loop
       }},
      {0x8040,
       {
           0xC5,        // 8040 PUSH BC
           0x2B,        // 8041 DEC HL
           0x3E, 0x12,  // 8042 LD A,12h
           0xFE, 0x34,  // 8044 CP 34h
           0x20, 0x01,  // 8046 JR NZ,8049h
           0x00,        // 8048 NOP
           0xC1,        // 8049 POP BC
           0xC9,        // 804A RET
       }},
      {0x0038,
       {
           0xF5,        // 0038 PUSH AF
           0xD3, 0x07,  // 0039 OUT (07h),A  acknowledge
           0xF1,        // 003B POP AF
           0xFB,        // 003C EI
           0xC9,        // 003D RET
       }},
  };
  return pieces;
}

// The whole 64 KB address space with the pieces in place.
inline std::vector<uint8_t> Image() {
  std::vector<uint8_t> image(0x10000, 0);
  for (const Piece& p : Pieces())
    for (size_t i = 0; i < p.bytes.size(); ++i) image[p.at + i] = p.bytes[i];
  return image;
}

}  // namespace mix
