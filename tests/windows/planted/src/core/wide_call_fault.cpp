// Compiles everywhere but on Windows: the Windows branch passes a narrow text where the call takes a
// wide one.
#ifdef _WIN32
#include <windows.h>

bool folder_exists(const char* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
#else
#include <sys/stat.h>

bool folder_exists(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
#endif
