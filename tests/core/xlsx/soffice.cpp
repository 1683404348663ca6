/*
 * Runs LibreOffice as an external process to convert workbooks. The recalculation profile is
 * written first, then its folder is passed to the conversion, which starts soffice once for the
 * whole list of files.
 */
#include "soffice.h"

#include <chrono>

#include "core/text/path_text.h"
#include "support/external_program.h"
#include "support/temp_dir.h"

namespace velto::xlsx::test {

bool soffice_available() { return velto::test::find_program("soffice").has_value(); }

void write_recalculation_profile(const std::filesystem::path& profile_dir, bool recalculate) {
  // OOXMLRecalcMode: 0 always, 1 never, 2 ask.
  velto::test::write_file(
      profile_dir / "user" / "registrymodifications.xcu",
      std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>)") +
          (recalculate ? "0" : "1") + "</value></prop></item>\n</oor:items>\n");
}

bool soffice_convert(const std::string& filter, const std::vector<std::filesystem::path>& files,
                     const std::filesystem::path& out_dir, const std::filesystem::path& profile_dir) {
  // The profile must be the folder prepared by write_recalculation_profile, or the chosen mode has
  // no effect.
  std::vector<std::string> args = {"soffice", "-env:UserInstallation=file://" + text::path_text(profile_dir),
                                   "--headless", "--norestore", "--convert-to", filter, "--outdir",
                                   text::path_text(out_dir)};
  for (const auto& f : files) args.push_back(text::path_text(f));
  // The 240 seconds cover the whole batch, not one file.
  const auto code = velto::test::run_program(args, std::chrono::seconds(240));
  // No exit code counts as failure, just as a nonzero one does.
  return code && *code == 0;
}

}  // namespace velto::xlsx::test
