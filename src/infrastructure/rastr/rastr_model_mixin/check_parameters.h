#pragma once
// Checks of a loaded model's data and, on request, their repair in place: rows without keys, nodes
// without branches, branches and generators on missing nodes, nominal voltages off the standard
// series, voltage limits that contradict the nominal voltage, generator outputs outside their
// limits, references to missing PQ diagrams and current graphs, empty voltage limits, and Latin
// look-alike letters and stray blanks in names. Each operation answers its Russian report text
// (empty when there is nothing to report); nothing is saved until the caller saves the model.
//
// A `selection` is a selection of the node table ("na=11"); empty means every node. Operations
// leave the selections of the tables they touched as they last set them.

#include <string>

namespace velto::rastr {

class RastrModel;
class RastrTable;

class CheckParameters {
 public:
  // The combined check: for "v" in the flags the branch search and the branch graph check, for "n"
  // the node search, the nominal-voltage and the voltage-limit checks, for "g" the generator search
  // and the generator check, in that order, the reports joined without separators; `edit` deletes
  // or corrects what is found.
  std::string operator()(RastrModel& rm, bool edit = false, const std::string& flags = "nvg",
                         const std::string& selection = "") const;

  // Rows of the selection (the callers pass the rows without keys), deleted with `del`.
  static std::string delete_empty_row_in_table(RastrTable table, const std::string& selection, bool del = false);
  // Branches whose start or end node is missing from the node table.
  static std::string search_unnecessary_vetv(RastrModel& rm, bool del = false);
  // Nodes that no branch touches, in or out of service alike.
  static std::string search_unnecessary_node(RastrModel& rm, bool del = false);
  // Generators whose node is missing from the node table.
  static std::string search_unnecessary_gen(RastrModel& rm, bool del = false);
  // Branches (both ends among the selected nodes) whose n_it or n_it_av names no graph of graphikIT.
  static std::string frame_vetv_n_it(RastrModel& rm, const std::string& selection = "");
  // Nominal voltages off the standard series; snapped to the nearest class with `edit`.
  static std::string rated_voltage(RastrModel& rm, const std::string& selection = "", bool edit = false);
  // umax below uhom, umin or umin_av above uhom; zeroed with `edit`.
  static std::string frame_voltage(RastrModel& rm, const std::string& selection = "", bool edit = false);
  // P outside Pmin..Pmax (the limit zeroed with `edit`) and NumPQ missing from graphik2.
  static std::string frame_gen(RastrModel& rm, const std::string& selection = "", bool edit = false);
  // The named voltage limits that are 0 filled from uhom; a list naming none of umax, umax_av,
  // umin, umin_av is refused with a ValueError.
  static std::string voltage_fix_frame(RastrModel& rm, const std::string& selection = "",
                                       const std::string& fields = "umax,umax_av,umin,umin_av");

  // The name clean-up on every "table: field, field; ..." item of the task text (blanks ignored);
  // an item without exactly one ":" is refused with a ValueError.
  static void txt_field_right(RastrModel& rm, const std::string& tasks = "node:name,dname;vetv:dname;Generator:Name");
  // The name clean-up of one text field over the table's current selection; a line per change.
  static std::string cor_letter_space(RastrModel& rm, const std::string& table_name, const std::string& field);
  // One name cleaned: Latin look-alikes to Cyrillic, double blanks to one, a dash with a blank on
  // one side only given blanks on both, blanks trimmed.
  static std::string clean_name(const std::string& name);
};

}  // namespace velto::rastr
