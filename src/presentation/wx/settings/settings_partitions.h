#pragma once
// The five partitions of the settings window, one per settings section, and the registry the window
// builds them from.

#include <functional>
#include <memory>

#include "core/collection/class_registry.h"
#include "presentation/wx/settings/partition_sett.h"

class wxChoice;

namespace velto::gui {

class PartitionSettingsGeneral final : public PartitionSett {
 public:
  static constexpr const char* name = "general";
  static constexpr const char* THEME_KEY = "ui_theme";
  PartitionSettingsGeneral() : PartitionSett(name) {}
  void add_panel(wxSizer* sizer, wxWindow* panel) override;
  // The chosen theme into USER.ui_color; `save_to_yaml` writes settings.yaml when it changed.
  void apply_theme_choice(bool save_to_yaml);

 protected:
  bool stores(const std::string& widget_key) const override { return widget_key != THEME_KEY; }

 private:
  wxChoice* theme_choice_ = nullptr;
};

class PartitionSettingsCommon final : public PartitionSett {
 public:
  static constexpr const char* name = "common";
  PartitionSettingsCommon() : PartitionSett(name) {}
  void add_panel(wxSizer* sizer, wxWindow* panel) override;
};

class PartitionSettingsCalc final : public PartitionSett {
 public:
  static constexpr const char* name = "calc";
  PartitionSettingsCalc() : PartitionSett(name) {}
  void add_panel(wxSizer* sizer, wxWindow* panel) override;
};

class PartitionSettingsTKZ final : public PartitionSett {
 public:
  static constexpr const char* name = "tkz";
  PartitionSettingsTKZ() : PartitionSett(name) {}
  void add_panel(wxSizer* sizer, wxWindow* panel) override;
};

class PartitionSettingsNetwork final : public PartitionSett {
 public:
  static constexpr const char* name = "network";
  PartitionSettingsNetwork() : PartitionSett(name) {}
  void add_panel(wxSizer* sizer, wxWindow* panel) override;
};

using SettingsClassFactory = std::function<std::unique_ptr<PartitionSett>()>;
using SettingsClassRegistry = KeyedRegistry<SettingsClassFactory>;

// Enters a partition class under its `name`.
template <class Partition>
void register_settings_class(SettingsClassRegistry& registry) {
  add_class<Partition>(registry, SettingsClassFactory([] { return std::make_unique<Partition>(); }));
}

// ALL_SETTINGS_CLASS: the partition classes by key, the five entered on first use.
const SettingsClassRegistry& ALL_SETTINGS_CLASS();

}  // namespace velto::gui
