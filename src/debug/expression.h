#pragma once
// Break conditions: a small expression language over the machine.
//
//   B==3 && (HL)!=0     SP<0x8000     word(SP)==LOOP+3     [A&0F]==0Ah || ZF
//
// Operands: numbers (decimal, 0x1F, $1F, #1F, 1Fh), registers (A..L, F,
// the primed set A'..L' F', AF..HL AF'..HL', IX, IY, IXH.., SP, PC, I, R,
// IM, IFF1, IFF2), flags (SF ZF YF HF XF PF NF CF), symbols, "(e)" the
// byte at e as Z80 source writes it, "word(e)" the little-endian word at e.
// Brackets "[e]" group. Operators, loosest first: || && | ^ & == != < <= > >=
// << >> + - * / % and the unary ! - ~. Comparisons and logic give 0 or 1.
//
// Names are resolved when the text is parsed: a re-loaded symbol file needs
// a new parse. Memory is read without side effects and noted by no watch.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Machine;
class Symbols;

class Expression {
 public:
  // Parses `text`; on failure returns nullopt and says why in `error`
  // ("unknown symbol LOOP", "missing ] at 7", ...).
  static std::optional<Expression> Parse(const std::string& text, const Symbols* symbols, std::string& error);

  int64_t Evaluate(Machine& m) const;
  // True when the value needs no machine (numbers and symbols only).
  bool constant() const { return constant_; }
  // True when a symbol took part.
  bool named() const { return named_; }
  const std::string& text() const { return text_; }

  enum class Op : uint8_t;
  struct Node {
    Op op;
    int64_t value;  // a number, or which register or flag
    int a = -1, b = -1;
  };

 private:
  int64_t Eval(Machine& m, int node) const;

  std::vector<Node> nodes_;
  int root_ = -1;
  bool constant_ = true, named_ = false;
  std::string text_;
  friend class ExpressionParser;
};
