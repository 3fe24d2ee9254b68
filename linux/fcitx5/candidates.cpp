#include "linux/fcitx5/candidates.h"

#include "linux/fcitx5/contain.h"
#include "linux/fcitx5/state.h"

namespace fcitx::hoana {
namespace {

// The call installs a new list, destroying the one it came from: only the state is kept.
void navigate(State* state, std::uint32_t direction) {
  contained([state, direction] { state->navigate(direction); });
}

}  // namespace

void CandidateListImpl::prevCandidate() { navigate(state_, kNavigatePreviousCandidate); }
void CandidateListImpl::nextCandidate() { navigate(state_, kNavigateNextCandidate); }
void CandidateListImpl::prev() { navigate(state_, kNavigatePageUp); }
void CandidateListImpl::next() { navigate(state_, kNavigatePageDown); }

CandidateWordImpl::CandidateWordImpl(State* state, std::string text, std::uint32_t index)
    : CandidateWord(Text(std::move(text))), state_(state), index_(index) {}

void CandidateWordImpl::select(InputContext*) const {
  State* state = state_;
  const std::uint32_t index = index_;
  contained([state, index] { state->click(index); });
}

}  // namespace fcitx::hoana
