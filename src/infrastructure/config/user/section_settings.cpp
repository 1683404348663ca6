/*
 * Binds each plain settings section to its key and converts it through the shared record helpers,
 * which walk the record's own field list. An option added to that list is therefore read and
 * written without a change here. The flags for violation kinds are also offered as a list by kind
 * name.
 */
#include "infrastructure/config/user/section_settings.h"

#include "vocabulary/constants/keys_breach.h"
#include "infrastructure/config/user/settings_fields.h"

namespace velto {

using settings_fields::read_record;
using settings_fields::write_record;

CalcSettings CalcSettings::from_yaml(const yaml::Node& node) { return read_record<CalcSettings>(node, "calc"); }
yaml::Node CalcSettings::to_yaml() const { return write_record(*this); }

std::vector<std::pair<std::string, bool>> CalcSettings::get_dict_fix_parameters() const {
  const auto flag = [this](KeysBreach kind) {
    // There is no default branch, so a compiler that warns about unhandled enum members can point
    // out a kind added without a flag.
    switch (kind) {
      case KeysBreach::NOT_MODELED: return fix_not_modeled;
      case KeysBreach::HIGH_S: return fix_high_s;
      case KeysBreach::HIGH_I: return fix_high_i;
      case KeysBreach::LOW_U: return fix_low_u;
      case KeysBreach::HIGH_U: return fix_high_u;
      case KeysBreach::HIGH_SECTION: return fix_high_section;
    }
    // A kind without a case above counts as switched on.
    return true;
  };
  std::vector<std::pair<std::string, bool>> out;
  // The enum drives the loop, so every member gets an entry; with fix_low_u off, LOW_U is paired
  // with false.
  for (KeysBreach kind : enum_members<KeysBreach>()) out.emplace_back(std::string(enum_name(kind)), flag(kind));
  return out;
}

TKZSettings TKZSettings::from_yaml(const yaml::Node& node) { return read_record<TKZSettings>(node, "tkz"); }
yaml::Node TKZSettings::to_yaml() const { return write_record(*this); }

GeneralSettings GeneralSettings::from_yaml(const yaml::Node& node) {
  return read_record<GeneralSettings>(node, "general");
}
yaml::Node GeneralSettings::to_yaml() const { return write_record(*this); }

NetworkRecognitionSettings NetworkRecognitionSettings::from_yaml(const yaml::Node& node) {
  return read_record<NetworkRecognitionSettings>(node, "network");
}
yaml::Node NetworkRecognitionSettings::to_yaml() const { return write_record(*this); }

UpdateSettings UpdateSettings::from_yaml(const yaml::Node& node) { return read_record<UpdateSettings>(node, "update"); }
yaml::Node UpdateSettings::to_yaml() const { return write_record(*this); }

}  // namespace velto
