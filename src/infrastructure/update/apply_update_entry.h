#pragma once
// The program started by the batch file of an in-place update, from the new release's folder:
// "--apply-update <release root> <installation> <backup folder> [<file list>]" puts the release's
// files over the installation (copy_release_files) and ends the process.

namespace velto::update {

// Returns normally when the arguments ask for something else; otherwise ends the process with 0 when
// the files were copied and 1 when the installation was left as it was.
void apply_update_if_requested(int argc, char** argv);

}  // namespace velto::update
