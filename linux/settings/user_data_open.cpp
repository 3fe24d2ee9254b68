#include "linux/settings/user_data_open.h"

#include "desktop/core/engine/bridge.h"
#include "engine/text/utf8.h"

namespace hoana::linux_settings::window {

// Until the desktop core's user-data client lands this sends its open request itself.
void open_user_data_stores(const std::filesystem::path& data_directory) {
  hoana::engine::Request request;
  hoana::engine::OpenUserData* open = request.mutable_user_data()->mutable_open();
  open->set_directory(text::utf8::lossy(data_directory.native()));
  open->set_journal(hoana::engine::JOURNAL_MODE_WAL);
  open->set_in_background(true);
  (void)desktop_core::engine::bridge::roundtrip(std::move(request), "userDataOpen", 0, nullptr);
}

}  // namespace hoana::linux_settings::window
