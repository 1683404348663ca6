#pragma once
// Loading (утяжеление) of a regime along the trajectory of траектория утяжеления.ut2: the trajectory
// rows give per unit of the loading parameter λ the increments of node pn, qn, pg, qg, vzd (ut_node,
// key ny) and of generator P (ut_Gen, key Num); a point of the trajectory is base + λ·increment, the
// base being the values at initialisation. ut_common row 0 holds the settings: tip (0 standard,
// 1 fast), iter (step limit, 100), step (initial step h, 1.0), eps (smallest step, 0.01), kv and
// add_kv (form / add controlled values, 0 yes) and status (written: 0 not started, 1 in progress,
// 2 completed). Only trajectory rows with sta = 0 take part.
//
//   "i"  keeps the base values, λ = 0, calculates the regime; answers 0, or 1 when it does not balance.
//   "z"  tries λ + h: balanced, the step is taken and the answer is 0 (3 when it was the iter-th step:
//        the steps are used up short of the limit); not balanced, h is halved and the step retried
//        from the last balanced state; once h < eps the model goes back to the last balanced point
//        (the limit), which is calculated again, and the answer is 2. The fast type makes all steps
//        in one call and answers 2 or 3. A "z" after the loading ended repeats its last answer
//        without calculating.
// The answers are the step codes of the loading procedure (SUCCESS 0, NOT_BALANCED 1, COMPLETED 2,
// STEPS_USED_UP 3).

#include <string>

namespace velto::engine {

class Workspace;
struct CalculationHooks;

// Step answers.
inline constexpr int kStepSuccess = 0;
inline constexpr int kStepNotBalanced = 1;
inline constexpr int kStepCompleted = 2;
// The trajectory's steps are used up before the limit: the end point is no limit.
inline constexpr int kStepStepsUsedUp = 3;

// ut_Param slots and their answers.
inline constexpr int kUtDescriptionControl = 0;
inline constexpr int kUtAddControl = 1;
inline constexpr int kUtType = 2;
inline constexpr int kUtStatus = 3;
inline constexpr int kUtTypeStandard = 0;
inline constexpr int kUtTypeFast = 1;
inline constexpr int kUtNotStarted = 0;
inline constexpr int kUtInProgress = 1;
inline constexpr int kUtCompleted = 2;

int step_loading(Workspace& workspace, const std::string& param);
// ut_Param: 0 and 1 answer 0 yes / 1 no, 2 the type, 3 the status; another code raises.
int loading_parameter(Workspace& workspace, int code);
// λ of the current point (for tests and benchmarks).
double loading_lambda(Workspace& workspace);

void install_loading_trajectory(CalculationHooks& hooks);

}  // namespace velto::engine
