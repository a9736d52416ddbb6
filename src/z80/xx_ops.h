// The unprefixed page's opcodes, one entry each, for the two places that
// run them: xxHot (z80/xx.h), a switch on the machine's state, and the run
// loop, where every entry is a label of its own and ends with its own tail
// (the next opcode's fetch and jump), so that each opcode's length and
// T-states are constants there and no shared dispatch sits between two
// instructions. The includer defines:
//   KV_OP(x)     the start of opcode 0x<x> (x two hex digits), which sets
//                the defaults len = 1 and t = 4
//   KV_NEXT      the end of a complete instruction: PC moves on by len
//                (jumps, calls and returns set PC themselves and len 0), t
//                T-states are charged
//   KV_LEAVE(s)  the end of an opcode left to the caller as Step::s (the
//                four prefix bytes step PC onto the next byte first)
//   KV_FULL      "Full Z80" as the includer knows it (0, 1, or kAskFull to
//                read the machine's option)
//   KV_IMM8(off) the byte at pc + off (off 1 or 2) of the instruction
//   KV_IMM16     the word at pc + 1
//   KV_A         A (an lvalue of type uint8_t)
// and has m (Machine&), c (Cpu&), pc (PC, possibly 0x10000 off), len and t
// in scope. No include
// guard: it is meant to be read twice.
//
// The regular blocks (LD r,r' and the ALU group) expand through macros
// into one entry per opcode, so the register numbers are constants and the
// compiler emits direct loads and stores; so do the families whose
// register, operation or condition field is not in the low bits.

// The row macros name opcodes by their two hex digits: hi the high digit.
#define KV_LO8(M, hi) M(hi##0) M(hi##1) M(hi##2) M(hi##3) M(hi##4) M(hi##5) M(hi##6) M(hi##7)
#define KV_HI8(M, hi) M(hi##8) M(hi##9) M(hi##A) M(hi##B) M(hi##C) M(hi##D) M(hi##E) M(hi##F)
// One column of the top quarter: opcodes Cl0, Cl8, Dl0, ... Fl8.
#define KV_COL8(M, l0, l8) M(C##l0) M(C##l8) M(D##l0) M(D##l8) M(E##l0) M(E##l8) M(F##l0) M(F##l8)

#define KV_LD(x) KV_OP(x) LdRR(m, KV_A, (0x##x) >> 3 & 7, (0x##x) & 7, t); KV_NEXT;
#define KV_ALU(x) KV_OP(x) Alu<KV_FULL>(m, KV_A, (0x##x) >> 3 & 7, Source(m, KV_A, (0x##x) & 7, t)); KV_NEXT;
#define KV_ALU_N(x) KV_OP(x) Alu<KV_FULL>(m, KV_A, (0x##x) >> 3 & 7, KV_IMM8(1)); len = 2; t = 7; KV_NEXT;
#define KV_JR(x) \
  KV_OP(x) \
  if (Condition(c, ((0x##x) >> 3) - 4)) { pc = TakeRelative(m, pc, KV_IMM8(1)); len = 0; t = 12; } else { len = 2; t = 7; } \
  KV_NEXT;
#define KV_RET(x) \
  KV_OP(x) if (Condition(c, (0x##x) >> 3 & 7)) { pc = Return(m); len = 0; t = 11; } else { t = 5; } KV_NEXT;
#define KV_JP(x) \
  KV_OP(x) \
  if (Condition(c, (0x##x) >> 3 & 7)) { pc = Jump(m, KV_IMM16); len = 0; } else { KV_UNTAKEN_WZ; len = 3; } \
  t = 10; \
  KV_NEXT;
#define KV_CALL(x) \
  KV_OP(x) \
  if (Condition(c, (0x##x) >> 3 & 7)) { pc = Call(m, pc, KV_IMM16); len = 0; t = 17; } else { KV_UNTAKEN_WZ; len = 3; t = 10; } \
  KV_NEXT;
// A JP cc or CALL cc not taken sets WZ to its operand too; only "Full Z80"
// can see it, so only then is the operand read.
#define KV_UNTAKEN_WZ if (FullZ80<KV_FULL>(m)) [[unlikely]] c.WZ = KV_IMM16
#define KV_RST(x) KV_OP(x) pc = Restart(m, pc, (0x##x) & 0x38); len = 0; t = 11; KV_NEXT;

KV_OP(00) KV_NEXT;  // NOP

// 16-bit loads and arithmetic
KV_OP(01) c.C = KV_IMM8(1); c.B = KV_IMM8(2); len = 3; t = 10; KV_NEXT;
KV_OP(11) c.E = KV_IMM8(1); c.D = KV_IMM8(2); len = 3; t = 10; KV_NEXT;
KV_OP(21) c.L = KV_IMM8(1); c.H = KV_IMM8(2); len = 3; t = 10; KV_NEXT;
KV_OP(31) c.SP = KV_IMM16; len = 3; t = 10; KV_NEXT;
KV_OP(09) AddHL<KV_FULL>(m, BC(c)); t = 11; KV_NEXT;
KV_OP(19) AddHL<KV_FULL>(m, DE(c)); t = 11; KV_NEXT;
KV_OP(29) AddHL<KV_FULL>(m, HL(c)); t = 11; KV_NEXT;
KV_OP(39) AddHL<KV_FULL>(m, SPv(c)); t = 11; KV_NEXT;
KV_OP(03) IncPair(c.B, c.C); t = 6; KV_NEXT;
KV_OP(13) IncPair(c.D, c.E); t = 6; KV_NEXT;
KV_OP(23) IncPair(c.H, c.L); t = 6; KV_NEXT;
KV_OP(33) IncPair(c.SP); t = 6; KV_NEXT;
KV_OP(0B) DecPair(c.B, c.C); t = 6; KV_NEXT;
KV_OP(1B) DecPair(c.D, c.E); t = 6; KV_NEXT;
KV_OP(2B) DecPair(c.H, c.L); t = 6; KV_NEXT;
KV_OP(3B) DecPair(c.SP); t = 6; KV_NEXT;
KV_OP(22) StoreHL(m, KV_IMM16); len = 3; t = 16; KV_NEXT;
KV_OP(2A) LoadHL(m, KV_IMM16); len = 3; t = 16; KV_NEXT;
KV_OP(F9) c.SP = HL(c); t = 6; KV_NEXT;

// accumulator loads through memory
KV_OP(02) StoreA(m, KV_A, BC(c)); t = 7; KV_NEXT;
KV_OP(12) StoreA(m, KV_A, DE(c)); t = 7; KV_NEXT;
KV_OP(0A) LoadA(m, KV_A, BC(c)); t = 7; KV_NEXT;
KV_OP(1A) LoadA(m, KV_A, DE(c)); t = 7; KV_NEXT;
KV_OP(32) StoreA(m, KV_A, KV_IMM16); len = 3; t = 13; KV_NEXT;
KV_OP(3A) LoadA(m, KV_A, KV_IMM16); len = 3; t = 13; KV_NEXT;

// INC r, DEC r, LD r,n
KV_OP(04) c.B = Inc8<KV_FULL>(m, c.B); KV_NEXT;
KV_OP(0C) c.C = Inc8<KV_FULL>(m, c.C); KV_NEXT;
KV_OP(14) c.D = Inc8<KV_FULL>(m, c.D); KV_NEXT;
KV_OP(1C) c.E = Inc8<KV_FULL>(m, c.E); KV_NEXT;
KV_OP(24) c.H = Inc8<KV_FULL>(m, c.H); KV_NEXT;
KV_OP(2C) c.L = Inc8<KV_FULL>(m, c.L); KV_NEXT;
KV_OP(3C) KV_A = Inc8<KV_FULL>(m, KV_A); KV_NEXT;
KV_OP(05) c.B = Dec8<KV_FULL>(m, c.B); KV_NEXT;
KV_OP(0D) c.C = Dec8<KV_FULL>(m, c.C); KV_NEXT;
KV_OP(15) c.D = Dec8<KV_FULL>(m, c.D); KV_NEXT;
KV_OP(1D) c.E = Dec8<KV_FULL>(m, c.E); KV_NEXT;
KV_OP(25) c.H = Dec8<KV_FULL>(m, c.H); KV_NEXT;
KV_OP(2D) c.L = Dec8<KV_FULL>(m, c.L); KV_NEXT;
KV_OP(3D) KV_A = Dec8<KV_FULL>(m, KV_A); KV_NEXT;
KV_OP(34) MemPoke(m, HL(c), Inc8<KV_FULL>(m, ReadHL(m))); t = 11; KV_NEXT;
KV_OP(35) MemPoke(m, HL(c), Dec8<KV_FULL>(m, ReadHL(m))); t = 11; KV_NEXT;
KV_OP(06) c.B = KV_IMM8(1); len = 2; t = 7; KV_NEXT;
KV_OP(0E) c.C = KV_IMM8(1); len = 2; t = 7; KV_NEXT;
KV_OP(16) c.D = KV_IMM8(1); len = 2; t = 7; KV_NEXT;
KV_OP(1E) c.E = KV_IMM8(1); len = 2; t = 7; KV_NEXT;
KV_OP(26) c.H = KV_IMM8(1); len = 2; t = 7; KV_NEXT;
KV_OP(2E) c.L = KV_IMM8(1); len = 2; t = 7; KV_NEXT;
KV_OP(3E) KV_A = KV_IMM8(1); len = 2; t = 7; KV_NEXT;
KV_OP(36) MemPoke(m, HL(c), KV_IMM8(1)); len = 2; t = 10; KV_NEXT;

// accumulator rotates: CF, HF and NF only
KV_OP(07) RotateA<KV_FULL>(m, KV_A, KV_A << 1 | KV_A >> 7, KV_A >> 7); KV_NEXT;
KV_OP(0F) RotateA<KV_FULL>(m, KV_A, KV_A >> 1 | KV_A << 7, KV_A & 1); KV_NEXT;
KV_OP(17) RotateA<KV_FULL>(m, KV_A, KV_A << 1 | Carry(c), KV_A >> 7); KV_NEXT;
KV_OP(1F) RotateA<KV_FULL>(m, KV_A, KV_A >> 1 | Carry(c) << 7, KV_A & 1); KV_NEXT;
KV_OP(27) Daa<KV_FULL>(m, KV_A); KV_NEXT;
KV_OP(2F) KV_A ^= 0xFF; SetF<KV_FULL>(m, c.flags | kHF | kNF, KV_A); KV_NEXT;
KV_OP(37) SetF<KV_FULL>(m, (c.flags & (kSF | kZF | kPF)) | kCF, CarryYX(c, KV_A)); KV_NEXT;
KV_OP(3F) SetF<KV_FULL>(m, (c.flags & (kSF | kZF | kPF)) | (c.flags & kCF ? kHF : kCF), CarryYX(c, KV_A)); KV_NEXT;

// exchanges
KV_OP(08) ExchangeAF(c, KV_A); KV_NEXT;
KV_OP(D9) Exx(c); KV_NEXT;
KV_OP(EB) std::swap(c.D, c.H); std::swap(c.E, c.L); KV_NEXT;
KV_OP(E3) ExchangeStackHL(m); t = 19; KV_NEXT;

// relative jumps
KV_OP(10)
  c.B = static_cast<uint8_t>(c.B - 1);
  if (c.B) { pc = TakeRelative(m, pc, KV_IMM8(1)); len = 0; t = 13; } else { len = 2; t = 8; }
  KV_NEXT;
KV_OP(18) pc = TakeRelative(m, pc, KV_IMM8(1)); len = 0; t = 12; KV_NEXT;
KV_JR(20) KV_JR(28) KV_JR(30) KV_JR(38)

KV_LO8(KV_LD, 4) KV_HI8(KV_LD, 4)
KV_LO8(KV_LD, 5) KV_HI8(KV_LD, 5)
KV_LO8(KV_LD, 6) KV_HI8(KV_LD, 6)
KV_LD(70) KV_LD(71) KV_LD(72) KV_LD(73) KV_LD(74) KV_LD(75) KV_LD(77)
KV_OP(76) len = 0; KV_NEXT;  // HALT: stays on its byte until an interrupt moves PC past it
KV_HI8(KV_LD, 7)

KV_LO8(KV_ALU, 8) KV_HI8(KV_ALU, 8)
KV_LO8(KV_ALU, 9) KV_HI8(KV_ALU, 9)
KV_LO8(KV_ALU, A) KV_HI8(KV_ALU, A)
KV_LO8(KV_ALU, B) KV_HI8(KV_ALU, B)
KV_COL8(KV_ALU_N, 6, E)

// returns, jumps, calls, restarts
KV_COL8(KV_RET, 0, 8)
KV_OP(C9) pc = Return(m); len = 0; t = 10; KV_NEXT;
KV_COL8(KV_JP, 2, A)
KV_OP(C3) pc = Jump(m, KV_IMM16); len = 0; t = 10; KV_NEXT;
KV_OP(E9) pc = HL(c); len = 0; KV_NEXT;
KV_COL8(KV_CALL, 4, C)
KV_OP(CD) pc = Call(m, pc, KV_IMM16); len = 0; t = 17; KV_NEXT;
KV_COL8(KV_RST, 7, F)

// stack
KV_OP(C1) SetBC(c, Pop16(m)); t = 10; KV_NEXT;
KV_OP(D1) SetDE(c, Pop16(m)); t = 10; KV_NEXT;
KV_OP(E1) SetHL(c, Pop16(m)); t = 10; KV_NEXT;
KV_OP(F1) PopAF(m, KV_A); t = 10; KV_NEXT;
KV_OP(C5) PushValue(m, BC(c)); t = 11; KV_NEXT;
KV_OP(D5) PushValue(m, DE(c)); t = 11; KV_NEXT;
KV_OP(E5) PushValue(m, HL(c)); t = 11; KV_NEXT;
KV_OP(F5) PushValue(m, KV_A << 8 | PushedFlags<KV_FULL>(m)); t = 11; KV_NEXT;

// ports and interrupts
// xxOutOfLine reads the opcode from the machine: each of these names its own.
KV_OP(D3) c.opcode = 0xD3; KV_LEAVE(OutOfLine);  // OUT (n),A
KV_OP(DB) c.opcode = 0xDB; KV_LEAVE(OutOfLine);  // IN A,(n)
KV_OP(F3) c.IFF1 = c.IFF2 = 0; KV_NEXT;
KV_OP(FB) c.opcode = 0xFB; KV_LEAVE(OutOfLine);  // EI

// prefixes
KV_OP(CB) pc += 1; KV_LEAVE(Bits);
KV_OP(DD) pc += 1; KV_LEAVE(Index);
KV_OP(ED) c.prefix = Prefix::ED; pc += 1; KV_LEAVE(Prefix);
KV_OP(FD) pc += 1; KV_LEAVE(IndexY);

#undef KV_LD
#undef KV_ALU
#undef KV_ALU_N
#undef KV_JR
#undef KV_RET
#undef KV_JP
#undef KV_CALL
#undef KV_RST
#undef KV_UNTAKEN_WZ
#undef KV_LO8
#undef KV_HI8
#undef KV_COL8
