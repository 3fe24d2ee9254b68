/*
 * Builds the shortcut rows and drives recording from clicks, keys and focus. A click on a chord
 * button puts its target into the window's recorder state; the window's key controller then feeds
 * presses to on_press, and an accepted chord is written through save_setting. Losing focus or
 * window activity ends the recording. Rows are redrawn by refreshers that compare their own target
 * with the shared one, so at most one binding records at a time.
 */
#include "linux/settings/shortcut_recorder.h"

#include <string>

#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/bindings.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::window {
namespace {

using desktop_core::DesktopPlatform;
using desktop_core::strings::generated::StringKey;

// on_press receives GDK's modifier state by a plain cast, so a mask that differed from GDK's would
// misread modifiers. The build stops instead.
static_assert(kShiftMask == GDK_SHIFT_MASK && kControlMask == GDK_CONTROL_MASK &&
              kAltMask == GDK_ALT_MASK && kSuperMask == GDK_SUPER_MASK);

// Copied whole into the row's refresher. The window is held weakly, and the buttons are plain
// pointers without a reference, so a refresher must not run once its row is gone.
struct Slot {
  std::weak_ptr<WindowState> window;
  GtkWidget* chord_button;
  GtkWidget* clear_button;
  DisplayLanguage language;
  RecorderTarget target;
};

void refresh_shortcut_slot(const Slot& slot, const SettingsDocument& document) {
  const std::optional<ComposingKeyChord> chord = effective_chord(slot.target, document);
  const auto window = slot.window.lock();
  // An empty recording_target equals no target, so this is false for every slot when nothing is
  // recorded.
  const bool recording = window && window->recorder.recording_target == slot.target;
  // The window keeps a single rejection, so it is passed on only for the recording slot; other
  // slots would otherwise be handed a rejection that is not theirs.
  const std::string label =
      slot_label(chord, recording, recording ? window->recorder.recording_rejection : std::nullopt,
                 slot.language);
  gtk_button_set_label(GTK_BUTTON(slot.chord_button), label.c_str());
  const std::string name = RecorderTarget::field_accessible_name(slot.target, slot.language, label);
  gtk_accessible_update_property(GTK_ACCESSIBLE(slot.chord_button), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 name.c_str(), -1);
  if (recording) {
    gtk_widget_add_css_class(slot.chord_button, "suggested-action");
  } else {
    gtk_widget_remove_css_class(slot.chord_button, "suggested-action");
  }
  // There is nothing to clear in an unbound slot, and while recording the button shows a prompt,
  // not the chord.
  gtk_widget_set_sensitive(slot.clear_button, chord.has_value() && !recording);
}

void start_recording(GtkWidget* button, const std::weak_ptr<WindowState>& window,
                     RecorderTarget target) {
  const auto state = window.lock();
  if (!state) return;
  // A second click on the recording button stops it. A click on another slot's button moves the
  // recording there, and the old rejection has to go with it.
  if (state->recorder.recording_target == target) {
    cancel_recording(*state);
  } else {
    state->recorder.recording_target = target;
    state->recorder.recording_rejection.reset();
    // Takes a reference to the new button and releases the previous one; on_focus_widget_changed
    // compares the focus with it.
    g_set_object(&state->recording_button, button);
  }
  refresh_rows(*state);
}

void clear_binding(const std::weak_ptr<WindowState>& window, RecorderTarget target) {
  const auto state = window.lock();
  if (!state) return;
  save_setting(state, [target](SettingsDocument& document) {
    // Storing no chord is how a binding is removed.
    RecorderTarget::store(target, document, std::nullopt, DesktopPlatform::Linux);
  });
}

}  // namespace

// Clears the target and the button together, since the focus handler takes a non-null button as a
// running recording. It does not redraw; callers do that.
void cancel_recording(WindowState& state) {
  state.recorder.cancel();
  g_clear_object(&state.recording_button);
}

void end_recording(WindowState& state) {
  // Read before cancelling, which empties the target. Without a recording, the rows are left as
  // they are.
  const bool was_recording = state.recorder.recording_target.has_value();
  cancel_recording(state);
  if (was_recording) refresh_rows(state);
}

GtkWidget* shortcut_recorder_row(pages::PageContext& context, AdwPreferencesGroup* group,
                                 StringKey title_key, const std::vector<RecorderTarget>& targets) {
  GtkWidget* row = adw_action_row_new();
  pages::set_plain_title(row, desktop_core::strings::resolve_text(context.language, title_key));
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  GtkWidget* first_chord = nullptr;
  for (const RecorderTarget target : targets) {
    GtkWidget* chord = gtk_button_new();
    gtk_widget_set_size_request(chord, 130, -1);
    gtk_widget_set_valign(chord, GTK_ALIGN_CENTER);
    GtkWidget* clear = gtk_button_new_from_icon_name("edit-clear-symbolic");
    gtk_widget_set_valign(clear, GTK_ALIGN_CENTER);
    gtk_widget_set_tooltip_text(
        clear, std::string(desktop_core::strings::resolve_text(context.language,
                                                               StringKey::i18n_common_delete))
                   .c_str());
    gtk_widget_add_css_class(clear, "flat");
    gtk_accessible_update_property(
        GTK_ACCESSIBLE(clear), GTK_ACCESSIBLE_PROPERTY_LABEL,
        RecorderTarget::clear_accessible_name(target, context.language).c_str(), -1);
    gtk_box_append(GTK_BOX(box), chord);
    gtk_box_append(GTK_BOX(box), clear);
    signals::on(chord, "clicked", [chord, window = context.window, target] {
      start_recording(chord, window, target);
    });
    signals::on(clear, "clicked",
                [window = context.window, target] { clear_binding(window, target); });
    Slot slot{context.window, chord, clear, context.language, target};
    // Fills in the label and button states at once; the refresher registered next serves later
    // changes.
    refresh_shortcut_slot(slot, *context.settings);
    context.refreshers.push_back(
        [slot](const SettingsDocument& document) { refresh_shortcut_slot(slot, document); });
    if (first_chord == nullptr) first_chord = chord;
  }
  if (first_chord != nullptr) {
    adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), first_chord);
    // The row names its activatable widget after its title, which GTK would add to the
    // button's own label.
    gtk_accessible_reset_relation(GTK_ACCESSIBLE(first_chord), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
  }
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), box);
  adw_preferences_group_add(group, row);
  return row;
}

bool on_key_pressed(const std::shared_ptr<WindowState>& state, guint keyval, guint keycode,
                    GdkModifierType modifiers) {
  if (!state) return false;
  const PressOutcome outcome =
      on_press(state->recorder, keyval, keycode, static_cast<std::uint32_t>(modifiers));
  if (outcome.accepted) {
    // on_press has already cleared the recorder state, leaving only the button reference to drop.
    // The redraw comes through the save.
    g_clear_object(&state->recording_button);
    const auto [target, chord] = *outcome.accepted;
    save_setting(state, [target, chord](SettingsDocument& document) {
      RecorderTarget::store(target, document, chord, DesktopPlatform::Linux);
    });
    return true;
  }
  // A cancelling press ends the recording inside on_press, which knows no widgets, so the button
  // is released here.
  if (!state->recorder.recording_target) g_clear_object(&state->recording_button);
  if (outcome.refresh) refresh_rows(*state);
  return outcome.consumed;
}

void on_key_released(const std::shared_ptr<WindowState>& state, guint keycode) {
  if (state) on_release(state->recorder, keycode);
}

void on_focus_widget_changed(const std::shared_ptr<WindowState>& state) {
  if (!state || state->recording_button == nullptr) return;
  // Focus on the recording button itself is expected; only focus elsewhere cancels.
  if (gtk_window_get_focus(GTK_WINDOW(state->window)) == state->recording_button) return;
  cancel_recording(*state);
  refresh_rows(*state);
}

void on_active_changed(const std::shared_ptr<WindowState>& state) {
  if (!state || gtk_window_is_active(GTK_WINDOW(state->window))) return;
  end_recording(*state);
}

namespace {

gboolean key_pressed(GtkEventControllerKey*, guint keyval, guint keycode, GdkModifierType state,
                     gpointer data) {
  // A true result stops the event here, so a consumed key does not reach the focused widget.
  return on_key_pressed(static_cast<std::weak_ptr<WindowState>*>(data)->lock(), keyval, keycode,
                        state);
}

void key_released(GtkEventControllerKey*, guint, guint keycode, GdkModifierType, gpointer data) {
  on_key_released(static_cast<std::weak_ptr<WindowState>*>(data)->lock(), keycode);
}

void delete_weak(gpointer data, GClosure*) {
  delete static_cast<std::weak_ptr<WindowState>*>(data);
}

}  // namespace

void install_recorder_handlers(const std::shared_ptr<WindowState>& state) {
  GtkEventController* keys = gtk_event_controller_key_new();
  // In the capture phase the window sees a key before the focused button does. Otherwise Space or
  // Enter could click the button instead of being recorded.
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  // Each connection owns its own heap weak_ptr, which delete_weak frees with the closure. Sharing
  // one between both connections would free it twice.
  g_signal_connect_data(keys, "key-pressed", G_CALLBACK(key_pressed),
                        new std::weak_ptr<WindowState>(state), delete_weak, GConnectFlags{});
  g_signal_connect_data(keys, "key-released", G_CALLBACK(key_released),
                        new std::weak_ptr<WindowState>(state), delete_weak, GConnectFlags{});
  // The window takes ownership of the controller, so it is not released here.
  gtk_widget_add_controller(state->window, keys);
  // The closures live as long as the window's connections; holding the state strongly there could
  // keep it alive through its own window.
  const std::weak_ptr<WindowState> weak = state;
  signals::on_notify(state->window, "notify::focus-widget",
                     [weak] { on_focus_widget_changed(weak.lock()); });
  signals::on_notify(state->window, "notify::is-active",
                     [weak] { on_active_changed(weak.lock()); });
}

}  // namespace hoana::linux_settings::window
