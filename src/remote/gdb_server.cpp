/*
 * Serves GDB's remote serial protocol over the target machine. Feed runs a small state machine
 * that cuts packets out of the byte stream, Packet checks and acknowledges them, Reply picks the
 * handler by the first letter, and Send frames the answer into out_. A resume is the exception: it
 * answers nothing at once, and its reply is sent by Stopped when the machine stands again. By the
 * protocol's convention an empty reply means that a packet is not supported, while E01 means it
 * was understood but failed.
 */
#include "remote/gdb_server.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

constexpr char kDigits[] = "0123456789abcdef";
constexpr uint8_t kInterrupt = 0x03;
// Signals of the stop replies.
constexpr int kSigInt = 2, kSigTrap = 5;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A hexadecimal number of one to eight digits, the whole text.
std::optional<uint32_t> HexNumber(std::string_view s) {
  // Eight digits fill 32 bits exactly, so the shift below cannot lose any.
  if (s.empty() || s.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  return v;
}

// Hex pairs into bytes: false when the text is not whole pairs of digits.
bool HexBytes(std::string_view s, std::string& bytes) {
  if (s.size() % 2) return false;
  for (size_t i = 0; i < s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    // Pairs before the bad one are already in bytes, so a caller must drop the result on false.
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi << 4 | lo);
  }
  return true;
}

void PutHex2(std::string& out, int v) {
  out += kDigits[v >> 4 & 15];
  out += kDigits[v & 15];
}

// A register as GDB's Z80 target reads it: low byte first.
void PutLittle16(std::string& out, int v) {
  PutHex2(out, v & 0xFF);
  PutHex2(out, v >> 8 & 0xFF);
}

std::optional<int> Little16(std::string_view s) {
  std::string b;
  // "3412" gives 0x1234. The casts below matter where char is signed: without them a byte of 0x80
  // or more would spread its sign over the high bits.
  if (s.size() != 4 || !HexBytes(s, b)) return std::nullopt;
  return static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8;
}

// "ADDR,LENGTH" with an address inside the Z80's 64 KB.
bool AddressAndLength(std::string_view s, int& address, int& length) {
  const size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  const auto a = HexNumber(s.substr(0, comma)), n = HexNumber(s.substr(comma + 1));
  // The ranges are tested while the numbers are still unsigned, before the narrowing to int. A
  // length of 0x10000 is allowed, as it spans the whole memory.
  if (!a || !n || *a > 0xFFFF || *n > 0x10000) return false;
  address = static_cast<int>(*a);
  length = static_cast<int>(*n);
  return true;
}

// Escapes and repeats undone: the packet as the client meant it. A repeat
// count past the packet size is cut there.
std::string Decode(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    // An escaped byte is sent with bit 5 flipped: } followed by 0x03 stands for #. A } at the very
    // end has nothing to escape and is kept as it is.
    if (c == '}' && i + 1 < raw.size()) {
      out += static_cast<char>(raw[++i] ^ 0x20);
    } else if (c == '*' && i + 1 < raw.size() && !out.empty()) {
      // The count character holds the number of extra copies plus 29. After "0*" a space, which is
      // 32, adds three more zeros and makes "0000"; a character of 29 or less adds none.
      const int n = static_cast<uint8_t>(raw[++i]) - 29;
      for (int k = 0; k < n && out.size() < GdbServer::kPacketSize; ++k) out += out.back();
    } else {
      out += c;
    }
  }
  return out;
}

constexpr char kError[] = "E01";
constexpr char kOk[] = "OK";

// The packets that would reach the host's files or programs: never served.
constexpr std::string_view kHostPackets[] = {"vFile:", "qXfer:exec-file", "vRun", "!"};

}  // namespace

void GdbServer::Attached() {
  // All-stop: the machine stands while the client looks at it.
  target_.Pause();
  // Set by hand so that a ? sent before any resume has a stop to report; Step makes it T05.
  last_ = {StopWhy::Step, target_.Register(RegPair::PC), {}};
}

// The state, the gathered text and the half-read checksum are members, so a packet may be split
// anywhere between calls.
void GdbServer::Feed(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    switch (in_) {
      case In::Idle:
        if (c == '$') {
          raw_.clear();
          overflowed_ = false;
          in_ = In::Data;
        } else if (data[i] == kInterrupt) {
          // This byte means interrupt only between packets; inside one it is data. When no resume
          // is waiting for its answer the client is owed no stop reply, so nothing is done.
          if (awaiting_) target_.Pause();
        } else if (c == '-' && acks_ && !lastSent_.empty()) {
          // A minus asks for the last reply again. lastSent_ holds it already framed, and is empty
          // once acknowledgements are off.
          out_ += lastSent_;
        }
        break;  // "+" and noise between packets are dropped
      case In::Data:
        if (c == '#') {
          in_ = In::Check1;
        } else if (c == '$') {
          raw_.clear();  // a packet cut short: the new one counts
          overflowed_ = false;
        } else if (raw_.size() < kPacketSize) {
          // The rest of an overlong packet is dropped but still followed to its #, so the next
          // packet is found where it begins.
          raw_ += c;
        } else {
          overflowed_ = true;
        }
        break;
      case In::Check1:
        // The checksum is two hex digits: "a7" leaves 0xa0 here and 0xa7 after the next character.
        // A character that is no digit makes it -1, which matches no sum.
        sum_ = HexDigit(c) < 0 ? -1 : HexDigit(c) << 4;
        in_ = In::Check2;
        break;
      case In::Check2:
        in_ = In::Idle;
        // The state is back to Idle before the packet is carried out.
        Packet(raw_, overflowed_, sum_ < 0 || HexDigit(c) < 0 ? -1 : sum_ | HexDigit(c));
        break;
    }
  }
}

void GdbServer::Packet(const std::string& raw, bool overflowed, int checksum) {
  // The sum runs over the raw text, escapes and repeats included, as the client computed it before
  // sending. An overflowed packet cannot be checked because part of it was dropped; it is
  // acknowledged and refused with an error, as asking for it again would bring the same one.
  if (!overflowed) {
    int sum = 0;
    for (char c : raw) sum += static_cast<uint8_t>(c);
    if ((sum & 0xFF) != checksum) {
      if (acks_) out_ += '-';  // the client sends it again
      return;
    }
  }
  if (acks_) out_ += '+';
  if (overflowed) {
    Send(kError);
    return;
  }
  const std::string packet = Decode(raw);
  // Resume sets this flag when the reply has to wait for a stop, so it is cleared before each
  // packet.
  replyLater_ = false;
  const std::string reply = Reply(packet);
  if (replyLater_ || killed_) return;  // a resume answers when it stops; k has no answer
  Send(reply);
  if (packet == "QStartNoAckMode") acks_ = false;  // from the packet after this reply
}

// The sum covers the escaped form, the bytes as they go out: "OK" becomes $OK#9a, and an empty
// payload $#00. The asterisk is escaped too, or the client would take it for a repeat.
void GdbServer::Send(const std::string& payload) {
  std::string framed = "$";
  int sum = 0;
  for (char c : payload) {
    if (c == '$' || c == '#' || c == '}' || c == '*') {
      framed += '}';
      sum += '}';
      c = static_cast<char>(c ^ 0x20);
    }
    framed += c;
    sum += static_cast<uint8_t>(c);
  }
  framed += '#';
  PutHex2(framed, sum & 0xFF);
  out_ += framed;
  lastSent_ = acks_ ? framed : std::string();
}

std::string GdbServer::Reply(const std::string& p) {
  if (p.empty()) return {};
  // These are matched as prefixes before the switch, so a case added below cannot serve them by
  // accident.
  for (std::string_view host : kHostPackets)
    if (p.starts_with(host)) return {};
  switch (p[0]) {
    case '?': return StopReply(last_);
    case 'g': return p == "g" ? ReadRegisters() : std::string();
    case 'G': return WriteRegisters(p);
    case 'p': return ReadRegister(p);
    case 'P': return WriteRegister(p);
    case 'm': return ReadMemory(p);
    case 'M': return WriteMemory(p, false);
    case 'X': return WriteMemory(p, true);
    case 'c': return Resume(p, Motion::Continue, false);
    case 'C': return Resume(p, Motion::Continue, true);
    case 's': return Resume(p, Motion::Step, false);
    case 'S': return Resume(p, Motion::Step, true);
    case 'Z': return Point(p, true);
    case 'z': return Point(p, false);
    case 'D': return Detach();
    case 'k': return Kill();
    case 'H': return kOk;  // one thread: every thread is it
    case 'T': return kOk;
    case 'q':
    case 'Q': return Query(p);
    case 'v': return p.starts_with("vCont") ? ResumeCont(p) : std::string();
    default: return {};
  }
}

std::string GdbServer::Query(const std::string& p) {
  // Matched by prefix because the client appends its own features; the rows below must match in
  // full. The size is written in hex, as the protocol wants it.
  if (p.starts_with("qSupported")) {
    char text[96];
    std::snprintf(text, sizeof text, "PacketSize=%zx;QStartNoAckMode+;vContSupported+", kPacketSize);
    return text;
  }
  struct Row {
    std::string_view packet, reply;
  };
  static constexpr Row kRows[] = {
      {"QStartNoAckMode", kOk}, {"qAttached", "1"}, {"qC", "QC1"},         {"qfThreadInfo", "m1"},
      {"qsThreadInfo", "l"},    {"qSymbol::", kOk}, {"qOffsets", "Text=0;Data=0;Bss=0"},
  };
  for (const Row& r : kRows)
    if (p == r.packet) return std::string(r.reply);
  return {};
}

std::string GdbServer::ReadRegisters() {
  std::string out;
  // The order of RegPair is the order on the wire, four digits for each pair. p and P use the same
  // order for their register numbers, so reordering the enum would change what the client sees.
  for (int r = 0; r < kRegPairCount; ++r) PutLittle16(out, target_.Register(static_cast<RegPair>(r)));
  return out;
}

std::string GdbServer::WriteRegisters(const std::string& p) {
  // GDB may send fewer registers than it read; those it sends are set.
  const std::string_view values = std::string_view(p).substr(1);
  if (values.empty() || values.size() % 4 || values.size() > 4 * kRegPairCount) return kError;
  std::array<int, kRegPairCount> parsed{};
  const size_t count = values.size() / 4;
  // All values are parsed before any is set, so one bad digit leaves the registers as they were.
  // Eight digits set the first two pairs and leave the others alone.
  for (size_t r = 0; r < count; ++r) {
    const auto v = Little16(values.substr(4 * r, 4));
    if (!v) return kError;
    parsed[r] = *v;
  }
  for (size_t r = 0; r < count; ++r) target_.SetRegister(static_cast<RegPair>(r), parsed[r]);
  return kOk;
}

std::string GdbServer::ReadRegister(const std::string& p) {
  const auto n = HexNumber(std::string_view(p).substr(1));
  if (!n || *n >= kRegPairCount) return kError;
  std::string out;
  PutLittle16(out, target_.Register(static_cast<RegPair>(*n)));
  return out;
}

std::string GdbServer::WriteRegister(const std::string& p) {
  const size_t eq = p.find('=');
  if (eq == std::string::npos) return kError;
  const auto n = HexNumber(std::string_view(p).substr(1, eq - 1));
  const auto v = Little16(std::string_view(p).substr(eq + 1));
  if (!n || *n >= kRegPairCount || !v) return kError;
  target_.SetRegister(static_cast<RegPair>(*n), *v);
  return kOk;
}

std::string GdbServer::ReadMemory(const std::string& p) {
  int address, length;
  // Each byte takes two digits in the reply, so a read may cover at most half the packet size.
  if (!AddressAndLength(std::string_view(p).substr(1), address, length) || 2 * static_cast<size_t>(length) > kPacketSize)
    return kError;
  std::string out;
  // A read past 0xFFFF goes on at address 0, as do the writes below.
  for (int i = 0; i < length; ++i) PutHex2(out, target_.Peek((address + i) & 0xFFFF));
  return out;
}

std::string GdbServer::WriteMemory(const std::string& p, bool binary) {
  // The first colon ends the header; later ones can only belong to binary data, as address and
  // length hold none.
  const size_t colon = p.find(':');
  int address, length;
  if (colon == std::string::npos || !AddressAndLength(std::string_view(p).substr(1, colon - 1), address, length))
    return kError;
  std::string bytes;
  const std::string_view data = std::string_view(p).substr(colon + 1);
  if (binary)
    bytes = data;  // already unescaped with the packet
  else if (!HexBytes(data, bytes))
    return kError;
  // For X the count is that of the unescaped bytes. A mismatch is refused before the first write.
  // A length of 0 without data writes nothing and answers OK, which is how GDB probes for X.
  if (bytes.size() != static_cast<size_t>(length)) return kError;
  for (int i = 0; i < length; ++i) target_.Poke((address + i) & 0xFFFF, static_cast<uint8_t>(bytes[i]));
  return kOk;
}

// c [ADDR], s [ADDR], C SIG[;ADDR], S SIG[;ADDR]: the signal is ignored.
std::string GdbServer::Resume(const std::string& p, Motion::Kind kind, bool withSignal) {
  std::string_view rest = std::string_view(p).substr(1);
  if (withSignal) {
    const size_t semi = rest.find(';');
    // The signal must be a hex number although it is not used. "C05;8000" sets PC to 0x8000 and
    // continues; "C05" continues from where PC stands.
    if (!HexNumber(rest.substr(0, semi))) return kError;
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  }
  if (!rest.empty()) {
    const auto a = HexNumber(rest);
    if (!a || *a > 0xFFFF) return kError;
    target_.SetRegister(RegPair::PC, static_cast<int>(*a));
  }
  Motion m;
  m.kind = kind;
  // Both are set before the machine resumes: Stopped ignores a stop while awaiting_ is false, and
  // Packet would send the empty string below as a reply if replyLater_ were not set.
  awaiting_ = replyLater_ = true;  // the stop reply comes from Stopped
  target_.Resume(m);
  return {};
}

// vCont?; vCont;ACTION[:THREAD]...: with one thread the first action is the one.
std::string GdbServer::ResumeCont(const std::string& p) {
  if (p == "vCont?") return "vCont;c;C;s;S";
  if (!p.starts_with("vCont;") || p.size() < 7) return {};
  std::string_view action = std::string_view(p).substr(6);
  // "vCont;s:1;c" is cut to "s:1" here and to "s" below. A signal action such as C05 is then
  // passed on as a plain c, since signals are dropped anyway.
  action = action.substr(0, action.find(';'));
  action = action.substr(0, action.find(':'));
  if (action == "c") return Resume("c", Motion::Continue, false);
  if (action == "s") return Resume("s", Motion::Step, false);
  if (action.size() == 3 && action[0] == 'C' && HexNumber(action.substr(1))) return Resume("c", Motion::Continue, false);
  if (action.size() == 3 && action[0] == 'S' && HexNumber(action.substr(1))) return Resume("s", Motion::Step, false);
  return kError;
}

// Z/z TYPE,ADDR,KIND[;...]: 0 and 1 breakpoints, 2 write, 3 read, 4 access watchpoints over KIND bytes.
std::string GdbServer::Point(const std::string& p, bool insert) {
  std::string_view s = std::string_view(p).substr(1);
  s = s.substr(0, s.find(';'));
  const size_t c1 = s.find(',');
  if (c1 == std::string_view::npos) return kError;
  const auto type = HexNumber(s.substr(0, c1));
  int address, length;
  if (!type || !AddressAndLength(s.substr(c1 + 1), address, length)) return kError;
  // An unknown type gets the empty reply for not supported, not an error.
  if (*type > 4) return {};
  // Z0 and Z1 are one breakpoint at an address, whatever its size.
  const bool breakpoint = *type <= 1;
  if (!breakpoint && length < 1) return kError;
  // "Z0,8000,1" and "Z1,8000,2" both give the key {0, 0x8000, 0}, so z1 also removes what Z0
  // armed. A watchpoint keeps its type and length: "Z2,4000,10" gives {2, 0x4000, 16} and must be
  // removed with the same values.
  const PointKey key{breakpoint ? 0 : static_cast<int>(*type), address, breakpoint ? 0 : length};
  const auto it = points_.find(key);
  if (!insert) {
    // One the user removed meanwhile is gone all the same.
    if (it == points_.end()) return kError;
    target_.Remove(it->second);
    points_.erase(it);
    return kOk;
  }
  if (it != points_.end()) return kOk;  // arming the same point twice arms it once
  constexpr WatchKind kKinds[] = {WatchKind::Write, WatchKind::Read, WatchKind::Access};
  std::string error;
  // The kinds are indexed only for types 2 to 4, which become 0 to 2.
  const int handle = breakpoint ? target_.AddBreakpoint(address, {}, error)
                                : target_.AddWatchpoint(address, length, kKinds[*type - 2], error);
  if (!handle) return kError;
  points_[key] = handle;
  return kOk;
}

std::string GdbServer::Detach() {
  // Packet still sends the OK after this, because killed_ stays false; Kill sets both flags and so
  // gets no answer.
  finished_ = true;
  return kOk;
}

std::string GdbServer::Kill() {
  finished_ = killed_ = true;
  return {};
}

// A write at 0x4000 caught by a watchpoint gives "T05watch:4000;", from which GDB learns the
// address that was hit. A pause gives T02, a step or breakpoint T05, and a machine that has ended
// W00, an exit with status 0.
std::string GdbServer::StopReply(const Stop& stop) const {
  char text[40];
  switch (stop.why) {
    case StopWhy::Ended: return "W00";
    case StopWhy::Paused: std::snprintf(text, sizeof text, "T%02x", kSigInt); break;
    case StopWhy::WatchRead: std::snprintf(text, sizeof text, "T%02xrwatch:%04x;", kSigTrap, stop.address); break;
    case StopWhy::WatchWrite: std::snprintf(text, sizeof text, "T%02xwatch:%04x;", kSigTrap, stop.address); break;
    case StopWhy::WatchAccess: std::snprintf(text, sizeof text, "T%02xawatch:%04x;", kSigTrap, stop.address); break;
    default: std::snprintf(text, sizeof text, "T%02x", kSigTrap); break;
  }
  return text;
}

void GdbServer::Stopped(const Stop& stop) {
  if (!awaiting_) return;
  awaiting_ = false;
  // Kept so that a later ? repeats this stop. One that no resume was waiting for returns above and
  // leaves last_ unchanged.
  last_ = stop;
  Send(StopReply(stop));
}
