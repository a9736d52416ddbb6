/*
 * Serves a debugger client that speaks DZRP by turning its byte stream into calls on the target
 * machine. Feed gathers a message across any number of calls, Command finds its row in the command
 * table, checks the payload size and runs the handler, and Respond appends the framed result to
 * out_. Stops travel the other way: Stopped turns them into notifications, but only while
 * awaiting_ says the client believes the machine is running. Breakpoints and watchpoints are kept
 * in maps from the client's terms to the target's handles.
 */
#include "remote/dzrp_server.h"

#include <algorithm>

namespace {

constexpr char kMachineName[] = "KAVRILON2";
constexpr uint8_t kMachineUnknown = 0;

// Reads low byte first: 34 12 gives 0x1234. There is no bounds check here; the handlers rely on
// the minimum in their command's row, so a handler that reads further needs a larger minimum.
int Le16(const std::vector<uint8_t>& p, size_t at) { return p[at] | p[at + 1] << 8; }
void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// SET_REGISTER's numbers: a pair whole, or its low or high byte.
enum class Part : uint8_t { Whole, Low, High };
struct RegRow {
  uint8_t number;
  RegPair pair;
  Part part;
};
// The numbers are the client's, not positions in the table. The interrupt mode, number 13, is
// missing because it is no register pair; SetRegister handles it before the search.
constexpr RegRow kRegs[] = {
    {0, RegPair::PC, Part::Whole},  {1, RegPair::SP, Part::Whole},   {2, RegPair::AF, Part::Whole},
    {3, RegPair::BC, Part::Whole},  {4, RegPair::DE, Part::Whole},   {5, RegPair::HL, Part::Whole},
    {6, RegPair::IX, Part::Whole},  {7, RegPair::IY, Part::Whole},   {8, RegPair::AF2, Part::Whole},
    {9, RegPair::BC2, Part::Whole}, {10, RegPair::DE2, Part::Whole}, {11, RegPair::HL2, Part::Whole},
    {14, RegPair::AF, Part::Low},   {15, RegPair::AF, Part::High},   {16, RegPair::BC, Part::Low},
    {17, RegPair::BC, Part::High},  {18, RegPair::DE, Part::Low},    {19, RegPair::DE, Part::High},
    {20, RegPair::HL, Part::Low},   {21, RegPair::HL, Part::High},   {22, RegPair::IX, Part::Low},
    {23, RegPair::IX, Part::High},  {24, RegPair::IY, Part::Low},    {25, RegPair::IY, Part::High},
    {26, RegPair::AF2, Part::Low},  {27, RegPair::AF2, Part::High},  {28, RegPair::BC2, Part::Low},
    {29, RegPair::BC2, Part::High}, {30, RegPair::DE2, Part::Low},   {31, RegPair::DE2, Part::High},
    {32, RegPair::HL2, Part::Low},  {33, RegPair::HL2, Part::High},  {34, RegPair::IR, Part::Low},
    {35, RegPair::IR, Part::High},
};
constexpr uint8_t kRegIm = 13;

uint8_t ReasonOf(const Stop& stop) {
  switch (stop.why) {
    case StopWhy::Paused: return DzrpServer::kManual;
    case StopWhy::Step: return DzrpServer::kNone;
    case StopWhy::Breakpoint: return DzrpServer::kBreakpoint;
    case StopWhy::WatchRead: return DzrpServer::kWatchRead;
    case StopWhy::WatchWrite: return DzrpServer::kWatchWrite;
    // The client has no reason code for an access watchpoint, so the direction of the access that
    // hit decides between the read and the write code.
    case StopWhy::WatchAccess: return stop.written ? DzrpServer::kWatchWrite : DzrpServer::kWatchRead;
    case StopWhy::Ended: return DzrpServer::kOther;
  }
  return DzrpServer::kOther;
}

}  // namespace

// Payload sizes: INIT needs its version, the others their fixed fields.
const DzrpServer::Row DzrpServer::kCommands[] = {
    {1, 3, &DzrpServer::Init},
    {2, 0, &DzrpServer::Close},
    {3, 0, &DzrpServer::GetRegisters},
    {4, 3, &DzrpServer::SetRegister},
    {6, 11, &DzrpServer::Continue},
    {7, 0, &DzrpServer::Pause},
    {8, 5, &DzrpServer::ReadMem},
    {9, 3, &DzrpServer::WriteMem},
    {15, 0, &DzrpServer::Loopback},
    {20, 2, &DzrpServer::ReadPort},
    {21, 3, &DzrpServer::WritePort},
    {23, 1, &DzrpServer::InterruptOnOff},
    {40, 3, &DzrpServer::AddBreakpoint},
    {41, 2, &DzrpServer::RemoveBreakpoint},
    {42, 6, &DzrpServer::AddWatchpoint},
    {43, 6, &DzrpServer::RemoveWatchpoint},
    {50, 0, &DzrpServer::ReadState},
    {51, 0, &DzrpServer::WriteState},
};

void DzrpServer::Attached() {
  // The machine runs on; a client that connects to a stopped machine finds it stopped.
  awaiting_ = target_.Running();
}

// The state between calls is in_ and skipLeft_, so a message may arrive in any pieces and one call
// may carry several messages. The header is taken byte by byte because the length is unknown until
// six bytes are there.
void DzrpServer::Feed(const uint8_t* data, size_t size) {
  size_t i = 0;
  while (i < size) {
    if (skipLeft_) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(skipLeft_, size - i));
      skipLeft_ -= n;
      i += n;
      continue;
    }
    in_.push_back(data[i++]);
    if (in_.size() < 6) continue;
    const uint32_t length = in_[0] | in_[1] << 8 | in_[2] << 16 | static_cast<uint32_t>(in_[3]) << 24;
    // The header alone is enough to answer, so the empty response goes out now and the payload is
    // dropped as it comes, without being stored. skipLeft_ outlives this call; without it the rest
    // of the payload would be read as new headers.
    if (length > kMaxPayload) {
      Respond(in_[4], {});
      skipLeft_ = length;
      in_.clear();
      continue;
    }
    // The rest of the message at once, as far as it has come.
    const size_t want = 6 + static_cast<size_t>(length) - in_.size();
    // With a length of 5 and only the header gathered, want is 5; if 3 bytes are at hand, those
    // are taken and the next call goes on with the rest.
    const size_t n = std::min(want, size - i);
    in_.insert(in_.end(), data + i, data + i + n);
    i += n;
    if (in_.size() < 6 + static_cast<size_t>(length)) continue;
    const Bytes payload(in_.begin() + 6, in_.end());
    const uint8_t seq = in_[4], id = in_[5];
    in_.clear();
    Command(seq, id, payload);
    // Whatever follows CLOSE in the same chunk is not looked at.
    if (finished_) return;
  }
}

void DzrpServer::Command(uint8_t seq, uint8_t id, const Bytes& payload) {
  for (const Row& r : kCommands) {
    if (r.id != id) continue;
    // A payload longer than the minimum is passed on whole, as WRITE_MEM and the breakpoint
    // condition need. One that is too short never reaches the handler, which could otherwise read
    // past its end.
    Respond(seq, payload.size() < r.minimum ? Bytes() : (this->*r.handler)(payload));
    // The notification has to follow the response to PAUSE, and the handler runs before that
    // response is written, so it leaves a flag that is used up here.
    if (stoodAlready_) {
      stoodAlready_ = false;
      Notify(kManual, target_.Register(RegPair::PC), {});
    }
    return;
  }
  Respond(seq, {});
}

void DzrpServer::Respond(uint8_t seq, const Bytes& payload) {
  // The length counts the sequence byte but not itself: an empty response is 01 00 00 00 and then
  // the sequence number.
  Put32(out_, static_cast<uint32_t>(payload.size() + 1));
  out_ += static_cast<char>(seq);
  out_.append(payload.begin(), payload.end());
}

void DzrpServer::Notify(uint8_t reason, int address, const std::string& text) {
  Bytes p;
  p.reserve(5 + text.size());
  p.push_back(kNtfPause);
  p.push_back(reason);
  Put16(p, address);
  p.push_back(0);  // a plain 64 KB address
  for (char c : text) p.push_back(static_cast<uint8_t>(c));
  p.push_back(0);
  Respond(0, p);
}

// One resume earns one notification: awaiting_ is cleared first, and further stops are dropped
// until Continue sets it again.
void DzrpServer::Stopped(const Stop& stop) {
  if (!awaiting_) return;
  awaiting_ = false;
  Notify(ReasonOf(stop), stop.address, stop.words);
}

DzrpServer::Bytes DzrpServer::Init(const Bytes& p) {
  // Only the major number is compared. A client of 2.0.0 gets status 0 and its own 2.0.0 back; one
  // of 1.x gets status 1 and our version.
  const bool same = p[0] == kVersion[0];
  Bytes out;
  out.push_back(same ? 0 : 1);
  for (int i = 0; i < 3; ++i) out.push_back(same ? p[i] : kVersion[i]);
  out.push_back(kMachineUnknown);
  for (char c : kMachineName) out.push_back(static_cast<uint8_t>(c));  // with its NUL
  return out;
}

DzrpServer::Bytes DzrpServer::Close(const Bytes&) {
  finished_ = true;
  return {};
}

DzrpServer::Bytes DzrpServer::GetRegisters(const Bytes&) {
  Bytes out;
  for (RegPair r : {RegPair::PC, RegPair::SP, RegPair::AF, RegPair::BC, RegPair::DE, RegPair::HL, RegPair::IX,
                    RegPair::IY, RegPair::AF2, RegPair::BC2, RegPair::DE2, RegPair::HL2})
    Put16(out, target_.Register(r));
  const int ir = target_.Register(RegPair::IR);
  out.push_back(static_cast<uint8_t>(ir & 0xFF));
  out.push_back(static_cast<uint8_t>(ir >> 8));
  out.push_back(static_cast<uint8_t>(target_.InterruptMode()));
  out.push_back(0);  // reserved
  out.push_back(0);  // no slots: the page map is not given as banks
  return out;
}

DzrpServer::Bytes DzrpServer::SetRegister(const Bytes& p) {
  const uint8_t number = p[0];
  const int value = Le16(p, 1);
  if (number == kRegIm) {
    // A mode above 2 is ignored, and so is an unknown register number below; the response is empty
    // either way.
    if (value <= 2) target_.SetInterruptMode(value);
    return {};
  }
  for (const RegRow& r : kRegs) {
    if (r.number != number) continue;
    const int old = target_.Register(r.pair);
    // A half register is merged into the pair's other half: number 15 with value 0x12 turns an AF
    // of 0x34C0 into 0x12C0.
    const int v = r.part == Part::Whole ? value
                  : r.part == Part::Low ? (old & 0xFF00) | (value & 0xFF)
                                        : (old & 0x00FF) | (value & 0xFF) << 8;
    target_.SetRegister(r.pair, v);
  }
  return {};
}

DzrpServer::Bytes DzrpServer::Continue(const Bytes& p) {
  Motion m;
  // Two optional temporary breakpoints, each a flag byte and an address, fill bytes 0 to 5. The
  // kind of motion is byte 6 and the range is bytes 7 to 10, which makes the table's minimum of
  // 11.
  for (size_t at : {size_t{0}, size_t{3}})
    if (p[at]) m.temporary.push_back(Le16(p, at + 1));
  switch (p[6]) {
    case 1: m.kind = Motion::StepOutOfRange; break;
    case 2: m.kind = Motion::StepOut; break;
    default: m.kind = Motion::Continue; break;
  }
  m.start = Le16(p, 7);
  m.end = Le16(p, 9);
  // Set before the machine resumes, because Stopped discards a stop that arrives while this is
  // false.
  awaiting_ = true;
  target_.Resume(m);
  return {};
}

DzrpServer::Bytes DzrpServer::Pause(const Bytes&) {
  if (awaiting_)
    target_.Pause();  // the stop is announced as soon as the machine stands
  else
    stoodAlready_ = true;  // announced right after the response
  return {};
}

DzrpServer::Bytes DzrpServer::ReadMem(const Bytes& p) {
  const int address = Le16(p, 1), size = Le16(p, 3);
  Bytes out;
  out.reserve(size);
  // Addresses wrap at 64 KB: two bytes from 0xFFFF are those at 0xFFFF and 0x0000.
  for (int i = 0; i < size; ++i) out.push_back(target_.Peek((address + i) & 0xFFFF));
  return out;
}

DzrpServer::Bytes DzrpServer::WriteMem(const Bytes& p) {
  const int address = Le16(p, 1);
  // The data starts at payload byte 3, so i = 3 writes to the address itself.
  for (size_t i = 3; i < p.size(); ++i) target_.Poke((address + static_cast<int>(i) - 3) & 0xFFFF, p[i]);
  return {};
}

DzrpServer::Bytes DzrpServer::Loopback(const Bytes& p) { return p.size() <= kMaxLoopback ? p : Bytes(); }

DzrpServer::Bytes DzrpServer::ReadPort(const Bytes& p) { return {target_.PortRead(Le16(p, 0))}; }

DzrpServer::Bytes DzrpServer::WritePort(const Bytes& p) {
  target_.PortWrite(Le16(p, 0), p[2]);
  return {};
}

DzrpServer::Bytes DzrpServer::InterruptOnOff(const Bytes& p) {
  target_.EnableInterrupts(p[0] != 0);
  return {};
}

DzrpServer::Bytes DzrpServer::AddBreakpoint(const Bytes& p) {
  const int address = Le16(p, 0);
  // The condition runs to its NUL (or to the end of a message that lacks one).
  const auto nul = std::find(p.begin() + 3, p.end(), 0);
  const std::string condition(p.begin() + 3, nul);
  std::string error;
  Bytes out;
  // Ids go from 1 to 0xFFFF and are not reused after a removal, since 0 means failure and the
  // field has 16 bits. Once they run out the target is not asked at all. A refused breakpoint uses
  // up no id.
  const int handle = nextId_ > 0xFFFF ? 0 : target_.AddBreakpoint(address, condition, error);
  if (!handle) {
    Put16(out, 0);
    return out;
  }
  breakpoints_[nextId_] = handle;
  Put16(out, nextId_++);
  return out;
}

DzrpServer::Bytes DzrpServer::RemoveBreakpoint(const Bytes& p) {
  if (const auto it = breakpoints_.find(Le16(p, 0)); it != breakpoints_.end()) {
    target_.Remove(it->second);
    breakpoints_.erase(it);
  }
  return {};
}

DzrpServer::Bytes DzrpServer::Watchpoint(const Bytes& p, bool add) {
  const int start = Le16(p, 0), size = Le16(p, 3);
  const uint8_t access = p[5] & 3;
  const bool ok = access && size > 0;
  // The masked access is part of the key, so a removal finds its watchpoint only with the same
  // start, size and access as when it was added.
  const auto key = std::make_tuple(start, size, access);
  const auto it = watchpoints_.find(key);
  if (!add) {
    if (it != watchpoints_.end()) {
      target_.Remove(it->second);
      watchpoints_.erase(it);
    }
    return {};
  }
  if (it != watchpoints_.end()) return {0};  // the same watchpoint twice is one
  std::string error;
  const int handle = ok ? target_.AddWatchpoint(start, size, static_cast<WatchKind>(access), error) : 0;
  if (handle) watchpoints_[key] = handle;
  // One byte answers an addition: 0 when the watchpoint is armed, 1 when the request was invalid
  // or the target refused it.
  return {static_cast<uint8_t>(handle ? 0 : 1)};
}

DzrpServer::Bytes DzrpServer::ReadState(const Bytes&) { return target_.SaveState(); }

DzrpServer::Bytes DzrpServer::WriteState(const Bytes& p) {
  target_.LoadState(p);
  return {};
}
