#pragma once
// The CPU-bound programs the run loop benchmarks run, one per kind of work,
// in flat RAM, each with an IM 1 handler that acknowledges the video
// interrupt as the machine's software does. One copy of the bytes serves
// the in-process benchmark, tvcrun and the libz80ex driver alike.
//   mix    loads, 8-bit ALU, (IX+d) operands, CB bit operations, 16-bit
//          arithmetic, a call with a push/pop, a taken relative jump, DJNZ
//          and an LDIR block move of 64 bytes
//   alu    register ALU work, INC/DEC, rotates and register loads
//   call   calls and returns (plain, conditional, RST), pushes and pops
//   index  (IX+d) and (IY+d) loads, arithmetic, INC/DEC and bit operations
//   block  LDIR, LDDR, CPIR and CPDR over 1 KB each

#include <cstdint>
#include <string>
#include <vector>

namespace mix {

inline constexpr int kStart = 0x8000;

struct Piece {
  int at;
  std::vector<uint8_t> bytes;
};

struct Program {
  const char* name;
  std::vector<Piece> pieces;
};

// PUSH AF; OUT (07h),A (acknowledge); POP AF; EI; RET
inline Piece Handler() { return {0x0038, {0xF5, 0xD3, 0x07, 0xF1, 0xFB, 0xC9}}; }

inline const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {"mix",
       {{0x8000,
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
        Handler()}},
      {"alu",
       {{0x8000,
         {
             0x31, 0x00, 0xF0,  // 8000 LD SP,F000h
             0x01, 0x34, 0x12,  // 8003 LD BC,1234h
             0x11, 0x78, 0x56,  // 8006 LD DE,5678h
             0x21, 0xBC, 0x9A,  // 8009 LD HL,9ABCh
             0x80,              // 800C loop: ADD A,B
             0x89,              // 800D ADC A,C
             0x92,              // 800E SUB D
             0x9B,              // 800F SBC A,E
             0xA4,              // 8010 AND H
             0xAD,              // 8011 XOR L
             0xB0,              // 8012 OR B
             0xB9,              // 8013 CP C
             0x3C,              // 8014 INC A
             0x05,              // 8015 DEC B
             0x0C,              // 8016 INC C
             0xC6, 0x17,        // 8017 ADD A,17h
             0xD6, 0x05,        // 8019 SUB 05h
             0x07,              // 801B RLCA
             0x1F,              // 801C RRA
             0x27,              // 801D DAA
             0x57,              // 801E LD D,A
             0x6B,              // 801F LD L,E
             0x2F,              // 8020 CPL
             0xEE, 0x5A,        // 8021 XOR 5Ah
             0x37,              // 8023 SCF
             0x8F,              // 8024 ADC A,A
             0x23,              // 8025 INC HL
             0x1B,              // 8026 DEC DE
             0x19,              // 8027 ADD HL,DE
             0xFE, 0x80,        // 8028 CP 80h
             0x38, 0x01,        // 802A JR C,802Dh
             0x14,              // 802C INC D
             0xC3, 0x0C, 0x80,  // 802D JP loop
         }},
        Handler()}},
      {"call",
       {{0x8000,
         {
             0x31, 0x00, 0xF0,  // 8000 LD SP,F000h
             0xCD, 0x40, 0x80,  // 8003 loop: CALL 8040h
             0xAF,              // 8006 XOR A (Z)
             0xCC, 0x50, 0x80,  // 8007 CALL Z,8050h
             0xC4, 0x50, 0x80,  // 800A CALL NZ,8050h (not taken)
             0xD7,              // 800D RST 10h
             0xC5,              // 800E PUSH BC
             0xE5,              // 800F PUSH HL
             0xE1,              // 8010 POP HL
             0xC1,              // 8011 POP BC
             0xC3, 0x03, 0x80,  // 8012 JP loop
         }},
        {0x8040,
         {
             0xC5,              // 8040 PUSH BC
             0xD5,              // 8041 PUSH DE
             0xCD, 0x50, 0x80,  // 8042 CALL 8050h
             0xD1,              // 8045 POP DE
             0xC1,              // 8046 POP BC
             0xC9,              // 8047 RET
         }},
        {0x8050,
         {
             0xB7,  // 8050 OR A
             0xC0,  // 8051 RET NZ (not taken)
             0xC8,  // 8052 RET Z
         }},
        {0x0010, {0xC9}},  // 0010 RET
        Handler()}},
      {"index",
       {{0x8000,
         {
             0x31, 0x00, 0xF0,        // 8000 LD SP,F000h
             0xDD, 0x21, 0x00, 0x90,  // 8003 loop: LD IX,9000h
             0xFD, 0x21, 0x80, 0x90,  // 8007 LD IY,9080h
             0xDD, 0x7E, 0x01,        // 800B LD A,(IX+1)
             0xFD, 0x86, 0x02,        // 800E ADD A,(IY+2)
             0xDD, 0x77, 0x03,        // 8011 LD (IX+3),A
             0xDD, 0x34, 0x04,        // 8014 INC (IX+4)
             0xFD, 0x35, 0xFB,        // 8017 DEC (IY-5)
             0xDD, 0xAE, 0x05,        // 801A XOR (IX+5)
             0xFD, 0xBE, 0x06,        // 801D CP (IY+6)
             0xDD, 0xCB, 0x06, 0x5E,  // 8020 BIT 3,(IX+6)
             0xFD, 0xCB, 0x07, 0xCE,  // 8024 SET 1,(IY+7)
             0xDD, 0xCB, 0x08, 0x8E,  // 8028 RES 1,(IX+8)
             0xFD, 0xCB, 0x09, 0x16,  // 802C RL (IY+9)
             0xFD, 0x46, 0x03,        // 8030 LD B,(IY+3)
             0xDD, 0x70, 0x0A,        // 8033 LD (IX+10),B
             0xDD, 0x36, 0x0B, 0x55,  // 8036 LD (IX+11),55h
             0xDD, 0x09,              // 803A ADD IX,BC
             0xFD, 0x23,              // 803C INC IY
             0xDD, 0xE5,              // 803E PUSH IX
             0xFD, 0xE1,              // 8040 POP IY
             0xC3, 0x03, 0x80,        // 8042 JP loop
         }},
        Handler()}},
      {"block",
       {{0x8000,
         {
             0x31, 0x00, 0xF0,  // 8000 LD SP,F000h
             0x21, 0x00, 0xA0,  // 8003 loop: LD HL,A000h
             0x11, 0x00, 0xB0,  // 8006 LD DE,B000h
             0x01, 0x00, 0x04,  // 8009 LD BC,0400h
             0xED, 0xB0,        // 800C LDIR
             0x21, 0xFF, 0xB3,  // 800E LD HL,B3FFh
             0x11, 0xFF, 0xC3,  // 8011 LD DE,C3FFh
             0x01, 0x00, 0x04,  // 8014 LD BC,0400h
             0xED, 0xB8,        // 8017 LDDR
             0x21, 0x00, 0xA0,  // 8019 LD HL,A000h
             0x01, 0x00, 0x04,  // 801C LD BC,0400h
             0x3E, 0x01,        // 801F LD A,01h
             0xED, 0xB1,        // 8021 CPIR (no match: the whole kilobyte)
             0x2B,              // 8023 DEC HL
             0x01, 0x00, 0x04,  // 8024 LD BC,0400h
             0xED, 0xB9,        // 8027 CPDR
             0xC3, 0x03, 0x80,  // 8029 JP loop
         }},
        Handler()}},
  };
  return programs;
}

// The program of that name, or null.
inline const Program* Find(const std::string& name) {
  for (const Program& p : Programs())
    if (name == p.name) return &p;
  return nullptr;
}

// The whole 64 KB address space with the program's pieces in place.
inline std::vector<uint8_t> Image(const Program& program) {
  std::vector<uint8_t> image(0x10000, 0);
  for (const Piece& p : program.pieces)
    for (size_t i = 0; i < p.bytes.size(); ++i) image[p.at + i] = p.bytes[i];
  return image;
}

}  // namespace mix
