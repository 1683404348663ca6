/*
 * Puts a finding to the user as a yes/no dialog and returns the answer.
 */
#include "application/checks/check_question.h"

#include "infrastructure/ui/dialogs.h"

namespace velto {

bool ask_to_continue(const std::string& caption, const std::string& finding) {
  return Dialogs::dialog_yes_no(caption, finding + "\n\n" + QUESTION_CONTINUE);
}

}  // namespace velto
