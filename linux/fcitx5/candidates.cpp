#include "linux/fcitx5/candidates.h"

#include <memory>
#include <typeinfo>
#include <utility>

#include "linux/fcitx5/contain.h"
#include "linux/fcitx5/state.h"

namespace fcitx::hoana {
namespace {

// The call may install a new list, destroying the one it came from: only the state is kept.
void navigate(State* state, std::uint32_t direction) {
  contained([state, direction] { state->navigate(direction); });
}

// A word's text as the list builds it: one piece without format flags.
bool same_text(const Text& text, std::string_view value) {
  if (text.size() == 0) return value.empty();
  return text.size() == 1 && text.formatAt(0) == TextFormatFlag::NoFlag &&
         text.stringAt(0) == value;
}

}  // namespace

void CandidateListImpl::prevCandidate() { navigate(state_, kNavigatePreviousCandidate); }
void CandidateListImpl::nextCandidate() { navigate(state_, kNavigateNextCandidate); }
void CandidateListImpl::prev() { navigate(state_, kNavigatePageUp); }
void CandidateListImpl::next() { navigate(state_, kNavigatePageDown); }

void CandidateListImpl::setWord(std::size_t position, std::string_view text, std::uint32_t index) {
  const int at = static_cast<int>(position);
  if (at >= totalSize()) {
    append<CandidateWordImpl>(state_, text, index);
    return;
  }
  // The list owns its words, none of them const; another module's word is replaced. The class
  // is final, so comparing types is the cast's test without its search.
  const CandidateWord& word = candidateFromAll(at);
  if (typeid(word) == typeid(CandidateWordImpl)) {
    const_cast<CandidateWordImpl&>(static_cast<const CandidateWordImpl&>(word)).update(text, index);
  } else {
    replace(at, std::make_unique<CandidateWordImpl>(state_, text, index));
  }
}

void CandidateListImpl::truncate(std::size_t count) {
  for (int last = totalSize() - 1; last >= static_cast<int>(count); --last) remove(last);
}

void CandidateListImpl::setLabelsIfChanged(std::vector<std::string> labels) {
  if (labels == labels_) return;
  setLabels(labels);
  labels_ = std::move(labels);
}

CandidateWordImpl::CandidateWordImpl(State* state, std::string_view text, std::uint32_t index)
    : CandidateWord(Text(std::string(text))), state_(state), index_(index) {}

void CandidateWordImpl::select(InputContext*) const {
  State* state = state_;
  const std::uint32_t index = index_;
  contained([state, index] { state->click(index); });
}

void CandidateWordImpl::update(std::string_view text, std::uint32_t index) {
  index_ = index;
  if (same_text(this->text(), text)) return;
  // The word's own Text, rewritten in place: setText would build and free a Text (two
  // allocations each) per word per key. The object is the word's member, never const.
  Text& own = const_cast<Text&>(this->text());
  own.clear();
  own.append(std::string(text));
}

}  // namespace fcitx::hoana
