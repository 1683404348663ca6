#pragma once
// Change reports of the key-based field edit: one line per assignment of one field on one
// selection, naming the element with its old and new value, or the table, selection and number of
// rows. The report object is made before the write (it reads the old value) and asked for its line
// after it.

#include <memory>
#include <string>

#include "core/value/value.h"

namespace velto::rastr {

class RastrModel;

class InfoFields {
 public:
  InfoFields(RastrModel& rm, long num, std::string table_name, std::string selection, std::string field,
             std::string formula);
  virtual ~InfoFields() = default;

  virtual std::string get_str() = 0;

  RastrModel* rm;
  long num;
  std::string table_name;
  std::string selection;
  std::string field;
  std::string formula;
};

class InfoManyRow : public InfoFields {
 public:
  using InfoFields::InfoFields;
  static bool fits(long num, const std::string& field, const std::string& formula);
  std::string get_str() override;
};

// The kinds for exactly one row: the old value is read at construction, the new one by get_str;
// an unchanged value (to two decimals) gives an empty line.
class InfoOneRow : public InfoFields {
 public:
  static constexpr long count_row = 1;
  InfoOneRow(RastrModel& rm, long num, std::string table_name, std::string selection, std::string field,
             std::string formula);
  std::string get_str() override;

  Value start_value;
  Value end_value;

 protected:
  virtual std::string get_str_sub(const std::string& element, const std::string& start,
                                  const std::string& end) const = 0;
};

class InfoSta : public InfoOneRow {
 public:
  using InfoOneRow::InfoOneRow;
  static bool fits_sub(const std::string& field, const std::string& formula);

 protected:
  std::string get_str_sub(const std::string& element, const std::string& start, const std::string& end) const override;
};

class InfoGen : public InfoOneRow {
 public:
  using InfoOneRow::InfoOneRow;
  static bool fits_sub(const std::string& field, const std::string& formula);

 protected:
  std::string get_str_sub(const std::string& element, const std::string& start, const std::string& end) const override;
};

class InfoLoad : public InfoOneRow {
 public:
  using InfoOneRow::InfoOneRow;
  static bool fits_sub(const std::string& field, const std::string& formula);

 protected:
  std::string get_str_sub(const std::string& element, const std::string& start, const std::string& end) const override;
};

class InfoAny : public InfoOneRow {
 public:
  using InfoOneRow::InfoOneRow;
  static bool fits_sub(const std::string& field, const std::string& formula);

 protected:
  std::string get_str_sub(const std::string& element, const std::string& start, const std::string& end) const override;
};

// A report of the first registered kind that fits (InfoManyRow, InfoSta, InfoGen, InfoLoad, InfoAny);
// InfoManyRow when none fits.
std::unique_ptr<InfoFields> get_class_cor_table_info(RastrModel& model, long num, const std::string& table_name,
                                                     const std::string& selection, const std::string& field,
                                                     const std::string& formula);

}  // namespace velto::rastr
