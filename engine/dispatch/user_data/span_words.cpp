#include "engine/dispatch/user_data/span_words.h"

#include "engine/composing/kept/user_word_keys.h"
#include "engine/userdata/stores.h"

namespace hoana::dispatch::user_data {

namespace {

using lexicon::continuous::CustomEntry;
using lexicon::continuous::LearnedEntry;
using userdata::database::KeptWordStock;
using userdata::database::WordStock;

void custom_keys(std::string_view roman, std::size_t slot, std::vector<std::string>& keys) {
  composing::kept::put_filing_keys(roman, static_cast<phonetics::InputMode>(slot), false, keys);
}

void learned_keys(std::string_view roman, std::size_t slot, std::vector<std::string>& keys) {
  composing::kept::put_filing_keys(roman, static_cast<phonetics::InputMode>(slot), true, keys);
}

bool holds_words(const KeptWordStock::Stock& stock) {
  return stock != nullptr && !stock->words().empty();
}

// A store's words as one key sees them: the filings ready when the key began. A filing still
// being built leaves the store's words out of its slot, as a busy reader does, so that the
// key never waits for it; the serial tells the two views apart.
struct KeyStock {
  KeptWordStock::Stock stock;
  std::uint8_t ready = 0;

  explicit KeyStock(KeptWordStock::Stock s)
      : stock(std::move(s)), ready(holds_words(stock) ? stock->ready_slots() : 0) {}

  // The words under a lookup text; null when none.
  const std::vector<std::uint32_t>* filed_under(std::string_view lookup_text,
                                                phonetics::InputMode mode, WordStock::Keys keys,
                                                std::size_t per_key) const {
    if (!holds_words(stock)) return nullptr;
    const auto slot = static_cast<std::size_t>(mode) % WordStock::kSlots;
    if ((ready >> slot & 1U) == 0) {
      stock->file_later(slot, keys, per_key);
      return nullptr;
    }
    const WordStock::Filed& filed = stock->filed(slot, keys, per_key);
    const auto hit = filed.find(lookup_text);
    return hit == filed.end() ? nullptr : &hit->second;
  }
  // Stock serials count the stocks made in this process: far below 2^24.
  std::uint64_t serial() const { return (stock ? stock->serial() & 0xFFFFFF : 0) << 8 | ready; }
};

class StoredSpanWords final : public composing::api::SpanUserWords {
 public:
  StoredSpanWords(KeptWordStock::Stock custom, KeptWordStock::Stock learned)
      : custom_(std::move(custom)), learned_(std::move(learned)) {}

  std::uint64_t serial() const override { return custom_.serial() << 32 | learned_.serial(); }
  bool empty() const override {
    return !holds_words(custom_.stock) && !holds_words(learned_.stock);
  }
  void find(std::string_view lookup_text, phonetics::InputMode mode,
            std::vector<CustomEntry>& custom, std::vector<LearnedEntry>& learned) const override {
    if (const auto* under =
            custom_.filed_under(lookup_text, mode, custom_keys, composing::api::kCustomPerSpan)) {
      for (const std::uint32_t i : *under) {
        const auto& word = custom_.stock->words()[i];
        custom.push_back(
            {word.roman, word.hanji.empty() ? std::nullopt : std::optional(word.hanji)});
      }
    }
    if (const auto* under = learned_.filed_under(lookup_text, mode, learned_keys,
                                                 composing::api::kLearnedPerSpan)) {
      for (const std::uint32_t i : *under) {
        const auto& word = learned_.stock->words()[i];
        // As the list's learned rows: a phrase needs both texts.
        if (word.hanji.empty() || word.roman.empty()) continue;
        learned.push_back({word.hanji, word.roman});
      }
    }
  }

 private:
  KeyStock custom_;
  KeyStock learned_;
};

}  // namespace

std::shared_ptr<const composing::api::SpanUserWords> span_words(
    userdata::stores::UserDataStores& stores, bool custom_dictionary_disabled) {
  KeptWordStock::Stock custom;
  if (!custom_dictionary_disabled && stores.custom_dictionary) {
    custom = stores.custom_dictionary->word_stock();
  }
  KeptWordStock::Stock learned;
  if (stores.learned_phrases) learned = stores.learned_phrases->word_stock();
  if (!holds_words(custom) && !holds_words(learned)) return nullptr;
  return std::make_shared<const StoredSpanWords>(std::move(custom), std::move(learned));
}

}  // namespace hoana::dispatch::user_data
