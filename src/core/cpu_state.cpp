// The processor's and the options' part of the whole-machine state.
// The running flag, the missing-opcode mark and the countdown's "set" mark
// belong to the run in progress, not to the machine: a load keeps them.

#include <cstdint>
#include <limits>
#include <utility>

#include "core/machine.h"
#include "core/machine_state.h"
#include "core/staged_machine.h"

namespace {

// F as eight 0/1 bytes, SF first.
template <class Io, class R>
void Flags(Io& io, R& r) {
  // Both bytes are joined first, so F crosses as one value; the power-on pair 0xD7 and 0x28 gives
  // 0xFF, eight ones.
  int f = r.flags | r.yx;
  for (int bit = 7; bit >= 0; --bit) {
    uint8_t v = f >> bit & 1;
    io.Flag(v);
    // Puts v back into its place, so a v replaced by io.Flag lands in f while an unchanged one
    // leaves f as it was. v must be 0 or 1: a larger value would spill into bits already handled.
    f = (f & ~(1 << bit)) | v << bit;
  }
  // When saving, r is const and these assignments would not compile, hence the constexpr test.
  // Splitting by mask keeps bits 5 and 3 out of flags: 0xFF becomes 0xD7 and 0x28 again.
  if constexpr (Io::kLoading) {
    r.flags = static_cast<uint8_t>(f & ~(kYF | kXF));
    r.yx = static_cast<uint8_t>(f & (kYF | kXF));
  }
}

// One field list serves saving, loading and checking, so the three cannot drift apart. The order
// of the calls is the order of the fields in the state; moving one changes the format.
template <class Io, class M>
void CpuFields(Io& io, M& m) {
  auto& c = m.cpu;
  for (auto* r : {&c.A, &c.B, &c.C, &c.D, &c.E, &c.H, &c.L}) io.Byte(*r);
  Flags(io, c);
  auto& a = c.alt;
  for (auto* r : {&a.A, &a.B, &a.C, &a.D, &a.E, &a.H, &a.L}) io.Byte(*r);
  Flags(io, a);
  // PC and SP may step past either end inside an instruction, so this range relies on the state
  // being taken between instructions.
  for (auto* r : {&c.IX, &c.IY, &c.SP, &c.PC}) io.Int(*r, 0, 0xFFFF);
  io.Int(c.I, 0, 0xFF);
  io.Int(c.R, 0, 0xFF);
  io.Int(c.IM, 0, 2);
  io.Flag(c.IFF1);
  io.Flag(c.IFF2);
  io.Byte(c.opcode);
  io.Int(c.disp, -128, 255);
  // The upper bound is the last enumerator; a prefix added after FDCB needs it moved.
  io.Int(c.prefix, 0, static_cast<int>(Prefix::FDCB));
  io.Int(c.frameClock, 0, 2 * kFrameLength);
  io.U64(c.cycleTotal);
  io.Int(c.instructions, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  io.Int(c.soundCountdown, -kFrameLength, 1 << 24);
  io.Flag(c.resetRequest);
  io.Flag(c.intRequest);
  io.Flag(c.nmiRequest);
  io.Int(c.missedAt, 0, 0xFFFF);
  for (auto& b : c.missedBytes) io.Byte(b);
  // The limit of 4 matches the size of missedBytes.
  io.Int(c.missedLength, 0, 4);
  // Since state version 2: the hidden registers "Full Z80" shows.
  io.Int(c.WZ, 0, 0xFFFF);
  // 0x28 is bits 5 and 3 together, the largest value Q takes.
  io.Int(c.Q, 0, 0x28);
}

// The machine's options; the speed and --no-rom are the program's, not the machine's.
template <class Io, class M>
void OptionFields(Io& io, M& m) {
  auto& o = m.options;
  for (auto* b : {&o.screenBW, &o.screenNoise, &o.sound, &o.floppy, &o.basic22, &o.fullZ80, &o.crtIntEnable,
                  &o.soundIntEnabled, &o.monitorScreen, &o.monitorBorder})
    io.Bool(*b);
}

}  // namespace

void SaveCpuState(const Machine& m, StateWriter& w) { CpuFields(w, m); }
void LoadCpuState(Machine& m, StateReader& r) { CpuFields(r, m); }
// Runs the same list over a StagedMachine; no Machine is passed in, so none is changed through the
// arguments.
void CheckCpuState(StagedMachine& s, StateChecker& r) { CpuFields(r, s); }
void SaveOptionsState(const Machine& m, StateWriter& w) { OptionFields(w, m); }
void LoadOptionsState(Machine& m, StateReader& r) { OptionFields(r, m); }
void CheckOptionsState(StagedMachine& s, StateChecker& r) { OptionFields(r, s); }

// R is masked because it can stand above 255 until the run loop folds it: 0x105 shows as 5.
DeviceView CpuView(const Machine& m) {
  const Cpu& c = m.cpu;
  DeviceView v;
  const std::pair<const char*, int> registers[] = {
      {"A", c.A}, {"F", FlagsByte(c)}, {"B", c.B},   {"C", c.C},       {"D", c.D},      {"E", c.E},
      {"H", c.H}, {"L", c.L},          {"IX", c.IX}, {"IY", c.IY},     {"SP", c.SP},    {"PC", c.PC},
      {"I", c.I}, {"R", c.R & 0xFF},   {"IM", c.IM}, {"IFF1", c.IFF1}, {"IFF2", c.IFF2}};
  for (const auto& [name, value] : registers) v.Number(name, value);
  v.Number("status", m.ports[89]);
  v.Number("soundCountdown", c.soundCountdown);
  return v;
}

// Also shows diskWritable, which OptionFields does not put in the state.
DeviceView OptionsView(const Machine& m) {
  const Options& o = m.options;
  DeviceView v;
  const std::pair<const char*, bool> options[] = {{"screenBW", o.screenBW},
                                                  {"screenNoise", o.screenNoise},
                                                  {"sound", o.sound},
                                                  {"floppy", o.floppy},
                                                  {"basic22", o.basic22},
                                                  {"fullZ80", o.fullZ80},
                                                  {"diskWritable", o.diskWritable},
                                                  {"crtIntEnable", o.crtIntEnable},
                                                  {"soundIntEnabled", o.soundIntEnabled},
                                                  {"monitorScreen", o.monitorScreen},
                                                  {"monitorBorder", o.monitorBorder}};
  // Each bool becomes the number 1 or 0.
  for (const auto& [name, on] : options) v.Number(name, on);
  return v;
}
