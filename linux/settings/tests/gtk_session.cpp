/*
 * Provides the GTK environment and widget lookups that the window tests share. The first call of
 * `test_application` starts a virtual X server, sets the environment and registers one
 * application, which later calls reuse. Tests then drive the default main context themselves with
 * `pump` and `pump_until`, as no main loop runs on its own. The lookups walk the widget tree to
 * find rows by title and to read the toasts on an overlay.
 */
#include "linux/settings/tests/gtk_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace hoana::linux_settings::testing {
namespace {

pid_t xvfb_pid = 0;

void stop_xvfb() {
  // To kill(), 0 and -1 stand for groups of processes, so only the pid of a real child may get
  // through.
  if (xvfb_pid > 0) {
    ::kill(xvfb_pid, SIGTERM);
    ::waitpid(xvfb_pid, nullptr, 0);
  }
}

// Starts Xvfb on a free display and points GDK at it.
bool start_xvfb() {
  int fds[2];
  // A plain pipe() leaves both ends open across exec, which Xvfb needs in order to write its
  // display number to the inherited end.
  if (::pipe(fds) != 0) return false;
  xvfb_pid = ::fork();
  if (xvfb_pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string display;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') display += c;
  ::close(fds[0]);
  // Empty when the child could not run Xvfb: it exits, the last write end closes and the read
  // meets end of file. For this the parent has to close its own write end before reading.
  // Otherwise a line such as "99" becomes the display ":99".
  if (display.empty()) return false;
  std::atexit(stop_xvfb);
  ::setenv("DISPLAY", (":" + display).c_str(), 1);
  return true;
}

}  // namespace

GtkApplication* test_application() {
  // Runs once per process. A null from a failed start is kept too, so later calls return null
  // without trying again.
  static GtkApplication* application = [] {
    if (!start_xvfb()) {
      ADD_FAILURE() << "Xvfb could not be started (scripts/bootstrap installs it)";
      return static_cast<GtkApplication*>(nullptr);
    }
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("GSK_RENDERER", "cairo", 1);
    ::setenv("GDK_DEBUG", "gl-disable", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("GTK_A11Y", "none", 1);
    // No session bus: the application runs non-unique and nothing is autolaunched.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sowlan-test-bus", 1);
    // Has to come after the environment is set, since GTK reads these variables while it
    // initialises, which happens at the latest during registration.
    GtkApplication* app =
        GTK_APPLICATION(adw_application_new("org.sowlan.tests.Settings", G_APPLICATION_NON_UNIQUE));
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(app), nullptr, &error)) {
      ADD_FAILURE() << "could not register: " << error->message;
      g_error_free(error);
    }
    // Holds the application while windows come and go between the tests' steps.
    g_application_hold(G_APPLICATION(app));
    return app;
  }();
  return application;
}

void pump() {
  // Does not block: it handles what is ready now and returns, so a timer that is due later is left
  // alone.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Looks at the condition before running anything, so one that already holds returns true without
// handling an event. With a condition that never holds it serves as a timed wait that keeps the
// main loop going. The short sleep happens only when nothing was ready.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return true;
}

// With a delay of 400 ms, something seen after 250 ms gives false, while the same seen after 430
// ms gives true. Something not seen gives true at any time.
bool hidden_before(std::chrono::steady_clock::time_point since, std::chrono::milliseconds delay,
                   const std::function<bool()>& shown) {
  // The clock is read after the look, so a look it calls early was early.
  const bool seen = shown();
  return !seen || std::chrono::steady_clock::now() - since >= delay;
}

// Searches depth first and compares the whole title. A row comes before the rows nested in it, and
// null means that no title matched.
GtkWidget* find_row(GtkWidget* root, std::string_view title) {
  if (ADW_IS_PREFERENCES_ROW(root)) {
    const char* text = adw_preferences_row_get_title(ADW_PREFERENCES_ROW(root));
    if (text != nullptr && title == text) return root;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = find_row(child, title)) return found;
  }
  return nullptr;
}

namespace {
void collect_labels(GtkWidget* root, std::vector<GtkLabel*>& labels) {
  if (GTK_IS_LABEL(root)) {
    const char* text = gtk_label_get_text(GTK_LABEL(root));
    // Empty labels are left out, so that unused parts of a toast do not add empty texts.
    if (text != nullptr && *text != '\0') labels.push_back(GTK_LABEL(root));
  }
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    collect_labels(child, labels);
  }
}

std::vector<GtkLabel*> toast_labels(GtkWidget* overlay) {
  // libadwaita keeps each toast's widget as a child of the overlay beside the content.
  std::vector<GtkLabel*> labels;
  for (GtkWidget* child = gtk_widget_get_first_child(overlay); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    // The type is private to libadwaita and has no check macro, so it is recognised by its name.
    // The labels found are borrowed and last only as long as their toast.
    if (std::string_view(G_OBJECT_TYPE_NAME(child)) == "AdwToastWidget") {
      collect_labels(child, labels);
    }
  }
  return labels;
}
}  // namespace

std::vector<std::string> toast_texts(GtkWidget* overlay) {
  std::vector<std::string> texts;
  for (GtkLabel* label : toast_labels(overlay)) texts.emplace_back(gtk_label_get_text(label));
  return texts;
}

GtkLabel* toast_label(GtkWidget* overlay, std::string_view text) {
  for (GtkLabel* label : toast_labels(overlay)) {
    if (text == gtk_label_get_text(label)) return label;
  }
  return nullptr;
}

}  // namespace hoana::linux_settings::testing
