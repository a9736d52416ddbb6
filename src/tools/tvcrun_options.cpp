// tvcrun's command line is one table: each row names an option, the form
// of its argument, its help line, whether it may be repeated, and how its
// value is taken. Parsing and --help both read the table, so an option
// cannot exist without its help line.

#include "tools/tvcrun_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <set>

#include "keyboard/joystick.h"
#include "remote/listen_address.h"
#include "tools/registers.h"

namespace {

// "X@Y" or "X=Y" split at the last separator.
bool Split(const std::string& text, char sep, std::string& left, std::string& right) {
  const auto at = text.rfind(sep);
  // Both sides must be non-empty, so "@100" and "file@" are refused along with text that has no
  // separator. On false neither output is touched.
  if (at == std::string::npos || at == 0 || at + 1 == text.size()) return false;
  left = text.substr(0, at);
  right = text.substr(at + 1);
  return true;
}

}  // namespace

// Returns an empty string when `text` is a number in lo..hi, otherwise a message fit for the user.
// `out` may already hold a number outside the range when a message comes back, so callers use it
// only after an empty result.
std::string ParseInRange(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  int base = 10;
  size_t start = 0;
  // The length test keeps a bare "0x" out of the hexadecimal branch. It is then read as decimal,
  // stops at the 'x' and is reported as not a number. "0x10" skips two characters and gives 16.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) base = 16, start = 2;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  // from_chars takes no leading blanks and no plus sign, and ignores the locale. `ptr` ends up
  // behind the last digit used, which is how trailing characters are noticed.
  auto [ptr, ec] = std::from_chars(first, last, out, base);
  // An overflow is let through here because it deserves the range message below. from_chars still
  // moves `ptr` past all the digits in that case, so "99999999999999999999x" is refused as not a
  // number.
  if (first == last || ptr != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
    return "\"" + text + "\" is not a number";
  // The overflow test has to come before any comparison, since from_chars leaves `out` unchanged
  // on overflow. With hi at INT64_MAX it is also the sole way to get this message, as no int64_t
  // exceeds that bound.
  if (ec == std::errc::result_out_of_range || out > hi) return text + " is too large (at most " + std::to_string(hi) + ")";
  if (out < lo) return text + " is too small (at least " + std::to_string(lo) + ")";
  return {};
}

namespace {

using Apply = std::function<std::string(TvcrunOptions&, const std::string&)>;

// One option of the command line. The parser finds a row by `name`, and `arg` decides whether the
// next argument is consumed as its value. The strings are bare pointers, so they must outlive the
// table; string literals do.
struct OptionRow {
  const char* name;
  const char* arg;  // nullptr: a switch without a value
  const char* help;
  // When false, the parser refuses a second use before `apply` runs. Rows that append to a list
  // set it to true; rows that fill a single field leave it false, so no value is silently
  // replaced.
  bool repeatable;
  // Stores the value in the options and returns an empty string, or returns what is wrong with it.
  // The message leaves out the option's name, because ParseTvcrunOptions puts that in front. For a
  // switch the string passed in is empty.
  Apply apply;
};

// A value that must be a number in lo..hi, stored by `store`.
Apply Number(int64_t lo, int64_t hi, std::function<void(TvcrunOptions&, int64_t)> store) {
  // The capture is by value because the lambda lives on in the static table long after this call's
  // parameters are gone. The other makers of Apply functions below depend on the same thing.
  return [=](TvcrunOptions& o, const std::string& v) {
    int64_t n = 0;
    std::string e = ParseInRange(v, lo, hi, n);
    // The field is written only after the range check, so the setters that cast to int, such as
    // the one for --rewind-seconds with its limit of 3600, lose nothing.
    if (e.empty()) store(o, n);
    return e;
  };
}

// Takes the text as it stands, through a pointer to the member to fill. Nothing is checked, not
// even that a file exists, so such errors can surface only where the field is used.
Apply Text(std::string TvcrunOptions::*field) {
  return [=](TvcrunOptions& o, const std::string& v) {
    o.*field = v;
    return std::string();
  };
}

// "[HOST:]PORT" for a remote debugging server.
Apply RemoteAddress(std::string TvcrunOptions::*field) {
  return [=](TvcrunOptions& o, const std::string& v) {
    std::string host;
    int port = 0;
    // The parse serves as a check only: host and port are dropped and the original text is stored.
    // Whoever opens the server has to take the address apart again.
    std::string e = ParseListenAddress(v, host, port);
    if (e.empty()) o.*field = v;
    return e;
  };
}

Apply Switch(bool TvcrunOptions::*field) {
  // The value is ignored, and a switch can only turn its field on; there is no form that turns it
  // off.
  return [=](TvcrunOptions& o, const std::string&) {
    o.*field = true;
    return std::string();
  };
}

// An address: a number, or a name of the --symbols file.
std::string Address(const TvcrunOptions& o, const std::string& text, int64_t hi, int64_t& out) {
  // Text starting with a digit goes straight to the number parser, so a symbol whose name begins
  // with one cannot be reached here. `names` may be an empty function, hence the first test. The
  // cast matters because isdigit is undefined for negative char values.
  if (o.names && !text.empty() && !std::isdigit(static_cast<unsigned char>(text[0])))
    if (const auto v = o.names(text)) {
      // A symbol's value gets the same upper limit and wording as a typed number. When the lookup
      // finds nothing, control falls through to ParseInRange, which then reports the unknown name
      // as not a number.
      out = *v;
      return *v > hi ? text + " is too large (at most " + std::to_string(hi) + ")" : std::string();
    }
  return ParseInRange(text, 0, hi, out);
}

// Which numbers of a pair are addresses, and so may be names.
enum class Named { None, First, Both };

// Two numbers "L<sep>R" with their ranges, handed on as a pair.
std::string Pair(const TvcrunOptions& o, const std::string& v, char sep, const char* form, int64_t lo1, int64_t hi1,
                 int64_t lo2, int64_t hi2, int64_t& a, int64_t& b, Named named = Named::None) {
  std::string l, r;
  // `form` is quoted in the message, so a missing '=' in --port gives "needs N=V". The numbers
  // themselves are not looked at until the split has worked.
  if (!Split(v, sep, l, r)) return std::string("needs ") + form;
  // An address is always checked from 0, so `lo1` counts only for Named::None, and `lo2` only when
  // the right side is not a name. The callers that allow names pass 0 for those bounds.
  std::string e = named != Named::None ? Address(o, l, hi1, a) : ParseInRange(l, lo1, hi1, a);
  // The right side is read only if the left one was good, so the first error is the one reported,
  // and `b` is left alone after a bad left side.
  if (e.empty()) e = named == Named::Both ? Address(o, r, hi2, b) : ParseInRange(r, lo2, hi2, b);
  return e;
}

// "KIND:WHERE" with KIND one of `kinds`.
Apply WatchOption(std::vector<std::string> kinds, const char* form) {
  // `kinds` is copied into the lambda, but `form` is captured as a pointer, so callers must pass a
  // string that lives as long as the table, such as a literal.
  return [=](TvcrunOptions& o, const std::string& v) {
    const auto colon = v.find(':');
    // Without a colon this takes the whole text, since substr accepts npos as a length. The next
    // test then refuses it.
    const std::string kind = v.substr(0, colon);
    if (colon == std::string::npos || colon + 1 == v.size() ||
        std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
      return std::string("needs ") + form;
    // WHERE is kept as text: "rw:0x4000-0x40FF" becomes kind "rw" and place "0x4000-0x40FF" with
    // an empty condition. Numbers, symbols and ranges in it are not checked at this point, so a
    // bad address passes the option parser.
    o.breaks.push_back({kind, v.substr(colon + 1), ""});
    return std::string();
  };
}

// Built on the first call and kept until the program ends, so references and row pointers from it
// stay valid. The order of the rows sets the order of --help and of TvcrunOptionNames; parsing
// does not depend on it as long as names are unique.
const std::vector<OptionRow>& Rows() {
  static const std::vector<OptionRow> rows = {
      {"--help", nullptr, "every option with its argument form; exit 0", false, Switch(&TvcrunOptions::help)},
      {"--dir", "DIR", "working folder (ROM files, media); default: the current folder", false, Text(&TvcrunOptions::dir)},
      {"--rom-dir", "DIR", "folder of the ROM files (the system set and hbf.rom); default: --dir", false,
       Text(&TvcrunOptions::romDir)},
      {"--no-rom", nullptr, "skip loading the system ROM files (their regions stay zero)", false,
       Switch(&TvcrunOptions::noRom)},
      {"--basic22", nullptr, "the option \"Basic 2.2\" on (the TVC22_* ROM set)", false, Switch(&TvcrunOptions::basic22)},
      {"--floppy", nullptr, "the option \"Floppy\" on (hbf.rom and the disk controller)", false,
       Switch(&TvcrunOptions::floppy)},
      {"--full-z80", nullptr, "the whole Z80 instruction set (the option \"Full Z80\"): no \"Missing OP\"", false,
       Switch(&TvcrunOptions::fullZ80)},
      {"--port", "N=V", "store V in port array element N before running; repeatable", true,
       [](TvcrunOptions& o, const std::string& v) {
         int64_t n = 0, x = 0;
         std::string e = Pair(o, v, '=', "N=V", 0, 255, 0, 255, n, x);
         // The limits passed to Pair make both casts lossless. Settings are kept in command-line
         // order, and naming the same element twice keeps both entries.
         if (e.empty()) o.ports.emplace_back(static_cast<int>(n), static_cast<int>(x));
         return e;
       }},
      {"--load", "FILE@ADDR", "write FILE's bytes (at most 65536) from Z80 address ADDR, after the --port settings; repeatable",
       true,
       [](TvcrunOptions& o, const std::string& v) {
         std::string file, a;
         int64_t addr = 0;
         if (!Split(v, '@', file, a)) return std::string("needs FILE@ADDR");
         std::string e = Address(o, a, 0xFFFF, addr);
         if (e.empty()) o.loads.push_back({file, static_cast<int>(addr)});
         return e;
       }},
      {"--reg", "NAME=V",
       "set a register before running: A..L, A'..L', F, F', IX, IY, SP, PC, I, R, IM, IFF1, IFF2; repeatable", true,
       [](TvcrunOptions& o, const std::string& v) {
         std::string l, r;
         if (!Split(v, '=', l, r)) return std::string("needs NAME=V");
         const RegisterRow* reg = FindRegister(l);
         if (!reg) return "unknown register " + l;
         int64_t x = 0;
         // A maximum of 0xFFFF marks a register wide enough for an address, so its value may be a
         // symbol. Any other register takes a plain number up to its own maximum.
         std::string e = reg->max == 0xFFFF ? Address(o, r, reg->max, x) : ParseInRange(r, 0, reg->max, x);
         // The name is stored as the user typed it, not the table row, so the register has to be
         // looked up again when the value is set.
         if (e.empty()) o.regs.emplace_back(l, static_cast<int>(x));
         return e;
       }},
      {"--asm", "FILE",
       "assemble the source FILE into the machine before the run, after --port and --load, as the Assembler "
       "window's Assemble does",
       false, Text(&TvcrunOptions::asmFile)},
      {"--frames", "N", "stop at the end of frame N", false,
       Number(1, INT64_MAX, [](TvcrunOptions& o, int64_t n) { o.frames = n; })},
      {"--max-instructions", "N", "stop after N instructions", false,
       Number(1, INT32_MAX, [](TvcrunOptions& o, int64_t n) { o.maxInstructions = n; })},
      {"--paced", nullptr, "hold each frame to 20 ms of real time (default: as fast as possible)", false,
       Switch(&TvcrunOptions::paced)},
      {"--key", "FRAME:CODE:down|up",
       "at the end of frame FRAME (0: before the run) the key with Windows virtual-key code CODE goes down or up; "
       "repeatable",
       true,
       [](TvcrunOptions& o, const std::string& v) {
         std::string rest, action;
         // The value is peeled from the right: "50:65:down" first gives "50:65" and "down", and
         // Pair below then splits the rest into frame 50 and code 65. The `action` tests run only
         // after a successful split.
         if (!Split(v, ':', rest, action) || (action != "down" && action != "up"))
           return std::string("needs FRAME:CODE:down or FRAME:CODE:up");
         int64_t frame = 0, code = 0;
         std::string e = Pair(o, rest, ':', "FRAME:CODE:down|up", 0, INT64_MAX, 0, 255, frame, code);
         // The check above left just two words, so anything that is not "down" is "up" here.
         if (e.empty()) o.keys.push_back({frame, static_cast<int>(code), action == "down"});
         return e;
       }},
      {"--key-map", "MAP",
       "the PC key map --key goes through: us (the US preset) or a key map file (lines KEY ROW BIT); default: the "
       "Hungarian positions",
       false, Text(&TvcrunOptions::keyMap)},
      {"--joy", "FRAME:LINE:down|up",
       "at the end of frame FRAME (0: before the run) the joystick's LINE (up, down, left, right or fire) goes down "
       "or up, as a gamepad moves it; repeatable",
       true,
       [](TvcrunOptions& o, const std::string& v) {
         std::string rest, action, f, name;
         // Two splits from the right give three parts. In "10:up:down" the frame is 10, the line
         // is "up" and the action is "down", so the words up and down are told apart purely by
         // position.
         if (!Split(v, ':', rest, action) || (action != "down" && action != "up") || !Split(rest, ':', f, name))
           return std::string("needs FRAME:LINE:down or FRAME:LINE:up");
         const std::optional<JoyLine> line = JoyLineNamed(name);
         if (!line) return "unknown line " + name + " (up, down, left, right or fire)";
         int64_t frame = 0;
         std::string e = ParseInRange(f, 0, INT64_MAX, frame);
         // The line is stored as the integer value of its JoyLine enumerator, so code reading the
         // list has to cast it back or use the same numbering.
         if (e.empty()) o.joys.push_back({frame, static_cast<int>(*line), action == "down"});
         return e;
       }},
      {"--type", "TEXT@FRAME",
       "type TEXT through the keyboard matrix from the end of frame FRAME (0: before the run), Shift where a "
       "character needs it; a line feed is Return; TEXT ends at the last @; repeatable",
       true,
       [](TvcrunOptions& o, const std::string& v) {
         std::string text, f;
         // Only the last '@' ends the text, so "A@B@20" types "A@B" from frame 20. Text that
         // itself ends in '@' needs a second one: "A@@20" types "A@". An empty TEXT is refused by
         // Split.
         if (!Split(v, '@', text, f)) return std::string("needs TEXT@FRAME");
         int64_t frame = 0;
         std::string e = ParseInRange(f, 0, INT64_MAX, frame);
         if (e.empty()) o.types.push_back({text, frame});
         return e;
       }},
      {"--dump-regs", nullptr, "print one JSON object with the registers, \"cycles\" and \"instructions\" at the end",
       false, Switch(&TvcrunOptions::dumpRegs)},
      {"--dump-mem", "FILE@START:LEN", "write LEN bytes read through the memory map from START to FILE; repeatable", true,
       [](TvcrunOptions& o, const std::string& v) {
         std::string file, range;
         // The '@' is split off before the ':' is looked for, so a colon in the file name, as in a
         // drive letter, does not disturb the range.
         if (!Split(v, '@', file, range)) return std::string("needs FILE@START:LEN");
         int64_t start = 0, length = 0;
         // START may be a symbol while LEN must be a number. LEN goes up to 0x10000, one more than
         // the highest address, so that "0:0x10000" can cover the whole 64 KB; a LEN of 0 is
         // accepted too.
         std::string e = Pair(o, range, ':', "FILE@START:LEN", 0, 0xFFFF, 0, 0x10000, start, length, Named::First);
         if (e.empty()) o.dumpMems.push_back({file, static_cast<int>(start), static_cast<int>(length)});
         return e;
       }},
      {"--dump-ports", nullptr, "print one JSON array of the 256 port array values at the end", false,
       Switch(&TvcrunOptions::dumpPorts)},
      {"--disasm", "START:COUNT", "print COUNT lines of the disassembly listing from START at the end; repeatable", true,
       [](TvcrunOptions& o, const std::string& v) {
         int64_t start = 0, count = 0;
         // COUNT starts at 1, unlike the length in --dump-mem, so a listing of no lines is an
         // error. START may be a symbol.
         std::string e = Pair(o, v, ':', "START:COUNT", 0, 0xFFFF, 1, 0x10000, start, count, Named::First);
         if (e.empty()) o.disasms.push_back({static_cast<int>(start), static_cast<int>(count)});
         return e;
       }},
      {"--printer", "FILE", "append every byte handed to the printer to FILE; - is standard output", false,
       Text(&TvcrunOptions::printer)},
      {"--serial", "DEVICE",
       "the machine's RS-232 card talks to DEVICE (a serial port, a pseudo-terminal); bytes move once per frame", false,
       Text(&TvcrunOptions::serial)},
      {"--serial-mode", "MODE", "the serial line settings \"baud,parity,data,stop\"; default 1200,n,7,1", false,
       Text(&TvcrunOptions::serialMode)},
      {"--gdb", "[HOST:]PORT",
       "serve GDB's remote protocol on PORT (127.0.0.1 unless HOST is given; 0: any free port, said on standard "
       "error): the machine waits for the client before its first instruction and runs only when the client says "
       "so; after a detach it runs on to its normal end",
       false, RemoteAddress(&TvcrunOptions::gdb)},
      {"--dzrp", "[HOST:]PORT",
       "serve DeZog's remote protocol (DZRP) on PORT, as --gdb: the machine starts when the client connects and "
       "runs until the client pauses it or a break hits",
       false, RemoteAddress(&TvcrunOptions::dzrp)},
      {"--tape", "FILE", "the tape's play file, rewound, instead of \"load.wav\" (used when it exists)", false,
       Text(&TvcrunOptions::tape)},
      {"--disk", "FILE", "drive A's disk image instead of \"probax.dsk\"; needs --floppy", false,
       Text(&TvcrunOptions::disk)},
      {"--disk-writable", nullptr,
       "Write Sector and Write Track change drive A's image in memory (the option \"Writable disk\"); the disk's "
       "file is never written; needs --floppy",
       false, Switch(&TvcrunOptions::diskWritable)},
      {"--save-disk", "FILE", "write drive A's image, with what the machine wrote, to FILE at the end; needs --floppy",
       false, Text(&TvcrunOptions::saveDisk)},
      {"--fdd-log", "FILE", "write the floppy controller's command log to FILE at the end, one line per access", false,
       Text(&TvcrunOptions::fddLog)},
      {"--screenshot", "FILE.png", "the screen picture at the end, as the main window would show it", false,
       Text(&TvcrunOptions::screenshot)},
      {"--border", "FILE.png", "the main window's 575 x 577 surface at the end: border bands, picture at (32, 32)", false,
       Text(&TvcrunOptions::border)},
      {"--saa-wav", "FILE",
       "the SAA1099 card's sound as a player taking every block would get it (one chunk a frame), as a stereo WAV "
       "file",
       false, Text(&TvcrunOptions::saaWav)},
      {"--wav", "FILE", "the built-in sound as the audio output would have played it (441 samples a frame), as a WAV file",
       false, Text(&TvcrunOptions::wav)},
      {"--record-wav", "FILE",
       "everything the machine sounds (the built-in sound, the SAA1099 card, the printer), mixed as heard, as a "
       "16-bit stereo 44.1 kHz WAV file",
       false, Text(&TvcrunOptions::recordWav)},
      {"--saa-channels", nullptr, "with --record-wav: also each SAA1099 channel's share as FILE-saa0.wav .. -saa5.wav",
       false, Switch(&TvcrunOptions::saaChannels)},
      {"--video", "FILE",
       "the screen with its border (50 pictures a second) and the mixed sound as a video: .mp4 (H.264, AAC) or .mkv",
       false, Text(&TvcrunOptions::video)},
      {"--lossless", nullptr, "with --video FILE.mkv: FFV1 pictures exactly as --border gives them, and PCM sound",
       false, Switch(&TvcrunOptions::lossless)},
      {"--animation", "FILE@SECONDS",
       "the run's last SECONDS (1..60) of the screen with its border as a looping .gif or animated .png/.apng", false,
       [](TvcrunOptions& o, const std::string& v) {
         std::string file, seconds;
         if (!Split(v, '@', file, seconds)) return std::string("needs FILE@SECONDS");
         int64_t n = 0;
         std::string e = ParseInRange(seconds, 1, 60, n);
         // File and length are set together, after the check, so `animationSeconds` from this row
         // always belongs to a named file.
         if (e.empty()) o.animation = file, o.animationSeconds = static_cast<int>(n);
         return e;
       }},
      {"--cas", "FILE[@FRAME]",
       "inject a cassette file into RAM at 19EF before the run, or at the end of frame FRAME; repeatable", true,
       [](TvcrunOptions& o, const std::string& v) {
         // A name may hold an @ of its own: only a number after the last one is a frame.
         std::string file, frame;
         if (Split(v, '@', file, frame)) {
           int64_t n = 0;
           const std::string e = ParseInRange(frame, 0, INT64_MAX, n);
           if (e.empty()) {
             o.cas.push_back({file, n});
             return e;
           }
           // Digits alone were clearly meant as a frame, so their range error is reported instead
           // of being hidden by treating the value as a file name. Split guarantees `frame` is not
           // empty here; all_of would be true for an empty string.
           if (std::all_of(frame.begin(), frame.end(), [](unsigned char ch) { return std::isdigit(ch); }))
             return e;  // a frame number out of range
         }
         // Frame 0 stands for before the run, the same as writing "@0" behind the name.
         o.cas.push_back({v, 0});
         return std::string();
       }},
      {"--rewind", "N@FRAME",
       "at the end of frame FRAME go back N frames through the timeline and run on from there; FRAME counts "
       "every frame run (also the frames run again), as do --frames, --key, --type, --cas and --joy; repeatable",
       true,
       [](TvcrunOptions& o, const std::string& v) {
         int64_t n = 0, frame = 0;
         // Both numbers start at 1: "50@200" goes back 50 frames at the end of frame 200, while a
         // rewind of no frames or one at frame 0 is refused.
         std::string e = Pair(o, v, '@', "N@FRAME", 1, INT32_MAX, 1, INT64_MAX, n, frame);
         if (e.empty()) o.rewinds.push_back({n, frame});
         return e;
       }},
      {"--rewind-seconds", "S", "how far back the timeline reaches, in seconds (1..3600; default 60)", false,
       Number(1, 3600, [](TvcrunOptions& o, int64_t n) { o.rewindSeconds = static_cast<int>(n); })},
      {"--save-cas", "FILE@START:END",
       "after the run, save RAM START..END-1 (read through the memory map) as a cassette file; addresses are raised "
       "to 6639 (19EF) at least",
       false,
       [](TvcrunOptions& o, const std::string& v) {
         std::string file, range;
         if (!Split(v, '@', file, range)) return std::string("needs FILE@START:END");
         int64_t start = 0, end = 0;
         // Both bounds are addresses, so with symbols available either can be a name, as in
         // "out.cas@start:end".
         std::string e = Pair(o, range, ':', "FILE@START:END", 0, 0xFFFF, 0, 0xFFFF, start, end, Named::Both);
         if (e.empty()) o.saveCas = TvcrunOptions::SaveCas{file, static_cast<int>(start), static_cast<int>(end)};
         return e;
       }},
      {"--snapshot", "FILE",
       "restore a snapshot after the reset, before --port, --load and --reg; the run starts as Run does", false,
       Text(&TvcrunOptions::snapshot)},
      {"--save-snapshot", "FILE", "save a snapshot of the machine after the run", false,
       Text(&TvcrunOptions::saveSnapshot)},
      {"--state", "FILE",
       "restore a whole-machine state (.kvstate) after the reset, before --port, --load and --reg; its ROM set, options "
       "and named files (tape, disk, cartridge) come with it, and the run goes on as Run does",
       false, Text(&TvcrunOptions::state)},
      {"--save-state", "FILE", "save the whole-machine state (every device) after the run", false,
       Text(&TvcrunOptions::saveState)},
      {"--cart", "FILE",
       "plug in a cartridge before the reset; FILE is found like the ROM files, and the name mex4mb.crt fills the 4 MB "
       "expansion",
       false, Text(&TvcrunOptions::cart)},
      {"--break", "ADDR[:COND]",
       "stop before the instruction at ADDR (a number, a symbol, or a range START-END) when the condition COND "
       "holds, e.g. 0x8003:B==3&&(HL)!=0; repeatable",
       true,
       [](TvcrunOptions& o, const std::string& v) {
         // The first colon ends the address, so further colons belong to the condition.
         // "0x8003:B==3" gives the place "0x8003" and the condition "B==3".
         const auto colon = v.find(':');
         // The case without a colon needs its own branch: npos + 1 wraps to 0, and substr(0) would
         // make the whole address the condition. Breaks share one list with the watches, told
         // apart by the kind "execute". Address and condition stay unparsed text, so this row
         // never reports an error.
         o.breaks.push_back({"execute", v.substr(0, colon), colon == std::string::npos ? "" : v.substr(colon + 1)});
         return std::string();
       }},
      {"--watch", "read|write|rw:ADDR[-END]",
       "stop after the instruction that reads, writes or either the memory ADDR..END (through the memory map); "
       "repeatable",
       true, WatchOption({"read", "write", "rw"}, "read|write|rw:ADDR[-END]")},
      {"--watch-port", "in|out|io:PORT[-END]",
       "stop after the instruction that reads (IN), writes (OUT) or either the ports PORT..END; repeatable", true,
       WatchOption({"in", "out", "io"}, "in|out|io:PORT[-END]")},
      {"--hits", "N", "every --break and --watch stops at its Nth trigger (default 1)", false,
       Number(1, INT32_MAX, [](TvcrunOptions& o, int64_t n) { o.hits = n; })},
      {"--symbols", "FILE",
       "symbols (pasmo's \"label EQU value\", z80asm's label file, our assembler's labels) for addresses and "
       "conditions, shown in --disasm",
       false, Text(&TvcrunOptions::symbols)},
      {"--trace", "FILE[@START-END]",
       "write every executed instruction (address, bytes, disassembly, registers) to FILE at the end, only those "
       "at START..END when given",
       false,
       [](TvcrunOptions& o, const std::string& v) {
         // A name may hold an @ of its own: only a range after the last one counts.
         std::string file, range;
         if (Split(v, '@', file, range) && range.find('-') != std::string::npos) {
           o.trace = file;
           o.traceRange = range;
         } else {
           o.trace = v;
         }
         return std::string();
       }},
      {"--trace-limit", "BYTES", "the most --trace writes (default 67108864); the trace says where it was cut", false,
       Number(1, INT64_MAX, [](TvcrunOptions& o, int64_t n) { o.traceLimit = n; })},
      {"--stats", nullptr, "print \"frames F instructions N tstates T seconds S mhz M\" to standard error at the end",
       false, Switch(&TvcrunOptions::stats)},
  };
  return rows;
}

// Compares whole names, so abbreviations and the form "--frames=10" are unknown options. Returns
// nullptr when nothing matches; otherwise the pointer stays good, because the table is static.
const OptionRow* FindRow(const std::string& name) {
  for (const OptionRow& r : Rows())
    if (name == r.name) return &r;
  return nullptr;
}

}  // namespace

// Returns the options, or nullopt with `error` set to one message for the first problem met; on
// success `error` is left as it was. --help does not cut the work short: the remaining arguments
// are still checked, and a mistake among them still fails the parse.
std::optional<TvcrunOptions> ParseTvcrunOptions(const std::vector<std::string>& args, std::string& error,
                                               const std::function<std::optional<int64_t>(const std::string&)>& names) {
  TvcrunOptions o;
  // Set before the loop because the rows that take addresses call it while parsing. The --symbols
  // row merely records a file name, so a lookup that depends on that file must be supplied by the
  // caller. With an empty function, addresses must be numbers.
  o.names = names;
  std::set<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionRow* row = FindRow(a);
    if (!row) {
      error = "unknown option " + a + " (tvcrun --help lists them)";
      return std::nullopt;
    }
    // Repeatable options never enter `seen`, as the && stops before the insert. For the others,
    // insert reports false in `second` when the name is already there, even if the value is the
    // same.
    if (!row->repeatable && !seen.insert(a).second) {
      error = a + " given twice; it takes one value";
      return std::nullopt;
    }
    std::string value;
    if (row->arg) {
      if (i + 1 >= args.size()) {
        error = a + " needs " + row->arg;
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like: "--frames --paced" fails because
      // "--paced" is not a number, and "--dir --paced" makes "--paced" the folder. `a` still names
      // the option afterwards, since it refers to the element and not to the index.
      value = args[++i];
    }
    if (std::string e = row->apply(o, value); !e.empty()) {
      // Puts option and value in front of the row's message, for example "--frames 0: 0 is too
      // small (at least 1)". A switch has no value to show.
      error = a + (row->arg ? " " + value : "") + ": " + e;
      return std::nullopt;
    }
  }
  // Checks between options wait until the loop is done, so their order on the command line does
  // not matter; --disk may come before --floppy. A non-empty field is what counts as the option
  // having been given.
  if (!o.gdb.empty() && !o.dzrp.empty()) {
    error = "--gdb and --dzrp: one remote debugger at a time";
    return std::nullopt;
  }
  if (!o.state.empty() && !o.snapshot.empty()) {
    error = "--state and --snapshot both restore the machine; give one of them";
    return std::nullopt;
  }
  if (!o.disk.empty() && !o.floppy) {
    error = "--disk needs --floppy (the disk is loaded by the reset with the floppy interface)";
    return std::nullopt;
  }
  return o;
}

std::string TvcrunHelp() {
  std::string text =
      "usage: tvcrun [options]\n"
      "Runs the machine without windows until --frames, --max-instructions, a --break or --watch, or a *BREAK trap\n"
      "(FD F3) ends the run; a break or watch that stops the run says why in one line on standard error.\n"
      "Every number is decimal, or hexadecimal with a 0x prefix. Exit status: 0 after a normal stop, 1 when the\n"
      "machine stopped on an error or an output could not be written, 2 for a usage error.\n\n";
  for (const OptionRow& r : Rows()) {
    std::string left = std::string("  ") + r.name + (r.arg ? std::string(" ") + r.arg : "");
    // Help text starts behind column 30. "  --load FILE@ADDR" has 18 characters and gets 12
    // blanks; a left part of 30 or more moves its help to a new line, indented by 30. The strict
    // comparison leaves at least one blank between the two.
    if (left.size() < 30) left.resize(30, ' ');
    else left += "\n" + std::string(30, ' ');
    text += left + r.help + "\n";
  }
  return text;
}

// Gives the names in table order, switches and --help included, as copies the caller may change
// freely.
std::vector<std::string> TvcrunOptionNames() {
  std::vector<std::string> names;
  for (const OptionRow& r : Rows()) names.push_back(r.name);
  return names;
}
