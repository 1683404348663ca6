/* "inkscape.exe" for the Windows program under Wine: runs this system's Inkscape through the script
 * "inkscape-run" beside it and waits for it. Wine starts a program of this system from a Windows one but
 * cannot wait for it, so the script tells its exit code through a file named after this process. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#define WAIT_LIMIT_MS (20 * 60 * 1000)

static void append_quoted(wchar_t* line, size_t size, const wchar_t* arg) {
  wcsncat(line, L" \"", size - wcslen(line) - 1);
  wcsncat(line, arg, size - wcslen(line) - 1);
  wcsncat(line, L"\"", size - wcslen(line) - 1);
}

int wmain(int argc, wchar_t** argv) {
  wchar_t folder[MAX_PATH];
  GetModuleFileNameW(NULL, folder, MAX_PATH);
  wchar_t* slash = wcsrchr(folder, L'\\');
  if (slash) *slash = 0;
  wchar_t runner[MAX_PATH + 16], marker[MAX_PATH + 32];
  swprintf(runner, MAX_PATH + 16, L"%ls\\inkscape-run", folder);
  swprintf(marker, MAX_PATH + 32, L"%ls\\done-%lu", folder, (unsigned long)GetCurrentProcessId());
  DeleteFileW(marker);

  static wchar_t line[32768];
  swprintf(line, 32768, L"\"%ls\"", runner);
  append_quoted(line, 32768, marker);
  for (int i = 1; i < argc; ++i) append_quoted(line, 32768, argv[i]);
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION info = {0};
  if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &info)) {
    fwprintf(stderr, L"inkscape_under_wine: %ls did not start\n", runner);
    return 126;
  }
  for (DWORD waited = 0; waited < WAIT_LIMIT_MS; waited += 100) {
    FILE* done = _wfopen(marker, L"r");
    if (done) {
      int code = 1;
      if (fscanf(done, "%d", &code) != 1) code = 1;
      fclose(done);
      DeleteFileW(marker);
      return code;
    }
    Sleep(100);
  }
  fwprintf(stderr, L"inkscape_under_wine: no end of Inkscape\n");
  return 124;
}
