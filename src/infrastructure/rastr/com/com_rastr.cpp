/*
 * Passes workspace operations to the automation object by method name. Most go through call, which
 * wraps the COM call in guarded; code_of adds the conversion to an integer for methods that answer
 * a code, and the void methods drop the answer. RenumWP is a property and so bypasses call. The
 * table collection shares the same workspace object.
 */
#include "infrastructure/rastr/com/com_rastr.h"

#include "core/office/com/automation_values.h"
#include "infrastructure/rastr/com/com_values.h"

namespace velto::rastr::com {
namespace {

AutomationValue number(long value) { return std::int64_t{value}; }

}  // namespace

// Initialisation follows the declaration order of the members, so `workspace_` is already filled
// when `tables_` copies it. The same order makes `keep_alive_` the last to be destroyed; moving
// the fields would break both.
ComRastr::ComRastr(std::shared_ptr<AutomationObject> workspace, std::shared_ptr<void> keep_alive)
    : keep_alive_(std::move(keep_alive)), workspace_(std::move(workspace)), tables_(workspace_) {}

AutomationValue ComRastr::call(const char* method, const std::vector<AutomationValue>& arguments) {
  return guarded(method, [&] { return workspace_->call(method, arguments); });
}

int ComRastr::code_of(const char* method, const std::vector<AutomationValue>& arguments) {
  const AutomationValue answer = call(method, arguments);
  // The answer is converted after call has returned, outside its guard, so a second guarded under
  // the same name covers this step.
  return guarded(method, [&] { return static_cast<int>(as_integer(answer, method)); });
}

void ComRastr::load(engine::LoadMode mode, const std::string& file, const std::string& templ) {
  // The mode travels as its integer code, since COM knows nothing of the engine's enumeration.
  call("Load", {number(static_cast<int>(mode)), file, templ});
}

void ComRastr::save(const std::string& file, const std::string& templ) { call("Save", {file, templ}); }

void ComRastr::new_file(const std::string& templ) { call("NewFile", {templ}); }

engine::Value ComRastr::calc(const std::string& fun, const std::string& table, const std::string& column,
                             const std::string& selection) {
  const AutomationValue answer = call("Calc", {fun, table, column, selection});
  return guarded("Calc", [&] { return to_value(answer); });
}

int ComRastr::rgm(const std::string& param) { return code_of("rgm", {param}); }

void ComRastr::calc_idop(double temperature, double emergency_pct, const std::string& selection) {
  call("CalcIdop", {temperature, emergency_pct, selection});
}

int ComRastr::step_ut(const std::string& param) { return code_of("step_ut", {param}); }

int ComRastr::ut_param(int code) { return code_of("ut_Param", {number(code)}); }

void ComRastr::ut_form_control() { call("ut_FormControl"); }

void ComRastr::clear_control() { call("ClearControl"); }

void ComRastr::add_control(long position, const std::string& name) { call("AddControl", {number(position), name}); }

// The answer is a sequence whose first element tells success; a lone number is a sequence of one.
std::vector<double> ComRastr::nonsymm_shunt(const engine::NonsymmShuntArgs& a) {
  // The arguments are matched by position, so the order of this list is part of the COM call and
  // must not be rearranged.
  const AutomationValue answer =
      call("nonsymm_shunt", {a.param, a.non_symm_type, a.n_num, a.rd, a.re_shnt, a.im_shnt, a.re_z1, a.im_z1,
                             a.re_z2, a.im_z2, a.re_z0, a.im_z0, a.re_z, a.im_z});
  const auto number_of = [](const AutomationValue& item) {
    // A double is taken as it is and anything else must convert to an integer, so an element 1
    // becomes 1.0.
    if (const auto* d = std::get_if<double>(&item)) return *d;
    return static_cast<double>(as_integer(item, "nonsymm_shunt"));
  };
  return guarded("nonsymm_shunt", [&] {
    std::vector<double> out;
    // An empty answer gives an empty vector, so the caller has to check the size before reading
    // the success element.
    if (std::holds_alternative<std::monostate>(answer)) return out;
    // A lone 1 gives {1.0}, while an array of 1 and 0.5 gives {1.0, 0.5}.
    if (!std::holds_alternative<std::shared_ptr<const AutomationArray>>(answer)) return std::vector<double>{number_of(answer)};
    for (const auto& item : as_array(answer, "nonsymm_shunt")) out.push_back(number_of(item));
    return out;
  });
}

void ComRastr::sensiv_start(const std::string& param) { call("sensiv_start", {param}); }

// No state is kept here between the sensiv calls; their order is up to the caller.
void ComRastr::sensiv_back(int kind, double dv, long ip, long iq, long np) {
  call("sensiv_back", {number(kind), dv, number(ip), number(iq), number(np)});
}

void ComRastr::sensiv_write(const std::string& param) { call("sensiv_write", {param}); }

void ComRastr::sensiv_end() { call("sensiv_end"); }

void ComRastr::ekv(const std::string& param) { call("ekv", {param}); }

bool ComRastr::renum_wp() const {
  // Any nonzero number counts as on, including -1, which is COM's true.
  return guarded("RenumWP", [&] { return as_integer(workspace_->get("RenumWP"), "RenumWP") != 0; });
}

void ComRastr::set_renum_wp(bool on) {
  guarded("RenumWP", [&] { workspace_->put("RenumWP", on); });
}

}  // namespace velto::rastr::com
