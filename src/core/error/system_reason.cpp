/*
 * Words failures for the user: an error code is compared with the portable std::errc conditions
 * one after another, and a code that matches none falls back to error_code_text.
 * standard_error_reason unwraps a std::system_error to its code and sends it the same way, so both
 * entries word one cause alike.
 */
#include "core/error/system_reason.h"

#include <new>
#include <string_view>

#include "core/error/system_text.h"

namespace velto {

std::string system_reason(const std::error_code& error) {
  using std::errc;
  // Comparison with std::errc goes through the code's category, so one line can match both a POSIX
  // errno value and a native Windows code.
  if (error == errc::no_space_on_device) return "на диске нет свободного места";
  if (error == errc::read_only_file_system) return "диск или папка доступны только для чтения";
  if (error == errc::permission_denied || error == errc::operation_not_permitted) return "нет прав доступа";
  if (error == errc::no_such_file_or_directory) return "файл или папка не найдены";
  if (error == errc::file_exists) return "файл уже существует";
  if (error == errc::is_a_directory) return "это папка, а не файл";
  if (error == errc::not_a_directory) return "часть пути не является папкой";
  if (error == errc::filename_too_long) return "слишком длинный путь";
  if (error == errc::not_enough_memory) return "недостаточно памяти";
  if (error == errc::io_error) return "ошибка ввода-вывода диска";
  if (error == errc::too_many_files_open || error == errc::too_many_files_open_in_system)
    return "открыто слишком много файлов";
  if (error == errc::device_or_resource_busy) return "файл занят другой программой";
  if (error == errc::file_too_large) return "файл слишком большой";
  return error_code_text(error);
}

std::string standard_error_reason(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "недостаточно памяти (std::bad_alloc)";
  // Classes derived from std::system_error, such as std::filesystem::filesystem_error, are caught
  // here too.
  if (const auto* system = dynamic_cast<const std::system_error*>(&error))
    return system_reason(system->code()) + " (" + exception_text(*system) + ")";
  return {};
}

}  // namespace velto
