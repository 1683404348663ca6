#pragma once
// The common part of every per-model store of one table: the table name, the model and the manager
// that owns the store. Stores are made empty with the model and read the model once, when their
// manager saves its tables.

#include <string>

namespace velto::rastr {

class RastrModel;
class BaseManagerDataRM;

class RootBaseDataRM {
 public:
  RootBaseDataRM(std::string name, RastrModel& rm, BaseManagerDataRM& manager)
      : name(std::move(name)), rm(&rm), manager(&manager) {}
  virtual ~RootBaseDataRM() = default;
  RootBaseDataRM(const RootBaseDataRM&) = delete;
  RootBaseDataRM& operator=(const RootBaseDataRM&) = delete;

  std::string name;  // the table of the calculation package
  RastrModel* rm;
  BaseManagerDataRM* manager;

  // Reads the store's table from the loaded model.
  virtual void save_date() = 0;
};

}  // namespace velto::rastr
