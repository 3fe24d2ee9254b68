// The composing requests as the state machine reads them, one variant per method.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/composing/span_user_words.h"
#include "engine/lexicon/continuous/fetch_ctx.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace hoana::composing::api {

// Which script of a candidate a commit inserts (protocol values 1 to 4).
enum class CommitScript : std::uint8_t { Lead, Other, Hanji, Roman };

// Protocol values 1 to 4.
enum class CaretDirection : std::uint8_t { Left, Right, Start, End };

// The user's data a candidate query carries; empty unless the dispatcher filled it.
struct UserRows {
  ranking::score::FrequencyMap frequency;
  std::vector<lexicon::continuous::CustomEntry> custom;
  std::vector<lexicon::continuous::LearnedEntry> learned;
  // Every word of the stores, for the whole-sentence walk to find inside the text.
  std::shared_ptr<const SpanUserWords> span_words;
};

namespace intent {
struct Start {
  std::string text;
};
struct Append {
  std::string ch;
};
struct AppendHyphen {};
struct ReplaceLast {
  std::string replacement;
};
struct DeleteBackward {};
struct CommitRaw {};
struct CommitPreeditThenInsertExternal {
  std::string text;
};
struct Reset {};
struct FetchAtPos {
  std::uint64_t now_ms = 0;
  std::uint32_t enabled_sources_bitmask = 0xFFFFFFFF;
  bool literal_roman_candidate_disabled = false;
  UserRows user_rows;
  // Shared by the queries of one key; none stands for no context.
  std::shared_ptr<const ranking::context::ContextRanks> context;
};
struct CommitContinuous {
  std::string canonical_text;
  std::string association_tl;
  std::string roman;
  std::optional<std::string> hanji;
  std::uint64_t consumed_bytes = 0;
  std::optional<CommitScript> script;
  std::uint8_t syllable_count = 0;
};
struct CommitPrediction {
  std::string roman;
  std::string hanji;
  std::string canonical_tl;
  std::optional<CommitScript> script;
};
struct TelexKey {
  std::string key;
};
struct TpsKey {
  std::string key;
};
struct MoveCaret {
  std::optional<CaretDirection> direction;
};
struct CommitAsShown {};
struct CommitAsTyped {};
}  // namespace intent

// Only FetchAtPos is read-only; every other intent may change the composition.
using Intent =
    std::variant<intent::Start, intent::Append, intent::AppendHyphen, intent::ReplaceLast,
                 intent::DeleteBackward, intent::CommitRaw, intent::CommitPreeditThenInsertExternal,
                 intent::Reset, intent::FetchAtPos, intent::CommitContinuous,
                 intent::CommitPrediction, intent::TelexKey, intent::TpsKey, intent::MoveCaret,
                 intent::CommitAsShown, intent::CommitAsTyped>;

}  // namespace hoana::composing::api
