#include "linux/fcitx5/candidates.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "linux/fcitx5/contain.h"
#include "linux/fcitx5/state.h"
#include "linux/ffi/hoana.h"

namespace fcitx::hoana {
namespace {

// The spare words a store keeps past its count; a longer table's words beyond go.
constexpr std::size_t kKeptWords = 256;

// The call may install a new list, destroying the one it came from: only the state is kept.
void navigate(State* state, std::uint32_t direction) {
  contained([state, direction] { state->navigate(direction); });
}

// The list owns its words, none of them const. The class is final, so comparing types is the
// cast's test without its search.
CandidateWordImpl* ours(const CandidateWord& word) {
  if (typeid(word) != typeid(CandidateWordImpl)) return nullptr;
  return const_cast<CandidateWordImpl*>(static_cast<const CandidateWordImpl*>(&word));
}

// A word's text as refresh builds it: one piece without format flags.
bool same_text(const Text& text, std::string_view value) {
  return text.size() == 1 && text.formatAt(0) == TextFormatFlag::NoFlag &&
         text.stringAt(0) == value;
}

}  // namespace

void ReplyFree::operator()(HoanaReply* reply) const { hoana_reply_free(reply); }

std::string_view CandidateStore::text(std::uint32_t entry) const {
  return hoana_reply_table_candidate(reply.get(), item, entry);
}

CandidateListImpl::CandidateListImpl(State* state, std::shared_ptr<CandidateStore> store)
    : state_(state), store_(std::move(store)) {}

void CandidateListImpl::prevCandidate() { navigate(state_, kNavigatePreviousCandidate); }
void CandidateListImpl::nextCandidate() { navigate(state_, kNavigateNextCandidate); }
void CandidateListImpl::prev() { navigate(state_, kNavigatePageUp); }
void CandidateListImpl::next() { navigate(state_, kNavigatePageDown); }

void CandidateListImpl::setTable(std::size_t count, std::uint32_t pageSize) {
  auto& words = store_->words;
  std::uint32_t index = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const auto entry = static_cast<std::uint32_t>(j);
    if (j == words.size()) {
      words.push_back(std::make_unique<CandidateWordImpl>(state_, entry, index));
    } else if (CandidateWordImpl* word = ours(*words[j])) {
      word->update(entry, index);
    } else {
      // Another module's word gives way.
      words[j] = std::make_unique<CandidateWordImpl>(state_, entry, index);
    }
    if (++index == pageSize) index = 0;
  }
  store_->count = count;
  if (words.size() > std::max(count, kKeptWords)) words.resize(std::max(count, kKeptWords));
  setLabels(pageSize);
}

void CandidateListImpl::setLabels(std::size_t pageSize) {
  const HoanaReply* reply = store_->reply.get();
  const std::size_t given = hoana_reply_table_label_count(reply, store_->item);
  auto& kept = store_->labelStrings;
  bool same = kept.size() == std::max(given, pageSize);
  for (std::size_t j = 0; same && j < kept.size(); ++j) {
    if (j >= given) {
      same = kept[j].empty();
      continue;
    }
    const std::string_view want = hoana_reply_table_label(reply, store_->item, j);
    same = kept[j].size() == want.size() + 1 && kept[j].back() == ' ' && kept[j].starts_with(want);
  }
  if (same) return;
  // Built side by side, so that a label Fcitx5 refuses leaves them short and the next table
  // builds them again.
  kept.clear();
  store_->labels.clear();
  for (std::size_t j = 0; j < std::max(given, pageSize); ++j) {
    std::string label;
    if (j < given) label.assign(hoana_reply_table_label(reply, store_->item, j)).push_back(' ');
    store_->labels.emplace_back(label);
    kept.push_back(std::move(label));
  }
}

void CandidateListImpl::setPaging(int pageSize, int cursor) {
  pageSize_ = std::max(pageSize, 1);
  // Kept for whoever reads the Fcitx5 class's own value.
  setPageSize(pageSize_);
  if (cursor >= 0 && cursor < totalSize()) {
    page_ = cursor / pageSize_;
    cursor_ = cursor;
  } else {
    page_ = 0;
    cursor_ = -1;
  }
}

const CandidateWord& CandidateListImpl::shown(std::size_t slot) const {
  const CandidateWord& word = *store_->words[slot];
  if (const CandidateWordImpl* own = ours(word)) own->refresh(store_->text(own->entry()));
  return word;
}

// Fcitx5's list throws on an index out of range; so does this one.
void CandidateListImpl::checkIndex(int idx, int bound) const {
  if (idx < 0 || idx >= bound) throw std::invalid_argument("candidate list: index out of range");
}

const Text& CandidateListImpl::label(int idx) const {
  checkIndex(idx, size());
  if (static_cast<std::size_t>(idx) >= store_->labels.size()) {
    static const Text none;
    return none;
  }
  return store_->labels[idx];
}

const CandidateWord& CandidateListImpl::candidate(int idx) const {
  checkIndex(idx, size());
  return shown(static_cast<std::size_t>(page_ * pageSize_ + idx));
}

int CandidateListImpl::cursorIndex() const {
  if (cursor_ < 0 || cursor_ / pageSize_ != page_) return -1;
  return cursor_ % pageSize_;
}

int CandidateListImpl::size() const {
  return std::clamp(totalSize() - page_ * pageSize_, 0, pageSize_);
}

bool CandidateListImpl::hasPrev() const { return page_ > 0; }
bool CandidateListImpl::hasNext() const { return page_ + 1 < totalPages(); }
int CandidateListImpl::totalPages() const { return (totalSize() + pageSize_ - 1) / pageSize_; }
int CandidateListImpl::currentPage() const { return page_; }

void CandidateListImpl::setPage(int page) {
  checkIndex(page, totalPages());
  page_ = page;
}

const CandidateWord& CandidateListImpl::candidateFromAll(int idx) const {
  checkIndex(idx, totalSize());
  return shown(static_cast<std::size_t>(idx));
}

int CandidateListImpl::totalSize() const { return static_cast<int>(store_->count); }

void CandidateListImpl::insert(int idx, std::unique_ptr<CandidateWord> word) {
  checkIndex(idx, totalSize() + 1);
  store_->words.insert(store_->words.begin() + idx, std::move(word));
  ++store_->count;
}

void CandidateListImpl::remove(int idx) {
  checkIndex(idx, totalSize());
  store_->words.erase(store_->words.begin() + idx);
  --store_->count;
  fixAfterUpdate();
}

void CandidateListImpl::replace(int idx, std::unique_ptr<CandidateWord> word) {
  checkIndex(idx, totalSize());
  store_->words[idx] = std::move(word);
}

void CandidateListImpl::move(int from, int to) {
  checkIndex(from, totalSize());
  checkIndex(to, totalSize());
  auto& words = store_->words;
  if (from < to) {
    std::rotate(words.begin() + from, words.begin() + from + 1, words.begin() + to + 1);
  } else if (from > to) {
    std::rotate(words.begin() + to, words.begin() + from, words.begin() + from + 1);
  }
}

// As Fcitx5's list after a removal: the page and the highlight stay inside the list.
void CandidateListImpl::fixAfterUpdate() {
  if (page_ >= totalPages() && page_ > 0) page_ = totalPages() - 1;
  if (cursor_ >= totalSize()) cursor_ = totalSize() > 0 ? 0 : -1;
}

CandidateWordImpl::CandidateWordImpl(State* state, std::uint32_t entry, std::uint32_t index)
    : state_(state), entry_(entry), index_(index) {}

void CandidateWordImpl::select(InputContext*) const {
  State* state = state_;
  const std::uint32_t index = index_;
  contained([state, index] { state->click(index); });
}

void CandidateWordImpl::update(std::uint32_t entry, std::uint32_t index) {
  entry_ = entry;
  index_ = index;
  stale_ = true;
}

void CandidateWordImpl::refresh(std::string_view value) const {
  if (!stale_) return;
  stale_ = false;
  if (same_text(text(), value)) return;
  // The word's own Text, rewritten in place: setText would build and free a Text per word.
  // The object is the word's member, never const. Text refuses bad UTF-8; the word then
  // shows nothing rather than the panel failing.
  Text& own = const_cast<Text&>(text());
  own.clear();
  contained([&own, value] { own.append(std::string(value)); });
}

}  // namespace fcitx::hoana
