// Placeholder so the archive has a member before the first window lands.
namespace velto::gui {
void gui_placeholder() {}
}  // namespace velto::gui
