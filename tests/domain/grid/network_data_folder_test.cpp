/*
 * Checks that the network data folder travels through an environment variable, both when it is set
 * here and when it is inherited.
 */
#include "domain/grid/network_data/network_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::grid {
namespace {

TEST(NetworkDataFolder, ChosenFolderReachesChildrenThroughTheEnvironment) {
  // Unset first, so a value from the surrounding shell cannot affect the test.
  velto::test::ScopedEnv clean(NETWORK_DATA_DIR_ENV, std::nullopt);
  velto::test::TempDir dir;
  set_network_data_folder(dir.path());
  EXPECT_EQ(network_data_folder(), dir.path());
  ASSERT_NE(std::getenv(NETWORK_DATA_DIR_ENV), nullptr);
  EXPECT_EQ(std::string(std::getenv(NETWORK_DATA_DIR_ENV)), dir.path().string());
  // An empty path removes the variable instead of storing an empty value.
  set_network_data_folder({});
  EXPECT_EQ(std::getenv(NETWORK_DATA_DIR_ENV), nullptr);

  // A child process finds the folder its parent chose.
  velto::test::ScopedEnv from_parent(NETWORK_DATA_DIR_ENV, (dir / "child").string());
  EXPECT_EQ(network_data_folder(), dir / "child");
}

}  // namespace
}  // namespace velto::grid
