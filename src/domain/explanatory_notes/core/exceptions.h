#pragma once
// Error kinds of the explanatory-note framework. Every one of them can be caught as
// ExplanatoryNoteError and as VeltoError; the note's DataSourceError and ValidationError are also the
// general errors of the same name, so generic handlers of those catch them too.

#include <string>

#include "core/error/velto_error.h"

namespace velto::notes {

// The mark that all note errors carry (it is no error by itself: each kind below is a VeltoError).
class ExplanatoryNoteError {
 public:
  virtual ~ExplanatoryNoteError() = default;
  virtual const char* what() const noexcept = 0;
  virtual const std::string& user_message() const noexcept = 0;
};

#define VELTO_DECLARE_NOTE_ERROR(Name, Base)                                                  \
  class Name : public Base, public ExplanatoryNoteError {                                     \
   public:                                                                                    \
    explicit Name(std::string message = {}, std::exception_ptr cause = nullptr)               \
        : Base(std::move(message), std::move(cause)) {}                                       \
    const char* kind() const noexcept override { return #Name; }                              \
    const char* what() const noexcept override { return Base::what(); }                       \
    const std::string& user_message() const noexcept override { return Base::user_message(); } \
  }

// add_section, export or a note kind's generate called too early.
VELTO_DECLARE_NOTE_ERROR(NoteNotInitializedError, VeltoError);
// The note's data cannot be read.
VELTO_DECLARE_NOTE_ERROR(DataSourceError, velto::DataSourceError);
// The note or its task data is not valid.
VELTO_DECLARE_NOTE_ERROR(ValidationError, velto::ValidationError);
// Reserved for failures of an exporter and of formatting.
VELTO_DECLARE_NOTE_ERROR(ExportError, VeltoError);
VELTO_DECLARE_NOTE_ERROR(FormattingError, VeltoError);

}  // namespace velto::notes
