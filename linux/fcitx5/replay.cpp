// State::replay and State::showCandidates: a reply's items become Fcitx5 calls, in order.
#include <fcitx-utils/capabilityflags.h>
#include <fcitx-utils/cutf8.h>
#include <fcitx-utils/textformatflags.h>
#include <fcitx/inputpanel.h>
#include <fcitx/instance.h>
#include <fcitx/text.h>
#include <fcitx/userinterface.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "linux/fcitx5/candidates.h"
#include "linux/fcitx5/engine.h"
#include "linux/fcitx5/state.h"
#include "linux/ffi/hoana.h"

namespace fcitx::hoana {
namespace {

Text preedit_text(const HoanaReply* reply, std::size_t item) {
  const char* text = hoana_reply_text(reply, item);
  Text preedit(text, TextFormatFlag::Underline);
  // Stops at the end of the text, so a caret past it lands there.
  const char* caret = fcitx_utf8_get_nth_char(text, hoana_reply_caret(reply, item));
  preedit.setCursor(static_cast<int>(caret - text));
  return preedit;
}

}  // namespace

void State::replay(HoanaReply* raw) {
  // Freed on every way out, a failure in a Fcitx5 call too, unless the candidate words keep it.
  OwnedReply owned(raw);
  const HoanaReply* reply = raw;
  if (reply == nullptr) return;
  const std::size_t count = hoana_reply_count(reply);
  if (count == 0) return;
  InputPanel& panel = inputContext_->inputPanel();
  bool preedit_changed = false;
  bool panel_changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    switch (hoana_reply_kind(reply, i)) {
      case HOANA_REPLY_PREEDIT: {
        const Text preedit = preedit_text(reply, i);
        if (inputContext_->capabilityFlags().test(CapabilityFlag::Preedit)) {
          panel.setClientPreedit(preedit);
          panel.setPreedit(Text());
        } else {
          panel.setClientPreedit(Text());
          panel.setPreedit(preedit);
        }
        preedit_changed = panel_changed = true;
        break;
      }
      case HOANA_REPLY_HIDE_PREEDIT:
        panel.setClientPreedit(Text());
        panel.setPreedit(Text());
        preedit_changed = panel_changed = true;
        break;
      case HOANA_REPLY_COMMIT:
        inputContext_->commitString(hoana_reply_text(reply, i));
        break;
      case HOANA_REPLY_DELETE_SURROUNDING:
        inputContext_->deleteSurroundingText(hoana_reply_delete_offset(reply, i),
                                             hoana_reply_delete_count(reply, i));
        break;
      case HOANA_REPLY_SHOW_TABLE:
        // The words read their texts from the reply when asked: it stays with them.
        if (owned) candidates_->reply = std::move(owned);
        candidates_->item = i;
        showCandidates(reply, i);
        panel_changed = true;
        break;
      case HOANA_REPLY_HIDE_TABLE:
        panel.setCandidateList(nullptr);
        panel_changed = true;
        break;
      case HOANA_REPLY_STATUS_CHANGED:
        inputContext_->updateUserInterface(UserInterfaceComponent::StatusArea, false);
        break;
      case HOANA_REPLY_SHOW_MODE_INFO:
        engine_->instance()->showInputMethodInformation(inputContext_);
        break;
      default:
        break;
    }
  }
  if (preedit_changed) inputContext_->updatePreedit();
  if (panel_changed) inputContext_->updateUserInterface(UserInterfaceComponent::InputPanel, false);
}

void State::showCandidates(const HoanaReply* reply, std::size_t item) {
  InputPanel& panel = inputContext_->inputPanel();
  const std::size_t count = hoana_reply_table_count(reply, item);
  // The list this state showed last takes the table in place; another module's list, or none,
  // gives way to a new one on the same words.
  auto* list = dynamic_cast<CandidateListImpl*>(panel.candidateList().get());
  std::unique_ptr<CandidateListImpl> fresh;
  if (list == nullptr || list->state() != this) {
    fresh = std::make_unique<CandidateListImpl>(this, candidates_);
    list = fresh.get();
  }
  // Fcitx5's lists refuse a page size of 0.
  const std::uint32_t page_size = std::max(hoana_reply_table_page_size(reply, item), 1u);
  list->setTable(count, page_size);
  list->setLayoutHint(hoana_reply_table_vertical(reply, item) ? CandidateLayoutHint::Vertical
                                                              : CandidateLayoutHint::Horizontal);
  // No highlight unless the cursor is below the count (cursor 0 of an empty table too).
  const std::uint32_t cursor = hoana_reply_table_cursor(reply, item);
  list->setPaging(static_cast<int>(page_size),
                  hoana_reply_table_cursor_visible(reply, item) && cursor < count
                      ? static_cast<int>(cursor)
                      : -1);
  if (fresh) panel.setCandidateList(std::move(fresh));
}

}  // namespace fcitx::hoana
