// The stack machine: postfix code over one row.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/api/rastr_engine_error.h"
#include "engine/expr/expr_session.h"
#include "engine/store/cell_convert.h"

namespace velto::engine {
namespace {

bool near(double a, double b) {
  if (a == b) return true;
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= 1e-9 * scale;
}

std::string text_form(const Slot& s) { return s.is_text ? s.text : number_text(s.num); }

class DepthGuard {
 public:
  explicit DepthGuard(std::size_t& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }

 private:
  std::size_t& depth_;
};

}  // namespace

Slot ExprSession::read(const ColumnSource& source, std::size_t row) {
  if (source.derived >= 0) return run(source.derived, row);
  const Column& c = *source.column;
  switch (c.storage()) {
    case Storage::Int: return Slot::number(static_cast<double>(c.ints()[row]));
    case Storage::Real: return Slot::number(c.reals()[row]);
    case Storage::Text: return Slot::string(c.texts()[row]);
  }
  return {};
}

Slot ExprSession::run(int program_index, std::size_t row) {
  if (depth_ >= stacks_.size()) stacks_.emplace_back();
  std::vector<Slot>& st = stacks_[depth_];
  DepthGuard guard(depth_);
  st.clear();
  const LinkedProgram& program = *programs_[static_cast<std::size_t>(program_index)];
  const auto& code = program.code;

  auto number_of = [&](const Slot& s, std::uint32_t pos) -> double {
    if (!s.is_text) return s.num;
    const auto parsed = parse_number_text(s.text);
    if (!parsed) fail(program, pos, fmt::format("текст «{}» в арифметическом выражении", s.text));
    return *parsed;
  };

  for (std::size_t pc = 0; pc < code.size(); ++pc) {
    const LinkedInstruction& ins = code[pc];
    switch (ins.op) {
      case LinkedOp::Number:
        st.push_back(Slot::number(ins.number));
        continue;
      case LinkedOp::Text:
        st.push_back(Slot::string(ins.text));
        continue;
      case LinkedOp::Read:
        st.push_back(read(ins.source, row));
        continue;
      case LinkedOp::Follow: {
        Slot& key_slot = st.back();
        std::string key;
        if (key_slot.is_text)
          append_key_text(key, key_slot.text);
        else
          append_key_number(key, key_slot.num);
        const auto target_row = ins.index->find(key);
        if (target_row)
          key_slot = read(ins.source, *target_row);
        else
          key_slot = ins.source.column->storage() == Storage::Text ? Slot::string({}) : Slot::number(0);
        continue;
      }
      case LinkedOp::Negate:
        st.back() = Slot::number(-number_of(st.back(), ins.pos));
        continue;
      case LinkedOp::Not:
        st.back() = Slot::number(truth(st.back()) ? 0 : 1);
        continue;
      case LinkedOp::JumpIfFalse: {
        const bool go = !truth(st.back());
        st.pop_back();
        if (go) pc = ins.arg - 1;
        continue;
      }
      case LinkedOp::Jump:
        pc = ins.arg - 1;
        continue;
      case LinkedOp::Sin: st.back() = Slot::number(std::sin(number_of(st.back(), ins.pos))); continue;
      case LinkedOp::Cos: st.back() = Slot::number(std::cos(number_of(st.back(), ins.pos))); continue;
      case LinkedOp::Tan: st.back() = Slot::number(std::tan(number_of(st.back(), ins.pos))); continue;
      case LinkedOp::Acos: st.back() = Slot::number(std::acos(number_of(st.back(), ins.pos))); continue;
      case LinkedOp::Asin: st.back() = Slot::number(std::asin(number_of(st.back(), ins.pos))); continue;
      case LinkedOp::Abs: st.back() = Slot::number(std::fabs(number_of(st.back(), ins.pos))); continue;
      case LinkedOp::Sqrt: st.back() = Slot::number(std::sqrt(number_of(st.back(), ins.pos))); continue;
      case LinkedOp::Str: st.back() = Slot::string(text_form(st.back())); continue;
      case LinkedOp::Num: st.back() = Slot::number(number_of(st.back(), ins.pos)); continue;
      default:
        break;
    }

    // Binary operators: a is below b.
    Slot b = std::move(st.back());
    st.pop_back();
    Slot& a = st.back();
    const bool mixed = a.is_text != b.is_text;
    const bool texts = a.is_text && b.is_text;
    switch (ins.op) {
      case LinkedOp::Add:
        if (a.is_text || b.is_text)
          a = Slot::string(text_form(a) + text_form(b));
        else
          a.num += b.num;
        break;
      case LinkedOp::Sub: a = Slot::number(number_of(a, ins.pos) - number_of(b, ins.pos)); break;
      case LinkedOp::Mul: a = Slot::number(number_of(a, ins.pos) * number_of(b, ins.pos)); break;
      case LinkedOp::Div: a = Slot::number(number_of(a, ins.pos) / number_of(b, ins.pos)); break;
      case LinkedOp::Pow: a = Slot::number(std::pow(number_of(a, ins.pos), number_of(b, ins.pos))); break;
      case LinkedOp::Atan2: a = Slot::number(std::atan2(number_of(a, ins.pos), number_of(b, ins.pos))); break;
      case LinkedOp::Cmplx: a = Slot::number(std::hypot(number_of(a, ins.pos), number_of(b, ins.pos))); break;
      case LinkedOp::And: a = Slot::number(truth(a) && truth(b) ? 1 : 0); break;
      case LinkedOp::Or: a = Slot::number(truth(a) || truth(b) ? 1 : 0); break;
      case LinkedOp::Eq: a = Slot::number(!mixed && (texts ? a.text == b.text : near(a.num, b.num)) ? 1 : 0); break;
      case LinkedOp::Ne: a = Slot::number(!mixed && (texts ? a.text == b.text : near(a.num, b.num)) ? 0 : 1); break;
      case LinkedOp::Like:
        a = Slot::number(!mixed && (texts ? a.text.find(b.text) != std::string::npos : near(a.num, b.num)) ? 1 : 0);
        break;
      case LinkedOp::Lt:
      case LinkedOp::Gt:
      case LinkedOp::Le:
      case LinkedOp::Ge: {
        if (mixed) fail(program, ins.pos, "текст нельзя сравнивать с числом");
        const int order = texts ? a.text.compare(b.text) : (near(a.num, b.num) ? 0 : (a.num < b.num ? -1 : 1));
        const bool result = ins.op == LinkedOp::Lt   ? order < 0
                            : ins.op == LinkedOp::Gt ? order > 0
                            : ins.op == LinkedOp::Le ? order <= 0
                                                     : order >= 0;
        a = Slot::number(result ? 1 : 0);
        break;
      }
      default:
        fail(program, ins.pos, "внутренняя ошибка вычислителя");
    }
  }
  if (st.empty()) fail(program, 0, "пустое выражение");
  return std::move(st.back());
}

Value slot_to_column_value(const Slot& slot, const Table& table, const Column& column) {
  auto fail = [&](const std::string& text) -> Value {
    throw RastrEngineError(
        fmt::format("Значение «{}» не подходит полю {} таблицы {}: ожидается число", text, column.name(), table.name()));
  };
  switch (column.storage()) {
    case Storage::Text:
      return slot.is_text ? slot.text : number_text(slot.num);
    case Storage::Real:
      if (!slot.is_text) return slot.num;
      if (const auto parsed = parse_number_text(slot.text)) return *parsed;
      return fail(slot.text);
    case Storage::Int: {
      double v = slot.num;
      if (slot.is_text) {
        const auto parsed = parse_number_text(slot.text);
        if (!parsed) return fail(slot.text);
        v = *parsed;
      }
      if (!std::isfinite(v) || std::fabs(v) > 9.2e18) return fail(number_text(v));
      return static_cast<std::int64_t>(std::llround(v));
    }
  }
  return {};
}

}  // namespace velto::engine
