#pragma once
// The ordered cards of one module window: the only place that creates, places, moves, duplicates,
// deletes and clears them. Every change goes through the workspace's edit path (WorkspaceEdits).

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/card_groups.h"
#include "presentation/wx/wx_mixin/panel_task/card_shape.h"
#include "presentation/wx/wx_mixin/panel_task/manager_serializer_mixin.h"
#include "presentation/wx/wx_mixin/panel_task/panel_utilities.h"
#include "presentation/wx/wx_mixin/panel_task/panels_provider.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_edits.h"

class wxIdleEvent;
class wxSizer;
class wxWindow;

namespace velto::gui {

class PanelTask;
class WorkspaceHost;

class ManagerPanels : public ManagerSerializerMixin, public PanelUtilities {
 public:
  inline static constexpr const char* NOT_FOUND = "Ошибка. Панель не найдена.";
  static constexpr int CARD_BORDER = 6;

  // Checks ALL_PANELS (a faulty type stops here) and takes the process's provider.
  explicit ManagerPanels(WorkspaceHost& host);
  ManagerPanels(WorkspaceHost& host, PanelsProvider& provider, const std::vector<const PanelType*>& types);
  ~ManagerPanels() override;

  WorkspaceHost& host() { return host_; }
  WorkspaceEdits& edits() { return edits_; }
  PanelsProvider& panels_provider() { return provider_; }

  CategoryGrouping get_panels_grouped_by_categories() const;
  SidebarGrouping get_panels_grouped_for_sidebar() const;

  // A new card at list index `position`: -1 or past the end appends, another negative puts it first.
  PanelTask& insert_task_by_class(const PanelType& type, int position = -1);
  void duplicate_panel(PanelTask& card);
  void delete_panel(PanelTask& card);
  // Puts the card before the card now at `target_index` (the count of cards: after the last).
  void move_panel_to_index(PanelTask& card, int target_index);
  void update_visibility(bool collapsed);
  void save_values();
  void clear_panel();
  void update_view();
  // Lays the task area out (its scrollable size too) and then the window, each frozen.
  void _relayout();
  // How many times the task area has been laid out (each costs time in the number of cards).
  std::size_t layouts() const { return layouts_; }
  // Whether a LayoutBatch is alive: layouts asked for now are made once at its end.
  bool holds_layouts() const { return batch_depth_ > 0; }
  // The task area and its sizer; layouts its cards ask of their ancestors join the batches.
  void attach_area(wxWindow* area, wxSizer* sizer);
  // Builds the unbuilt cards the task area shows, until none more comes into sight.
  void build_visible_cards();
  // The same after the batch in which update_view placed the cards.
  void build_due_cards();

  // The card's rectangle in the task area's client coordinates (its window sits in a group).
  wxRect card_rect(const PanelTask& card) const;
  // Where a line before the card at list index `index` (past the end: after the last card) goes.
  CardGroups::Slot slot_before(int index) const;
  // After a window was added to or removed from `parent`: it and the task area laid out.
  void lay_out_from(wxWindow* parent);
  // The windows of the task area's layout in order: the source block, then the cards and lines.
  std::vector<wxWindow*> laid_out_windows() const { return groups_.laid_out_windows(root_sizer); }
  std::size_t card_groups() const { return groups_.count(); }

  bool contains(const PanelTask& card) const;
  // The window is closing: destroys the cards' windows while they still exist, or only forgets them
  // once they are gone.
  void destroy_cards();
  void forget_windows();
  explicit operator bool() const { return !tasks.empty(); }

  std::vector<std::unique_ptr<PanelTask>> tasks;
  wxWindow* root_panel = nullptr;
  wxSizer* root_sizer = nullptr;

  // Holds the workspace's layouts back while alive; the last one lays out once.
  class LayoutBatch {
   public:
    explicit LayoutBatch(ManagerPanels& manager);
    ~LayoutBatch();
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;

   private:
    ManagerPanels& manager_;
  };

 private:
  std::size_t index_of(const PanelTask& card) const;
  // The layout again from the list: the source frame, then the groups holding every card's window in
  // order; no card's window made.
  void rebuild_layout();
  // The sizer and window the card at list index `index` is made in: its group's.
  std::pair<wxSizer*, wxWindow*> home_of(std::size_t index);
  void add_source_frame();
  void lay_out_now();
  // Builds the cards from the top that their shapes put in sight, before any layout, so that opening
  // a task lays the workspace out once.
  void build_cards_in_first_view();
  // Places a card from a task: built when it is the first of its type, else unbuilt in that shape.
  void place_card(PanelTask& card, int position);
  // While some card is unbuilt, the task area's idle time builds the ones scrolled or laid into sight.
  void watch_unbuilt_cards();
  void stop_watching();
  void on_task_area_idle(wxIdleEvent& event);

  WorkspaceHost& host_;
  PanelsProvider& provider_;
  WorkspaceEdits edits_;
  std::map<const PanelType*, CardShape> shapes_;
  CardGroups groups_;
  bool watching_ = false;
  int batch_depth_ = 0;
  bool layout_pending_ = false;
  bool visible_due_ = false;  // update_view inside a batch: the cards in sight are built after it
  std::size_t layouts_ = 0;
  std::shared_ptr<ManagerPanels*> self_ = std::make_shared<ManagerPanels*>(this);
};

}  // namespace velto::gui
