// A precedence-climbing parser into a flat node list; evaluation walks the
// list. Kept apart from the run loop: it runs only when a breakpoint with
// a condition is reached.

#include "debug/expression.h"

#include <cctype>
#include <cstdint>
#include <iterator>

#include "core/cpu_state.h"
#include "core/machine.h"
#include "debug/symbols.h"
#include "hw/memory.h"

// The underlying type has to match the opaque declaration in the header. A new operator needs a
// case in Eval and, if it takes two operands, a row in kBinaries.
enum class Expression::Op : uint8_t {
  Number, Register, Byte, Word, Not, Negate, Complement,
  Or, And, BitOr, BitXor, BitAnd, Eq, Ne, Lt, Le, Gt, Ge, Shl, Shr, Add, Sub, Mul, Div, Mod
};

namespace {

using Op = Expression::Op;

// The registers and flags by name; the getter reads the machine.
struct Reg {
  // Upper case, because Primary compares it with the upper-cased token. The whole token must
  // match, so "IXH" is not taken for "IX" whatever the row order.
  const char* name;
  int (*get)(const Cpu&);
};
// High byte first: 0x12 and 0x34 give 0x1234.
int Pair(int h, int l) { return h << 8 | l; }
const Reg kRegs[] = {
    {"A", [](const Cpu& c) { return int(c.A); }},  {"B", [](const Cpu& c) { return int(c.B); }},
    {"C", [](const Cpu& c) { return int(c.C); }},  {"D", [](const Cpu& c) { return int(c.D); }},
    {"E", [](const Cpu& c) { return int(c.E); }},  {"H", [](const Cpu& c) { return int(c.H); }},
    {"L", [](const Cpu& c) { return int(c.L); }},  {"F", [](const Cpu& c) { return FlagsByte(c); }},
    {"A'", [](const Cpu& c) { return int(c.alt.A); }}, {"B'", [](const Cpu& c) { return int(c.alt.B); }},
    {"C'", [](const Cpu& c) { return int(c.alt.C); }}, {"D'", [](const Cpu& c) { return int(c.alt.D); }},
    {"E'", [](const Cpu& c) { return int(c.alt.E); }}, {"H'", [](const Cpu& c) { return int(c.alt.H); }},
    {"L'", [](const Cpu& c) { return int(c.alt.L); }}, {"F'", [](const Cpu& c) { return AltFlagsByte(c); }},
    {"AF", [](const Cpu& c) { return Pair(c.A, FlagsByte(c)); }},
    {"BC", [](const Cpu& c) { return Pair(c.B, c.C); }},
    {"DE", [](const Cpu& c) { return Pair(c.D, c.E); }},
    {"HL", [](const Cpu& c) { return Pair(c.H, c.L); }},
    {"AF'", [](const Cpu& c) { return Pair(c.alt.A, AltFlagsByte(c)); }},
    {"BC'", [](const Cpu& c) { return Pair(c.alt.B, c.alt.C); }},
    {"DE'", [](const Cpu& c) { return Pair(c.alt.D, c.alt.E); }},
    {"HL'", [](const Cpu& c) { return Pair(c.alt.H, c.alt.L); }},
    {"IX", [](const Cpu& c) { return c.IX & 0xFFFF; }}, {"IY", [](const Cpu& c) { return c.IY & 0xFFFF; }},
    {"IXH", [](const Cpu& c) { return c.IX >> 8 & 0xFF; }}, {"IXL", [](const Cpu& c) { return c.IX & 0xFF; }},
    {"IYH", [](const Cpu& c) { return c.IY >> 8 & 0xFF; }}, {"IYL", [](const Cpu& c) { return c.IY & 0xFF; }},
    {"SP", [](const Cpu& c) { return c.SP & 0xFFFF; }}, {"PC", [](const Cpu& c) { return c.PC & 0xFFFF; }},
    {"I", [](const Cpu& c) { return c.I; }},           {"R", [](const Cpu& c) { return c.R & 0xFF; }},
    {"IM", [](const Cpu& c) { return c.IM; }},         {"IFF1", [](const Cpu& c) { return int(c.IFF1); }},
    {"IFF2", [](const Cpu& c) { return int(c.IFF2); }},
    {"SF", [](const Cpu& c) { return int(c.SF); }},    {"ZF", [](const Cpu& c) { return int(c.ZF); }},
    {"YF", [](const Cpu& c) { return int(c.YF); }},    {"HF", [](const Cpu& c) { return int(c.HF); }},
    {"XF", [](const Cpu& c) { return int(c.XF); }},    {"PF", [](const Cpu& c) { return int(c.PF); }},
    {"NF", [](const Cpu& c) { return int(c.NF); }},    {"CF", [](const Cpu& c) { return int(c.CF); }},
};

struct Binary {
  const char* text;
  Op op;
  // Equal levels group from the left, higher levels bind tighter.
  int level;  // 1 binds loosest
};
// Longer spellings first, so "<=" is not read as "<".
const Binary kBinaries[] = {
    {"||", Op::Or, 1},  {"&&", Op::And, 2}, {"==", Op::Eq, 6}, {"!=", Op::Ne, 6}, {"<=", Op::Le, 7},
    {">=", Op::Ge, 7},  {"<<", Op::Shl, 8}, {">>", Op::Shr, 8}, {"|", Op::BitOr, 3}, {"^", Op::BitXor, 4},
    {"&", Op::BitAnd, 5}, {"<", Op::Lt, 7}, {">", Op::Gt, 7},  {"+", Op::Add, 9},  {"-", Op::Sub, 9},
    {"*", Op::Mul, 10}, {"/", Op::Div, 10}, {"%", Op::Mod, 10},
};
constexpr int kLoosest = 1;

// Sums and products wrap instead of overflowing.
int64_t Wrapped(int64_t a, int64_t b, char op) {
  // Unsigned arithmetic wraps by definition, where signed overflow would be undefined. An `op`
  // other than '+' and '-' multiplies.
  const uint64_t x = static_cast<uint64_t>(a), y = static_cast<uint64_t>(b);
  return static_cast<int64_t>(op == '+' ? x + y : op == '-' ? x - y : x * y);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Recursive descent over `t_`, with `at_` as the next unread character. Parse, Unary, Primary and
// Inner return a node's index, or -1 once a reason has been given to Reject, so a caller only
// passes the -1 on.
class ExpressionParser {
 public:
  ExpressionParser(const std::string& text, const Symbols* symbols, Expression& e) : t_(text), symbols_(symbols), e_(e) {}

  bool Run(std::string& error) {
    const int root = Parse(kLoosest);
    Blanks();
    // Parse stops at the first thing that is no operator, so text left over here is an error: "1
    // 2" gives "unexpected 2 at 3". Positions in messages count from 1.
    if (root >= 0 && at_ < t_.size())
      Reject("unexpected " + std::string(1, t_[at_]) + " at " + std::to_string(at_ + 1));
    if (!error_.empty()) {
      error = error_;
      return false;
    }
    e_.root_ = root;
    return true;
  }

 private:
  // The first reason is kept, being the one nearest to the cause.
  void Reject(const std::string& why) {
    if (error_.empty()) error_ = why;
  }
  void Blanks() {
    while (at_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[at_]))) ++at_;
  }
  // Blanks are skipped even when `s` does not follow, so `at_` then stands on the character that a
  // message should point at.
  bool Take(const char* s) {
    Blanks();
    const std::string_view want(s);
    if (t_.compare(at_, want.size(), want) != 0) return false;
    at_ += want.size();
    return true;
  }
  // Children are added before their parent and are named by index, not by pointer, so the links
  // survive the vector growing and the Expression being moved.
  int Add(Op op, int64_t value, int a = -1, int b = -1) {
    e_.nodes_.push_back({op, value, a, b});
    return static_cast<int>(e_.nodes_.size()) - 1;
  }

  // Reads operators of `level` or tighter. For 2+3*4 the "+" calls Parse(10), which takes 3*4
  // whole before the sum is made.
  int Parse(int level) {
    int left = Unary();
    for (;;) {
      if (left < 0) return -1;
      Blanks();
      const Binary* found = nullptr;
      for (const Binary& b : kBinaries)
        if (t_.compare(at_, std::string_view(b.text).size(), b.text) == 0) {
          found = &b;
          break;
        }
      // The operator is not consumed yet when it binds too loosely, so the caller's loop finds it
      // again.
      if (!found || found->level < level) return left;
      at_ += std::string_view(found->text).size();
      // One level tighter makes equal operators group from the left: in 8-3-2 this call returns
      // just the 3, giving (8-3)-2 = 3.
      const int right = Parse(found->level + 1);
      if (right < 0) return -1;
      left = Add(found->op, 0, left, right);
    }
  }

  // A prefix applies to the operand alone, before any binary operator: !A==0 is (!A)==0. Prefixes
  // may be stacked, and -~5 is 6.
  int Unary() {
    if (Take("!")) return Wrap(Op::Not);
    if (Take("-")) return Wrap(Op::Negate);
    if (Take("~")) return Wrap(Op::Complement);
    return Primary();
  }
  int Wrap(Op op) {
    const int inner = Unary();
    return inner < 0 ? -1 : Add(op, 0, inner);
  }

  // The rest of a bracketed form after its opening sign. Op::Number serves here as the mark for
  // plain grouping, which adds no node; Byte and Word wrap the inner value in a memory read.
  int Inner(Op op, const char* close) {
    const int inner = Parse(kLoosest);
    if (inner < 0) return -1;
    if (!Take(close)) {
      Reject(std::string("missing ") + close + " at " + std::to_string(at_ + 1));
      return -1;
    }
    // A memory read makes the whole expression depend on the machine. The flag is only ever
    // cleared, so a later constant part cannot set it again.
    e_.constant_ &= op == Op::Number;
    return op == Op::Number ? inner : Add(op, 0, inner);
  }

  int Primary() {
    Blanks();
    if (at_ >= t_.size()) {
      Reject("the expression ends too early");
      return -1;
    }
    // Round brackets read memory even around plain arithmetic: (1+2)*3 is three times the byte at
    // address 3, while [1+2]*3 is 9.
    if (Take("(")) return Inner(Op::Byte, ")");
    if (Take("[")) return Inner(Op::Number, "]");
    const size_t start = at_;
    auto word = [&](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '?' || c == '@' || c == '$' ||
             c == '#';
    };
    while (at_ < t_.size() && word(t_[at_])) ++at_;
    if (at_ < t_.size() && t_[at_] == '\'') ++at_;  // A', HL'
    const std::string token = t_.substr(start, at_ - start);
    if (token.empty()) {
      Reject("unexpected " + std::string(1, t_[at_]) + " at " + std::to_string(at_ + 1));
      return -1;
    }
    // Such a token must be a number and is never looked up as a name. Hexadecimal that starts with
    // a letter needs a leading zero: 0FFh is a number, FFh a symbol.
    if (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '$' || token[0] == '#') {
      const auto v = ParseDebugNumber(token);
      if (!v) Reject("\"" + token + "\" is not a number");
      return v ? Add(Op::Number, *v) : -1;
    }
    const std::string upper = Upper(token);
    // Without the bracket, "word" falls through and may still be a symbol.
    if (upper == "WORD" && Take("(")) return Inner(Op::Word, ")");
    // Registers and flags come before symbols, so a label called B or CF cannot be reached from a
    // condition.
    for (size_t i = 0; i < std::size(kRegs); ++i)
      if (upper == kRegs[i].name) {
        e_.constant_ = false;
        return Add(Op::Register, static_cast<int64_t>(i));
      }
    const auto v = symbols_ ? symbols_->Find(token) : std::nullopt;
    if (!v) {
      Reject("unknown symbol " + token);
      return -1;
    }
    // The symbol's value is stored as an ordinary number, so constant_ stays as it is.
    e_.named_ = true;
    return Add(Op::Number, *v);
  }

  const std::string& t_;
  size_t at_ = 0;
  const Symbols* symbols_;
  Expression& e_;
  std::string error_;
};

std::optional<Expression> Expression::Parse(const std::string& text, const Symbols* symbols, std::string& error) {
  Expression e;
  e.text_ = text;
  // The parser holds references to `text` and `e` and writes its nodes straight into `e`; on
  // failure the half-built expression is dropped.
  ExpressionParser p(text, symbols, e);
  if (!p.Run(error)) return std::nullopt;
  return e;
}

// A default-made Expression has no root and evaluates to 0.
int64_t Expression::Evaluate(Machine& m) const { return root_ < 0 ? 0 : Eval(m, root_); }

int64_t Expression::Eval(Machine& m, int n) const {
  const Node& x = nodes_[n];
  // Operands are evaluated when called for, not up front, which lets || and && leave out their
  // right side.
  auto A = [&] { return Eval(m, x.a); };
  auto B = [&] { return Eval(m, x.b); };
  switch (x.op) {
    case Op::Number: return x.value;
    // For a register node `value` is the row in kRegs.
    case Op::Register: return kRegs[x.value].get(m.cpu);
    case Op::Byte: return MemInspect(m, static_cast<int>(A() & 0xFFFF));
    case Op::Word: {
      // Addresses wrap at 64 KB: word(0xFFFF) takes its low byte from FFFF and its high byte from
      // 0000. Bytes 13 and 27 in hexadecimal, in that order, give 0x2713.
      const int a = static_cast<int>(A() & 0xFFFF);
      return MemInspect(m, a) | MemInspect(m, (a + 1) & 0xFFFF) << 8;
    }
    case Op::Not: return !A();
    // Goes through Wrapped because negating the smallest int64_t would overflow; it gives that
    // same value back.
    case Op::Negate: return Wrapped(0, A(), '-');
    case Op::Complement: return ~A();
    case Op::Or: return A() || B();
    case Op::And: return A() && B();
    case Op::BitOr: return A() | B();
    case Op::BitXor: return A() ^ B();
    case Op::BitAnd: return A() & B();
    case Op::Eq: return A() == B();
    case Op::Ne: return A() != B();
    case Op::Lt: return A() < B();
    case Op::Le: return A() <= B();
    case Op::Gt: return A() > B();
    case Op::Ge: return A() >= B();
    // Counts below 0 or above 62 give 0, which keeps the C++ shift within its defined range. The
    // left shift is done unsigned so that bits may fall off the top.
    case Op::Shl: { const int64_t b = B(); return b < 0 || b > 62 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(A()) << b); }
    // The sign is kept: -8 >> 1 is -4.
    case Op::Shr: { const int64_t b = B(); return b < 0 || b > 62 ? 0 : A() >> b; }
    case Op::Add: return Wrapped(A(), B(), '+');
    case Op::Sub: return Wrapped(A(), B(), '-');
    case Op::Mul: return Wrapped(A(), B(), '*');
    // Division by zero gives 0, and so does the one quotient that overflows.
    case Op::Div: { const int64_t a = A(), b = B(); return b == 0 || (b == -1 && a == INT64_MIN) ? 0 : a / b; }
    // Any remainder by -1 is 0, and answering early avoids the overflow of INT64_MIN % -1.
    // Otherwise the sign follows the left side: -7 % 3 is -1.
    case Op::Mod: { const int64_t a = A(), b = B(); return b == 0 || b == -1 ? 0 : a % b; }
  }
  return 0;
}
