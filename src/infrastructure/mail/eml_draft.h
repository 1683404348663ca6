#pragma once
// Unsent messages off Windows: a standard message file (RFC 5322, MIME multipart with base64 parts,
// UTF-8 headers as RFC 2047 encoded words) marked "X-Unsent: 1", written into the user's Documents
// folder and handed to the desktop's default mail program.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "infrastructure/mail/mail_message.h"

namespace velto::mail {

// The text of the message file, lines ending in CRLF. Attachments that do not exist are left out;
// one that cannot be read raises its OSError.
std::string compose_eml(const MailMessage& message,
                        std::chrono::system_clock::time_point date = std::chrono::system_clock::now());

// "Documents" in USERPROFILE, else in HOME; FileNotFoundError when neither variable is set.
std::filesystem::path documents_folder();

// Writes the draft into the Documents folder under a free name made from the subject and answers
// its path. Errors pass on.
std::filesystem::path write_eml_draft(const MailMessage& message);

// Opens a draft with the default program (fs::open_path). Tests put a recorder in its place;
// an empty function restores the default.
void open_draft(const std::filesystem::path& draft);
void set_draft_opener(std::function<void(const std::filesystem::path&)> opener);

}  // namespace velto::mail
