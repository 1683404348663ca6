/*
 * Fills the registry of partition classes on the first call and returns the same instance
 * afterwards. A partition not registered here gets no page, while the page order comes from
 * SettingsWX.
 */
#include "presentation/wx/settings/settings_partitions.h"

namespace velto::gui {

const SettingsClassRegistry& ALL_SETTINGS_CLASS() {
  static const SettingsClassRegistry registry = [] {
    SettingsClassRegistry classes;
    register_settings_class<PartitionSettingsGeneral>(classes);
    register_settings_class<PartitionSettingsCommon>(classes);
    register_settings_class<PartitionSettingsCalc>(classes);
    register_settings_class<PartitionSettingsTKZ>(classes);
    register_settings_class<PartitionSettingsNetwork>(classes);
    return classes;
  }();
  return registry;
}

}  // namespace velto::gui
