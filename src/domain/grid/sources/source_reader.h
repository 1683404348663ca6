#pragma once
// Readers of the open-data sources of the grid structure. Each holds the rows of the chosen regions,
// keyed by column title, and hands them to the structure builder.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/value.h"

namespace velto::grid {

using SourceRow = std::map<std::string, Value, std::less<>>;

// A source of rows; false when it holds no data.
class NetworkDataReader {
 public:
  virtual ~NetworkDataReader() = default;
  virtual const std::vector<SourceRow>& gen_row() const = 0;
  virtual bool has_data() const = 0;
  explicit operator bool() const { return has_data(); }
};

// The text of a cell: empty for a missing cell or value.
std::string cell_text(const SourceRow& row, std::string_view key);
const Value& cell(const SourceRow& row, std::string_view key);

class BaseCim : public NetworkDataReader {
 public:
  BaseCim(std::filesystem::path name_file, std::vector<std::string> selection);

  std::filesystem::path name_file;
  std::vector<std::string> selection;
  std::vector<SourceRow> data;

  const std::vector<SourceRow>& gen_row() const override { return data; }
  bool has_data() const override { return !data.empty(); }

  // Keeps the rows of the chosen regions (by short region name, else by the region's other
  // spellings), in the order of the regions.
  void filter_data_region(const std::vector<std::string>& regions, std::string_view name_field_region);
  // The not-found warning, or a ValueError with the same text when `error` is set.
  void msg_not_found(std::string_view region, const std::filesystem::path& file, bool error = false) const;

 protected:
  // The sheet "Sheet1" of the workbook as rows.
  void read_sheet();
};

class Cim : public BaseCim {
 public:
  Cim(std::filesystem::path name_file, std::vector<std::string> selection);
};

class OsmParsing : public BaseCim {
 public:
  OsmParsing(std::filesystem::path name_file, std::vector<std::string> selection);
};

class PortalTp : public BaseCim {
 public:
  PortalTp(std::filesystem::path name_file, std::vector<std::string> selection);
};

class EnergyBase : public BaseCim {
 public:
  EnergyBase(std::filesystem::path name_file, std::vector<std::string> selection);
};

}  // namespace velto::grid
