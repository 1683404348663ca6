/*
 * Turns an exception and the causes behind it into text, either for the user or as a trace. Both
 * chain outputs go through walk_chain, which follows cause_of from the outermost error inwards;
 * the user text keeps that order, while the trace is printed in reverse, root cause first. The
 * overloads taking an exception_ptr rethrow it to reach the object, then hand over to the
 * reference versions.
 */
#include "core/error/error_text.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "core/error/error.h"
#include "core/error/system_reason.h"
#include "core/error/system_text.h"
#include "core/error/velto_error.h"

namespace velto {
namespace {

std::exception_ptr cause_of(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Error*>(&error)) return own->cause();
  // Standard exceptions thrown with std::throw_with_nested also derive from std::nested_exception,
  // so this cross-cast finds their cause; others end the chain.
  if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error)) return nested->nested_ptr();
  return nullptr;
}

// Calls `visit` with the exception held by `error`, or with null for one that is no std::exception.
void with_exception(const std::exception_ptr& error, const std::function<void(const std::exception*)>& visit) {
  // Callers test for null first, because rethrowing a null pointer is undefined. An exception
  // thrown by visit itself leaves this function, as sibling handlers don't catch it.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    visit(&e);
  } catch (...) {
    visit(nullptr);
  }
}

// Walks the chain from `first`, each error once: visit(error, is_first).
void walk_chain(const std::exception& first, const std::function<void(const std::exception&, bool)>& visit) {
  std::set<const void*> seen{&first};
  visit(first, true);
  std::exception_ptr next = cause_of(first);
  while (next) {
    std::exception_ptr following;
    bool stop = false;
    with_exception(next, [&](const std::exception* e) {
      // An address met before means the chain loops back; that, like a non-standard exception,
      // ends the walk without a visit.
      if (e == nullptr || !seen.insert(e).second) {
        stop = true;
        return;
      }
      visit(*e, false);
      following = cause_of(*e);
    });
    if (stop) break;
    next = following;
  }
}

std::string trace_of_one(const std::exception& error) {
  std::string out;
  if (const auto* own = dynamic_cast<const Error*>(&error)) {
    std::vector<std::string> frames = stack_frames(*own);
    if (!frames.empty()) {
      out += "Traceback (most recent call last):\n";
      // Frames are stored innermost first, so they are reversed to match the heading's "most
      // recent call last".
      std::reverse(frames.begin(), frames.end());
      for (const auto& frame : frames) out += "  " + frame + "\n";
    }
  }
  out += error_kind(error);
  const std::string text = exception_text(error);
  if (!text.empty()) out += ": " + text;
  return out + "\n";
}

}  // namespace

std::string to_user_message(const std::exception& error) {
  if (const auto* own = dynamic_cast<const VeltoError*>(&error)) return own->user_message();
  if (std::string reason = standard_error_reason(error); !reason.empty()) return reason;
  std::string text = exception_text(error);
  return text.empty() ? GENERIC_USER_MESSAGE : text;
}

std::string to_user_message(const std::exception_ptr& error) {
  std::string out = GENERIC_USER_MESSAGE;
  if (error)
    with_exception(error, [&](const std::exception* e) {
      if (e) out = to_user_message(*e);
    });
  return out;
}

std::string to_user_message_chain(const std::exception& error) {
  std::vector<std::string> parts;
  walk_chain(error, [&](const std::exception& e, bool is_first) {
    // Only the outermost error gets the user wording; causes give their plain text. The quote test
    // below looks at the last kept part alone: "Cannot open: denied" caused by "denied" yields one
    // part.
    std::string text = is_first ? to_user_message(e) : exception_text(e);
    if (text.empty() || text == GENERIC_USER_MESSAGE) return;
    // A wrapping error often quotes its cause: the cause adds nothing then.
    if (!parts.empty() && parts.back().find(text) != std::string::npos) return;
    parts.push_back(std::move(text));
  });
  if (parts.empty()) return GENERIC_USER_MESSAGE;
  std::string out = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) out += "\n\nПричина: " + parts[i];
  return out;
}

std::string to_user_message_chain(const std::exception_ptr& error) {
  std::string out = GENERIC_USER_MESSAGE;
  if (error)
    with_exception(error, [&](const std::exception* e) {
      if (e) out = to_user_message_chain(*e);
    });
  return out;
}

std::string format_traceback(const std::exception& error) {
  if (const auto* child = dynamic_cast<const ChildProcessError*>(&error)) return child->traceback();
  std::vector<std::string> traces;
  walk_chain(error, [&](const std::exception& e, bool) { traces.push_back(trace_of_one(e)); });
  std::string out;
  // If A was caused by B, traces holds A, B and the output reads B, the linking sentence, A.
  for (auto it = traces.rbegin(); it != traces.rend(); ++it) {
    if (!out.empty()) out += "\nThe above exception was the direct cause of the following exception:\n\n";
    out += *it;
  }
  return out;
}

// Null gives an empty string here, unlike the user messages, which fall back to the generic text.
std::string format_traceback(const std::exception_ptr& error) {
  std::string out;
  if (error)
    with_exception(error, [&](const std::exception* e) {
      out = e ? format_traceback(*e) : "Unknown exception\n";
    });
  return out;
}

std::string own_text(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return exception_text(e);
  } catch (...) {
    return "неизвестная ошибка";
  }
}

}  // namespace velto
