/*
 * Builds an unsent mail message as text, stores it under a free name in the Documents folder and
 * hands its path to the program that opens it. compose_eml turns the message into headers, one
 * body part and one part per attached file, with the helpers above it preparing each value.
 * write_eml_draft composes that text and writes it out, and open_draft then works on the path
 * alone. The replaceable opener is the one piece of state kept between calls, and it is read and
 * changed under opener_mutex.
 */
#include "infrastructure/mail/eml_draft.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/fs/file_io.h"
#include "core/process/environment.h"
#include "core/text/local_time.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/mail/mime_text.h"

namespace velto::mail {
namespace {

// Each digit carries 4 random bits, so a token has 96. The result separates MIME parts and makes
// the Message-ID distinct.
std::string random_token() {
  static constexpr char digits[] = "0123456789abcdef";
  std::random_device device;
  std::string token;
  for (int i = 0; i < 24; ++i) token += digits[device() % 16];
  return token;
}

// "Tue, 30 Jun 2026 14:05:09 +0300", with English names whatever the locale.
std::string rfc5322_date(std::chrono::system_clock::time_point when) {
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  const std::tm local = text::local_time(seconds);
  char clock[16];
  char zone[8];
  // These formats are purely numeric, so the locale cannot change them. "14:05:09" and "+0300"
  // need 9 and 6 bytes with their terminators, which the buffers hold.
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  std::strftime(zone, sizeof zone, "%z", &local);
  // tm_wday counts from Sunday and tm_mon from January, both from 0, so they index the tables
  // directly. tm_year counts from 1900: 126 gives 2026.
  return std::string(days[local.tm_wday]) + ", " + std::to_string(local.tm_mday) + " " + months[local.tm_mon] + " " +
         std::to_string(local.tm_year + 1900) + " " + clock + " " + zone;
}

bool is_ascii(std::string_view text) {
  // Without the cast, a signed char of 0x80 or more would be negative and pass as ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// "Иванов И. <a@x>" → "=?UTF-8?B?...?= <a@x>": mail headers carry ASCII only, so a display name that is not
// ASCII goes as encoded words; an ASCII one stays as written.
std::string mailbox(std::string_view entry, std::size_t used) {
  const auto open = entry.rfind('<');
  // For an empty entry rfind finds nothing, so the test stops before back(), which must not be
  // called on an empty view.
  if (open == std::string_view::npos || entry.back() != '>') {
    return is_ascii(entry) ? std::string(entry) : encode_header_text(entry, used);
  }
  std::string name(text::strip(entry.substr(0, open)));
  // The quotes are header syntax and not part of the name, so they must not end up inside the
  // encoded words.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  const std::string address(entry.substr(open));
  if (name.empty()) return address;
  // Taken from the entry again, not from `name`, to keep the quotes: in "Smith, J." <j@x> they
  // stop the comma from separating two addresses.
  if (is_ascii(name)) return std::string(text::strip(entry.substr(0, open))) + " " + address;
  return encode_header_text(name, used) + " " + address;
}

// "a@x; b@y" → "a@x, b@y"; blanks and empty entries dropped; `used` characters are taken by the header name.
std::string address_list(std::string_view addresses, std::size_t used) {
  std::vector<std::string> parts;
  for (const auto& part : text::split(addresses, ";")) {
    if (const auto address = text::strip(part); !address.empty()) parts.push_back(mailbox(address, used));
  }
  return text::join(parts, ", ");
}

// Newlines are normalised first; expanding the LF of an existing CRLF directly would give CR CR
// LF.
std::string crlf_lines(std::string_view text) { return text::replace(text::normalize_newlines(text), "\n", "\r\n"); }

// An empty value leaves the whole header out, so a message without copies has no Cc or Bcc line.
void add_header(std::string& out, std::string_view name, const std::string& value) {
  if (value.empty()) return;
  out += name;
  out += ": ";
  out += value;
  out += "\r\n";
}

std::string attachment_part(const std::filesystem::path& file) {
  const std::string name = text::path_text(file.filename());
  // 7 is the width of the blank and name=" that precede the value on its folded line.
  std::string part = "Content-Type: application/octet-stream;\r\n name=\"" + encode_header_text(name, 7) + "\"\r\n";
  part += "Content-Disposition: attachment;\r\n " + extended_parameter("filename", name) + "\r\n";
  part += "Content-Transfer-Encoding: base64\r\n\r\n";
  part += base64_lines(fs::read_file_bytes(file));
  return part;
}

std::mutex& opener_mutex() {
  static std::mutex instance;
  return instance;
}

// Empty until set_draft_opener fills it, which makes open_draft use fs::open_path. Hold
// opener_mutex while using the reference.
std::function<void(const std::filesystem::path&)>& opener() {
  static std::function<void(const std::filesystem::path&)> instance;
  return instance;
}

}  // namespace

std::string compose_eml(const MailMessage& message, std::chrono::system_clock::time_point date) {
  // The underscore is not in the Base64 alphabet, so no line of an encoded body or file can be
  // mistaken for this boundary.
  const std::string boundary = "=_velto_" + random_token();
  std::string out;
  add_header(out, "Date", rfc5322_date(date));
  add_header(out, "To", address_list(message.to, std::string_view("To: ").size()));
  add_header(out, "Cc", address_list(message.cc, std::string_view("Cc: ").size()));
  add_header(out, "Bcc", address_list(message.bcc, std::string_view("Bcc: ").size()));
  add_header(out, "Subject", encode_header_text(message.subject, std::string_view("Subject: ").size()));
  add_header(out, "Message-ID", "<" + random_token() + "@velto.invalid>");
  // Mail programs that honour this header open the file for editing instead of showing it as a
  // received message.
  add_header(out, "X-Unsent", "1");
  add_header(out, "MIME-Version", "1.0");
  add_header(out, "Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"");
  // The leading CRLF makes the blank line that ends the headers. The sentence is a preamble, which
  // programs that understand multipart do not show.
  out += "\r\nThis is a multi-part message in MIME format.\r\n";

  out += "\r\n--" + boundary + "\r\n";
  out += std::string("Content-Type: ") + (message.html ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: base64\r\n\r\n";
  out += base64_lines(crlf_lines(message.body));

  for (const auto& file : message.attachments) {
    std::error_code error;
    // With the error_code overload a missing or unreachable file gives false instead of throwing;
    // a folder is skipped as well.
    if (!std::filesystem::is_regular_file(file, error)) continue;
    out += "\r\n--" + boundary + "\r\n";
    out += attachment_part(std::filesystem::absolute(file));
  }
  // The trailing "--" marks the end of the last part; it is written even when the body is the only
  // part.
  out += "\r\n--" + boundary + "--\r\n";
  return out;
}

std::filesystem::path documents_folder() {
  for (const char* variable : {"USERPROFILE", "HOME"}) {
    if (const auto value = process::environment_variable(variable)) return text::to_path(*value) / "Documents";
  }
  throw FileNotFoundError("Не найдена папка «Документы»: не заданы переменные USERPROFILE и HOME");
}

std::filesystem::path write_eml_draft(const MailMessage& message) {
  const std::filesystem::path folder = fs::make_folder(documents_folder());
  std::string stem = fs::delete_invalid_characters(message.subject, fs::kInvalidNameSymbols, "*");
  // A subject that is empty, blank or made up only of removed characters would otherwise leave a
  // file name with nothing before ".eml".
  if (text::strip(stem).empty()) stem = "Письмо";
  const std::filesystem::path draft =
      fs::get_unique_filepath(folder / text::to_path(std::string(text::strip(stem)) + ".eml"));
  // The text is composed in full before writing starts, so an attachment that cannot be read
  // raises before the write call.
  fs::write_file_atomically(draft, compose_eml(message));
  return draft;
}

void open_draft(const std::filesystem::path& draft) {
  std::function<void(const std::filesystem::path&)> custom;
  {
    // The opener is copied under the lock and called after its release. Called under the lock, an
    // opener that itself used set_draft_opener or open_draft would lock the same non-recursive
    // mutex twice.
    std::lock_guard lock(opener_mutex());
    custom = opener();
  }
  if (custom) return custom(draft);
  fs::open_path(draft);
}

void set_draft_opener(std::function<void(const std::filesystem::path&)> new_opener) {
  std::lock_guard lock(opener_mutex());
  opener() = std::move(new_opener);
}

}  // namespace velto::mail
