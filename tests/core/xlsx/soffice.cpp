#include "soffice.h"

#include <chrono>

#include "core/text/path_text.h"
#include "support/external_program.h"

namespace velto::xlsx::test {

bool soffice_available() { return velto::test::find_program("soffice").has_value(); }

bool soffice_convert(const std::string& filter, const std::vector<std::filesystem::path>& files,
                     const std::filesystem::path& out_dir, const std::filesystem::path& profile_dir) {
  std::vector<std::string> args = {"soffice", "-env:UserInstallation=file://" + text::path_text(profile_dir),
                                   "--headless", "--norestore", "--convert-to", filter, "--outdir",
                                   text::path_text(out_dir)};
  for (const auto& f : files) args.push_back(text::path_text(f));
  const auto code = velto::test::run_program(args, std::chrono::seconds(240));
  return code && *code == 0;
}

}  // namespace velto::xlsx::test
