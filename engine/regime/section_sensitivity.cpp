/*
 * Turns weighted branch flows into nodal sensitivities with one transposed solve. Starting builds
 * and factorises the model at the present state, matched branches then add their derivatives to a
 * shared gradient, and the solve puts that gradient through the factors. The model is borrowed, so
 * it must outlive this use and keep the same factors until the solve is done.
 */
#include "engine/regime/section_sensitivity.h"

#include <cmath>

namespace velto::engine {

Outcome SectionSensitivity::start(const Network& network, RegimeModel& model) {
  // Ending first leaves started() false when the build or factorisation below fails, instead of
  // pointing at an earlier model.
  end();
  if (auto built = model.build(network, StartMode::Current); !built) return built;
  const auto status = model.newton().factorise_at(model.structure(), model.y(), model.buses(), model.state());
  if (status != LuStatus::Ok) return Outcome::failure(model.newton().jacobian_failure(model.structure(), status));
  model_ = &model;
  gradient_.assign(2 * static_cast<std::size_t>(model.structure().node_count()), 0.0);
  return Outcome::success();
}

int SectionSensitivity::add_branch_flow(const Network& network, std::int64_t ip, std::int64_t iq, std::int64_t np,
                                        double dv) {
  if (!model_) return 0;
  const auto& slots = model_->structure().branches();
  const auto& state = model_->state();
  int matched = 0;
  for (std::size_t b = 0; b < slots.size(); ++b) {
    // Slots and branches pair up by index, so the network must list its branches in the same order
    // as at start.
    const auto& branch = network.branches[b];
    const bool forward = branch.from == ip && branch.to == iq;
    const bool backward = branch.from == iq && branch.to == ip;
    if (!forward && !backward) continue;
    if (np != 0 && branch.parallel != np) continue;
    ++matched;
    const auto& tp = model_->effective_two_port_of(b);
    // a is the measured end whichever way the branch is stored. With both voltages 1 and y_ac =
    // 10j, t_ac is −10j, which adds +10·dv at θ_a and −10·dv at θ_c.
    const int a = forward ? slots[b].from : slots[b].to;
    const int c = forward ? slots[b].to : slots[b].from;
    const Complex y_aa = forward ? tp.ff : tp.tt;
    const Complex y_ac = forward ? tp.ft : tp.tf;
    const Complex va = std::polar(state.vm[a], state.va[a]);
    const Complex vc = std::polar(state.vm[c], state.va[c]);
    const Complex t_ac = va * std::conj(y_ac * vc);
    const double t_aa = std::norm(va) * y_aa.real();
    gradient_[2 * a] += dv * -t_ac.imag();
    gradient_[2 * c] += dv * t_ac.imag();
    gradient_[2 * a + 1] += dv * (2 * t_aa + t_ac.real());
    gradient_[2 * c + 1] += dv * t_ac.real();
  }
  return matched;
}

Outcome SectionSensitivity::solve(std::vector<double>& dr_p) {
  if (!model_) {
    return Outcome::failure("матрица Якоби не сформирована");
  }
  const auto& buses = model_->buses();
  const int n = model_->structure().node_count();
  std::vector<double> lambda = gradient_;
  for (int i = 0; i < n; ++i) {
    // A held unknown must add nothing to the right-hand side: a Voltage node loses its ln V entry,
    // a Slack or Dead node both.
    if (!buses[i].theta_free()) lambda[2 * i] = 0;
    if (!buses[i].v_free()) lambda[2 * i + 1] = 0;
  }
  if (model_->newton().solve_transposed(lambda) != LuStatus::Ok) {
    return Outcome::failure("ошибка решения линейной системы");
  }
  dr_p.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    if (!buses[i].theta_free()) continue;
    const double v = lambda[2 * i];
    if (!std::isfinite(v)) {
      return Outcome::failure("нечисловое значение чувствительности");
    }
    dr_p[i] = v;
  }
  return Outcome::success();
}

void SectionSensitivity::end() {
  model_ = nullptr;
  gradient_.clear();
}

}  // namespace velto::engine
