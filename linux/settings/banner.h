// The strip above the pages that reports a problem: a revealer around a centred, wrapping
// label. Hidden, it is invisible, so it leaves the accessibility tree too.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

namespace hoana::linux_settings::window {

class Banner {
 public:
  Banner();
  GtkWidget* widget() const { return revealer_; }

  void show(std::string_view title);
  void hide();
  bool revealed() const;
  std::string title() const;

 private:
  GtkWidget* revealer_;
  GtkWidget* label_;
};

// The window's own style: the banner's tint. Loaded once per display.
void install_style();

}  // namespace hoana::linux_settings::window
