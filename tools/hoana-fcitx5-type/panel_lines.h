// What hoana-fcitx5-type prints of an input context after a key: the parts that changed.
#pragma once

#include <fcitx/inputcontext.h>

#include <string>
#include <vector>

namespace hoana::fcitx5_type {

struct PanelView {
  // "client-preedit: …" and "preedit: …", "|" at the cursor.
  std::string client_preedit;
  std::string preedit;
  // "candidates: N page=P cursor=C", then one "cand LABEL TEXT" per word of the page.
  std::vector<std::string> candidates;

  bool operator==(const PanelView&) const = default;
};

PanelView view_of(fcitx::InputContext& context);

// The lines of `now` that differ from `before`.
std::vector<std::string> changed_lines(const PanelView& before, const PanelView& now);

}  // namespace hoana::fcitx5_type
