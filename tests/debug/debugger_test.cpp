/*
 * Runs short Z80 programs poked into flat RAM under a debugger and checks where they stop, why,
 * and what state is left behind. A rig ties machine, host and debugger together; a test arms
 * rules, lets the program run or step, then reads PC, registers and the stop reason. Most programs
 * end in a *BREAK trap, which stops the run with an empty reason, so a rule that never fires still
 * ends in a known place. Other tests cover rule refusal, expressions, symbol files, the trace and
 * the symbolic listing.
 */
#include "debug/debugger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hw/memory.h"
#include "hw/ports.h"
#include "run/debug_steps.h"
#include "run/run_loop.h"
#include "support/flat_machine.h"

namespace {

// Ends a run that never meets its break after a few frames.
struct GuardHost : HeadlessHost {
  Machine* m = nullptr;
  int frames = 0;
  // The fifth yield clears running, so a program that loops forever ends as a failed expectation
  // instead of a hung test. The pointer m must be set before the first yield, which the
  // constructor of Rig does.
  void Yield() override {
    if (++frames >= 5) m->cpu.running = 0;
  }
};

// The machine is declared before the debugger because d is built from f.m. The constructor stores
// pointers to its own members and a lambda that holds this, so a Rig has to stay where it was
// constructed and must not be copied.
struct Rig {
  FlatMachine f;
  GuardHost host;
  Debugger d{f.m};
  std::vector<std::string> logged;
  Rig() {
    host.m = &f.m;
    f.m.host = &host;
    f.m.options.fast = true;
    d.onLog = [this](const std::string& line) { logged.push_back(line); };
  }
  Machine& m() { return f.m; }
  // Add gives 0 for a refused rule and puts the reason in e. The ASSERT leaves only this helper,
  // so the calling test is marked failed but runs on.
  void Arm(const BreakRule& s) {
    std::string e;
    ASSERT_NE(d.Add(s, e), 0) << e;
  }
};

// With the default of 1 hit the rule fires on its first match; an empty condition puts no further
// demand on it.
BreakRule Rule(BreakKind kind, std::string where, std::string condition = {}, int hits = 1) {
  BreakRule s;
  s.kind = kind;
  s.where = std::move(where);
  s.condition = std::move(condition);
  s.hits = hits;
  return s;
}

// LD B,5 / loop: LD A,B / LD (9000h),A / LD HL,9000h / LD C,(HL) / OUT (1),A / IN A,(5Ah) / DJNZ loop / *BREAK
const std::initializer_list<int> kLoop = {0x06, 0x05, 0x78, 0x32, 0x00, 0x90, 0x21, 0x00, 0x90, 0x4E,
                                          0xD3, 0x01, 0xDB, 0x5A, 0x10, 0xF2, 0xFD, 0xF3};

TEST(Debugger, EachKindStopsAtTheExactInstructionAndSaysWhy) {
  // The expected PC depends on the kind: an Execute rule stops before its instruction, while
  // memory and port rules stop after the access is complete. The write at 8003h is three bytes
  // long, so that stop shows PC 8006h although the reason names 8003h.
  struct Row {
    const char* why;
    BreakRule rule;
    int pc, b;
    const char* words;
  };
  // B counts 5, 4, 3, 2, 1 over the rounds, so it tells in which round the stop came: hit 4 at
  // 8002h means B is 2. Rules that cover both directions count each access: for ports 0-5Ah the
  // OUT with B=5 is hit 1, the IN is hit 2 and the OUT with B=4 is hit 3.
  const Row rows[] = {
      {"before the instruction", Rule(BreakKind::Execute, "8002h"), 0x8002, 5, "breakpoint 1 at 8002h"},
      {"condition", Rule(BreakKind::Execute, "0x8002", "B==3"), 0x8002, 3, "breakpoint 1 at 8002h: B==3"},
      {"memory condition", Rule(BreakKind::Execute, "$800E", "(9000h)==2 && (HL)!=0"), 0x800E, 2,
       "breakpoint 1 at 800Eh: (9000h)==2 && (HL)!=0"},
      {"hit count", Rule(BreakKind::Execute, "32770", "", 4), 0x8002, 2, "breakpoint 1 at 8002h (hit 4)"},
      {"a range", Rule(BreakKind::Execute, "8009h-800Bh"), 0x8009, 5, "breakpoint 1 at 8009h"},
      {"write, after the instruction", Rule(BreakKind::Write, "9000h"), 0x8006, 5, "write of 05h to 9000h at 8003h"},
      {"read through (HL)", Rule(BreakKind::Read, "8FF0h-9000h"), 0x800A, 5, "read of 05h from 9000h at 8009h"},
      {"either, 2nd hit", Rule(BreakKind::Access, "9000h", "", 2), 0x800A, 5, "read of 05h from 9000h at 8009h (hit 2)"},
      {"read watch ignores writes", Rule(BreakKind::Read, "9000h", "B==4"), 0x800A, 4,
       "read of 04h from 9000h at 8009h: B==4"},
      {"port out", Rule(BreakKind::Out, "1"), 0x800C, 5, "out of 05h to port 01h at 800Ah"},
      {"port in", Rule(BreakKind::In, "5Ah"), 0x800E, 5, "in of F3h from port 5Ah at 800Ch"},
      {"port either, range", Rule(BreakKind::Io, "0-5Ah", "", 3), 0x800C, 4, "out of 04h to port 01h at 800Ah (hit 3)"},
      {"an unwatched port", Rule(BreakKind::Out, "2-0FFh"), 0x8012, 0, ""},
  };
  // A fresh rig for each row starts hit counts and rule numbers over, which is why the stop id is
  // 1 whenever a rule fired.
  for (const Row& r : rows) {
    Rig rig;
    rig.f.Poke(0x8000, kLoop);
    rig.m().cpu.PC = 0x8000;
    rig.Arm(r.rule);
    Continue(rig.m(), rig.d);
    EXPECT_EQ(rig.m().cpu.PC, r.pc) << r.why;
    EXPECT_EQ(rig.m().cpu.B, r.b) << r.why;
    EXPECT_EQ(rig.d.StopReason(), r.words) << r.why;
    EXPECT_EQ(rig.d.stopId(), *r.words ? 1 : 0) << r.why;
  }
}

TEST(Debugger, APhysicalWatchSeesItsByteWhereverThePagingShowsIt) {
  Rig rig;
  // Page 2 shows video bank 0 (image 10000h) until port 2 switches U2 in.
  SetPortElement(rig.m(), 2, 0x90);
  // LD A,7 / LD (8000h),A / LD A,0B0h / OUT (2),A / LD A,9 / LD (8000h),A / *BREAK
  rig.f.Poke(0x0000, {0x3E, 0x07, 0x32, 0x00, 0x80, 0x3E, 0xB0, 0xD3, 0x02, 0x3E, 0x09, 0x32, 0x00, 0x80, 0xFD, 0xF3});
  // A physical rule compares offsets in the memory image, not CPU addresses. That is why 10000h is
  // accepted here, though an ordinary rule refuses it as out of range.
  BreakRule s = Rule(BreakKind::Write, "10000h");
  s.physical = true;
  rig.Arm(s);
  Continue(rig.m(), rig.d);
  EXPECT_EQ(rig.d.StopReason(), "write of 07h to image 10000h at 0002h");
  EXPECT_EQ(rig.m().mem.image[0x10000], 7);
  Continue(rig.m(), rig.d);  // the second write lands in U2, not on the watched byte
  EXPECT_EQ(rig.d.StopReason(), "");
  EXPECT_EQ(rig.m().mem.image[0x8000], 9);
}

TEST(Debugger, LogActionWritesALineAndGoesOn) {
  Rig rig;
  rig.f.Poke(0x8000, kLoop);
  rig.m().cpu.PC = 0x8000;
  // Five writes reach 9000h, but B<3 holds only for B=2 and B=1. The count therefore ends at 2: a
  // write that fails the condition is not counted.
  BreakRule s = Rule(BreakKind::Write, "9000h", "B<3");
  s.action = BreakAction::Log;
  rig.Arm(s);
  Continue(rig.m(), rig.d);
  EXPECT_EQ(rig.m().cpu.PC, 0x8012) << "ran on to the trap";
  EXPECT_EQ(rig.logged, (std::vector<std::string>{"write of 02h to 9000h at 8003h: B<3",
                                                  "write of 01h to 9000h at 8003h: B<3"}));
  EXPECT_EQ(rig.d.List()[0].count, 2);
}

TEST(Debugger, InterruptAndNmiBreaksStopAtTheHandlerEntry) {
  for (const bool nmi : {false, true}) {
    Rig rig;
    // NOP, NOP, then a JR to itself at 8002h: if the request were not accepted, the program would
    // spin there until the guard host ends the run.
    rig.f.Poke(0x8000, {0x00, 0x00, 0x18, 0xFE});
    Cpu& c = rig.m().cpu;
    c.PC = 0x8001;
    c.SP = 0xA000;
    c.IM = 1;
    c.IFF1 = c.IFF2 = 1;
    (nmi ? c.nmiRequest : c.intRequest) = 1;
    rig.Arm(Rule(nmi ? BreakKind::Nmi : BreakKind::Interrupt, ""));
    rig.Arm(Rule(nmi ? BreakKind::Interrupt : BreakKind::Nmi, ""));  // the other kind never fires
    Continue(rig.m(), rig.d);
    // The stop comes with PC already at the handler, 0066h for the NMI and 0038h for IM 1, while
    // the reason names the address that was interrupted.
    EXPECT_EQ(c.PC, nmi ? 0x0066 : 0x0038);
    EXPECT_EQ(rig.d.StopReason(), nmi ? "NMI accepted at 8001h" : "interrupt accepted at 8001h");
  }
}

TEST(Debugger, StepOverAndOutMatchAStraightRun) {
  // 8000 LD SP,0A000h / CALL 8010h / LD A,1 / *BREAK; the subroutine at 8010: LD B,7 / PUSH BC / POP DE /
  // LD HL,0A100h / LD DE,0A200h / LD BC,4 / LDIR / RET.
  const std::initializer_list<int> program = {0x31, 0x00, 0xA0, 0xCD, 0x10, 0x80, 0x3E, 0x01, 0xFD, 0xF3};
  const std::initializer_list<int> sub = {0x06, 0x07, 0xC5, 0xD1, 0x21, 0x00, 0xA1, 0x11, 0x00, 0xA2,
                                          0x01, 0x04, 0x00, 0xED, 0xB0, 0xC9};
  // Reference run: a new rig goes from 8000h to the given address without stepping. The
  // instruction count is part of the result, so a step that executes one instruction too many or
  // too few shows up even when the registers agree.
  auto straight = [&](int to) {
    Rig rig;
    rig.f.Poke(0x8000, program);
    rig.f.Poke(0x8010, sub);
    rig.m().cpu.PC = 0x8000;
    RunTo(rig.m(), rig.d, to);
    return std::make_tuple(rig.m().cpu.PC, rig.m().cpu.SP, rig.m().cpu.B, rig.m().cpu.C, rig.m().cpu.instructions);
  };
  Rig rig;
  rig.f.Poke(0x8000, program);
  rig.f.Poke(0x8010, sub);
  Machine& m = rig.m();
  m.cpu.PC = 0x8000;
  StepOver(m, rig.d);  // an ordinary instruction: one step
  EXPECT_EQ(m.cpu.PC, 0x8003);
  StepOver(m, rig.d);  // the whole CALL
  EXPECT_EQ(std::make_tuple(m.cpu.PC, m.cpu.SP, m.cpu.B, m.cpu.C, m.cpu.instructions), straight(0x8006));
  EXPECT_EQ(rig.d.StopReason(), "step over to 8006h");

  // Goes back to the CALL to enter it this time. The first pass has returned, so SP is at 0A000h
  // again.
  rig.m().cpu.PC = 0x8003;
  StepInto(m, rig.d);  // into the subroutine
  EXPECT_EQ(m.cpu.PC, 0x8010);
  // LD B, PUSH, POP and the three 16-bit loads take PC from 8010h to 801Dh.
  for (int i = 0; i < 6; ++i) StepInto(m, rig.d);
  EXPECT_EQ(m.cpu.PC, 0x801D);  // at the LDIR
  // LDIR repeats itself until BC is 0. Stepping over it has to finish all four rounds and stop
  // behind its two bytes, at 801Fh.
  StepOver(m, rig.d);
  EXPECT_EQ(m.cpu.PC, 0x801F);
  EXPECT_EQ(m.cpu.B << 8 | m.cpu.C, 0);
  StepOut(m, rig.d);  // from the RET itself
  EXPECT_EQ(m.cpu.PC, 0x8006);
  EXPECT_EQ(m.cpu.SP, 0xA000);
  EXPECT_EQ(rig.d.StopReason(), "step out to 8006h");
  EXPECT_FALSE(m.breaks.armed) << "the step's temporary break is gone";
}

// Each of the 16 page pointers covers 4 KB, so 9000h-9FFFh is entry 9. A watch sets that entry to
// null to divert accesses, and entry 8 must stay untouched. Disabling the memory rule brings the
// pointer back even while the port rule is still armed, and after Clear all 16 pointers must equal
// the saved ones.
TEST(Debugger, NothingArmedLeavesTheFastPathAndThePageMapAsTheyWere) {
  Rig rig;
  uint8_t* before[16];
  std::copy(std::begin(rig.m().mem.page), std::end(rig.m().mem.page), before);
  rig.Arm(Rule(BreakKind::Write, "9000h-9FFFh"));
  rig.Arm(Rule(BreakKind::Io, "0-0FFh"));
  EXPECT_TRUE(rig.m().breaks.armed);
  EXPECT_EQ(rig.m().mem.page[9], nullptr) << "the watched piece takes the decoder";
  EXPECT_NE(rig.m().mem.page[8], nullptr);
  ASSERT_TRUE(rig.d.Enable(1, false));
  EXPECT_NE(rig.m().mem.page[9], nullptr);
  rig.d.Clear();
  EXPECT_FALSE(rig.m().breaks.armed);
  EXPECT_FALSE(rig.m().watches.memory || rig.m().watches.ports);
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(rig.m().mem.page)));
}

TEST(Debugger, BadAddressesAndConditionsAreRefusedWithTheReason) {
  struct Row {
    BreakRule rule;
    const char* error;
  };
  // Positions in the messages count from 1: in "B==3 3" the stray 3 is character 6, and the
  // missing parenthesis of "(HL" is reported at 4, one past its end.
  const Row rows[] = {
      {Rule(BreakKind::Execute, "NOWHERE"), "unknown symbol NOWHERE"},
      {Rule(BreakKind::Execute, ""), "an address is missing"},
      {Rule(BreakKind::Execute, "10000h"), "10000h is out of range (at most FFFFh)"},
      {Rule(BreakKind::Out, "100h"), "100h is out of range (at most 00FFh)"},
      {Rule(BreakKind::Write, "9000h-8000h"), "the range 9000h-8000h ends before it starts"},
      {Rule(BreakKind::Execute, "HL"), "the address HL depends on the machine"},
      {Rule(BreakKind::Execute, "0", "B=="), "condition B==: the expression ends too early"},
      {Rule(BreakKind::Execute, "0", "(HL"), "condition (HL: missing ) at 4"},
      {Rule(BreakKind::Execute, "0", "B==3 3"), "condition B==3 3: unexpected 3 at 6"},
      {Rule(BreakKind::Execute, "0", "", 0), "the hit count must be 1 or more"},
  };
  // One rig takes all the rows, so the checks at the end prove that no refused rule left an entry
  // or armed anything.
  Rig rig;
  for (const Row& r : rows) {
    std::string e;
    EXPECT_EQ(rig.d.Add(r.rule, e), 0);
    EXPECT_EQ(e, r.error);
  }
  EXPECT_TRUE(rig.d.List().empty());
  EXPECT_FALSE(rig.m().breaks.armed);
}

TEST(Debugger, ExpressionsReadRegistersFlagsAndMemory) {
  FlatMachine f;
  Cpu& c = f.m.cpu;
  c.A = 0x12; c.B = 3; c.H = 0x90; c.L = 0x00; c.SP = 0x7FF0; c.IX = 0x1234; c.ZF = 1; c.CF = 0;
  c.alt.A = 0x34;
  f.Poke(0x9000, {0x34, 0x12});
  Symbols s;
  s.Set("Loop", 0x8003);
  struct Row {
    const char* text;
    int64_t value;
  };
  // (HL) reads one byte, 34h, while word(HL) reads two with the low byte first, giving 1234h.
  // Division by zero yields 0 instead of stopping the program. Symbol names match in any case:
  // "Loop" is found as loop and as LOOP. AF is 12FEh because only the carry flag was cleared.
  const Row rows[] = {
      {"B==3 && (HL)!=0", 1}, {"SP<0x8000", 1}, {"SP<7FF0h", 0}, {"word(HL)", 0x1234}, {"(HL)+1", 0x35},
      {"loop+3", 0x8006},     {"LOOP", 0x8003}, {"A'", 0x34},    {"ZF && !CF", 1},   {"[A&0Fh]==2", 1},
      {"IXH*256|IXL", 0x1234}, {"-1+2*3", 5},   {"7/0", 0},        {"10%4<<2", 8},     {"$FF^#0F", 0xF0},
      {"B==2 || B==3", 1},    {"~0&255", 255}, {"HL==36864", 1},  {"AF", 0x12FE},
  };
  for (const Row& r : rows) {
    std::string e;
    const auto x = Expression::Parse(r.text, &s, e);
    ASSERT_TRUE(x) << r.text << ": " << e;
    EXPECT_EQ(x->Evaluate(f.m), r.value) << r.text;
  }
}

TEST(Debugger, SymbolFilesOfThreeAssemblersAndBreakpointsThatFollowTheirNames) {
  struct Row {
    const char* text;
    const char* name;
    int value;
  };
  const Row rows[] = {
      {"START\tEQU 08000H\nLOOP\tEQU 08003H\n", "LOOP", 0x8003},  // pasmo
      {"start:\tequ $8000\nloop:\tequ $8003\n", "loop", 0x8003},  // z80asm
      {"8000  START:\r\n8003  LOOP:\r\n", "LOOP", 0x8003},        // ours
      {"DEFC loop = 0x8003 ; a comment\n\n", "LOOP", 0x8003},
  };
  for (const Row& r : rows) {
    Symbols s;
    EXPECT_EQ(s.Parse(r.text), "") << r.text;
    EXPECT_EQ(s.Find(r.name), r.value) << r.text;
    ASSERT_NE(s.NameAt(r.value), nullptr);
  }
  Symbols s;
  EXPECT_EQ(s.Parse("LOOP EQU 8003H\nthis is no symbol\n"), "line 2 is no symbol definition: this is no symbol");
  EXPECT_EQ(s.Parse("; only a comment\n"), "no symbols in the file");

  Rig rig;
  ASSERT_EQ(rig.d.LoadSymbols("LOOP EQU 08003H\nDATA EQU 09000H\n"), "");
  rig.Arm(Rule(BreakKind::Execute, "LOOP"));
  rig.Arm(Rule(BreakKind::Execute, "8003h"));
  // The first minus separates the ends of the range, and each end may be an expression: DATA to
  // DATA+1 is 9000h-9001h now and 9100h-9101h after the next load.
  rig.Arm(Rule(BreakKind::Write, "DATA-DATA+1"));
  ASSERT_EQ(rig.d.LoadSymbols("LOOP EQU 08010H\nDATA EQU 09100H\n"), "");  // re-assembled
  EXPECT_EQ(rig.d.Find(1)->start, 0x8010);
  EXPECT_EQ(rig.d.Find(2)->start, 0x8003) << "set by number: stays";
  EXPECT_EQ(rig.d.Find(3)->start, 0x9100);
  EXPECT_EQ(rig.d.Find(3)->end, 0x9101);
  // A load replaces the whole table. LOOP is no longer in it, so its breakpoint is disabled and
  // keeps the reason, but stays in the list under its number.
  ASSERT_EQ(rig.d.LoadSymbols("DATA EQU 09100H\n"), "");
  EXPECT_FALSE(rig.d.Find(1)->rule.enabled);
  EXPECT_EQ(rig.d.Find(1)->problem, "unknown symbol LOOP");
  ASSERT_EQ(rig.d.LoadSymbols("LOOP EQU 08020H\n"), "");  // the name is back: so is the breakpoint
  EXPECT_TRUE(rig.d.Find(1)->rule.enabled);
  EXPECT_EQ(rig.d.Find(1)->start, 0x8020);
}

TEST(Debugger, TraceKeepsItsRangeAndItsSizeLimit) {
  Rig rig;
  rig.f.Poke(0x8000, kLoop);
  rig.m().cpu.PC = 0x8000;
  rig.d.StartTrace(0x8002, 0x8003, 1 << 20);
  Continue(rig.m(), rig.d);
  // A line shows the registers before its instruction runs: A is still FFh at LD A,B, and C is FFh
  // because LD C,(HL) has not been reached yet.
  const std::string& t = rig.d.trace();
  EXPECT_EQ(t.substr(0, t.find('\n')),
            "8002  78          LD A,B               AF=FFFF BC=05FF DE=FFFF HL=FFFF IX=FFFF IY=FFFF SP=FFFF");
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 10) << "two lines for each of five rounds";
  EXPECT_EQ(t.find("8000"), std::string::npos);

  Rig small;
  small.f.Poke(0x8000, kLoop);
  small.m().cpu.PC = 0x8000;
  small.d.StartTrace(0, 0xFFFF, 300);
  Continue(small.m(), small.d);
  // The 80 spare characters leave room for the closing notice of 55, but not for one more
  // instruction line of about 94.
  EXPECT_LE(small.d.trace().size(), 300u + 80u);
  EXPECT_NE(small.d.trace().find("trace ends here: the size limit of 300 bytes is reached"), std::string::npos);
  EXPECT_EQ(small.m().cpu.PC, 0x8012) << "the run goes on";
  // No rule was added to this rig, so a trace that has reached its limit must not keep the checks
  // armed.
  EXPECT_FALSE(small.m().breaks.armed);
}

TEST(Debugger, TheListingNamesTargetsAndTraps) {
  FlatMachine f;
  // 8000 DJNZ 8000h / JR NZ,8010h / CALL 8010h / *BREAK / JP 1234h
  f.Poke(0x8000, {0x10, 0xFE, 0x20, 0x0C, 0xCD, 0x10, 0x80, 0xFD, 0xF3, 0xC3, 0x34, 0x12});
  Symbols s;
  s.Set("LOOP", 0x8000);
  s.Set("SUB", 0x8010);
  // Relative targets count from the next instruction: at 8002h the displacement 0Ch gives
  // 8004h+0Ch=8010h, which is SUB. No symbol has the value 1234h, so that JP keeps its number.
  EXPECT_EQ(SymbolicList(f.m, 0x8000, 5, &s),
            (std::vector<std::string>{" 8000 LOOP: DJNZ LOOP", " 8002 JR NZ,SUB", " 8004 CALL SUB", " 8007 *BREAK",
                                      " 8009 JP 1234"}));
  // The symbol table is optional: with a null pointer the same targets appear as numbers and the
  // line at 8000h has no label.
  EXPECT_EQ(SymbolicList(f.m, 0x8000, 2, nullptr), (std::vector<std::string>{" 8000 DJNZ 8000h", " 8002 JR NZ,8010h"}));
}

}  // namespace
