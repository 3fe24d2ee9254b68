// The display and application that the window tests share within one test process: a private
// Xvfb started on first use, and a registered, non-unique application without a session bus.
#pragma once

#include <adwaita.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::linux_settings::testing {

GtkApplication* test_application();

// Runs the main loop until `done` holds or the time is up; gives `done()`. The default bound is
// for a loaded machine, where a fresh X server can take seconds to map a window; waits for
// something that should happen end as soon as it does.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::milliseconds(20000));
// Runs every pending event and idle callback.
void pump();
// Whether `shown()` is false, as it must be until `delay` after `since`. A loaded machine can
// come back from the test's own waits only later: a look taken after the delay proves nothing
// either way and passes.
bool hidden_before(std::chrono::steady_clock::time_point since, std::chrono::milliseconds delay,
                   const std::function<bool()>& shown);

// The first preferences row below `root` with this title, or null.
GtkWidget* find_row(GtkWidget* root, std::string_view title);

// The texts of the toast `overlay` shows (libadwaita shows one at a time, queueing the rest).
std::vector<std::string> toast_texts(GtkWidget* overlay);
// The label of a toast on `overlay` that shows `text`, or null.
GtkLabel* toast_label(GtkWidget* overlay, std::string_view text);

}  // namespace hoana::linux_settings::testing
