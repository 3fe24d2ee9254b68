// Engine::buildMenu and Engine::refreshMenu: the session's menu as status-area actions.
#include <fcitx/statusarea.h>
#include <fcitx/userinterfacemanager.h>

#include <memory>
#include <string>

#include "linux/fcitx5/contain.h"
#include "linux/fcitx5/engine.h"
#include "linux/ffi/hoana.h"

namespace fcitx::hoana {
namespace {

// Ties the C handle to a scope, so early returns and exceptions release it too.
struct MenuFree {
  void operator()(HoanaMenu* menu) const { hoana_menu_free(menu); }
};
using OwnedMenu = std::unique_ptr<HoanaMenu, MenuFree>;

}  // namespace

// Built once: a menu that grows later keeps the actions it had.
void Engine::buildMenu() {
  const OwnedMenu menu(hoana_runtime_menu(runtime_));
  if (!menu) return;
  const std::size_t count = hoana_menu_count(menu.get());
  for (std::size_t j = 0; j < count; ++j) {
    MenuAction record{{}, std::make_unique<SimpleAction>()};
    if (hoana_menu_is_separator(menu.get(), j)) {
      record.action->setSeparator(true);
    } else {
      record.id = hoana_menu_id(menu.get(), j);
      if (record.id == "settings")
        config_ = std::make_unique<SettingsConfig>(hoana_menu_title(menu.get(), j));
      // The id is captured by value because the handler outlives both this record and the menu
      // handle. The body has its own containment, as a click arrives through the signal and not
      // through an engine override.
      record.action->connect<SimpleAction::Activated>(
          [this, id = record.id](InputContext* inputContext) {
            contained([this, &id, inputContext] {
              if (inputContext == nullptr) return;
              State* found = state(*inputContext);
              if (found != nullptr) found->menuActivate(id);
            });
          });
    }
    // The position counts separators too, so names stay distinct: an entry after two others
    // becomes sowlan-menu-2. Moving the record afterwards leaves the registered action at the same
    // address, since only its unique_ptr moves.
    record.action->registerAction(kMenuActionPrefix + std::to_string(j),
                                  &instance_->userInterfaceManager());
    menuActions_.push_back(std::move(record));
  }
}

void Engine::refreshMenu(InputContext& inputContext) {
  if (const OwnedMenu menu(hoana_runtime_menu(runtime_)); menu) {
    const std::size_t count = hoana_menu_count(menu.get());
    // Entries are matched by position, not by id, so the menu must keep its order. Both bounds
    // matter: with five actions and seven entries five are updated; with five and three, the last
    // two keep their old texts.
    for (std::size_t i = 0; i < menuActions_.size() && i < count; ++i) {
      SimpleAction& action = *menuActions_[i].action;
      if (action.isSeparator()) continue;
      action.setShortText(hoana_menu_title(menu.get(), i));
      action.setLongText(hoana_menu_detail(menu.get(), i));
    }
  }
  // Even without a menu the group is set, so the area never shows another engine's actions.
  StatusArea& area = inputContext.statusArea();
  // The area receives plain pointers; menuActions_ remains the owner.
  area.clearGroup(StatusGroup::InputMethod);
  for (auto& record : menuActions_) area.addAction(StatusGroup::InputMethod, record.action.get());
}

}  // namespace fcitx::hoana
