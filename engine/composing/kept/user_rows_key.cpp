/*
 * Builds the key texts under which results ranked with one set of user rows can be found again.
 * The usage part is written without the clock, and with_clock puts the time in front of that
 * finished text. The other two functions cover the context's text and the span words, one of them
 * with the custom and learned entries and one without.
 */
#include "engine/composing/kept/user_rows_key.h"

#include "engine/composing/kept/context_key.h"
#include "engine/composing/kept/key_text.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace hoana::composing::kept {

UsageRows user_rows_usage(const continuous::AssemblyInput& in, bool with_order) {
  UsageRows out;
  out.key += 'f';
  // Pointers into in.frequency, gathered only when the order is asked for; with none gathered,
  // out.order stays as default-constructed.
  std::vector<const ranking::score::FrequencyData*> rows;
  put_by_display(out.key, in.frequency.by_display, [&](const ranking::score::FrequencyData& data) {
    put_number(out.key, static_cast<std::uint32_t>(data.count));
    put_number(out.key, static_cast<std::uint64_t>(data.last_used_ms));
    if (with_order) rows.push_back(&data);
  });
  if (!rows.empty()) out.order = ClockOrder(rows, static_cast<std::int64_t>(in.now_ms));
  return out;
}

std::string with_clock(const continuous::AssemblyInput& in, std::string_view usage_key) {
  std::string out;
  // The clock ranks only through the decay of usage rows: without them a later key of the same
  // rows takes what an earlier one ranked, though the desktop's clock moved on.
  if (!in.frequency.by_display.empty()) put_number(out, in.now_ms);
  // usage_key should come from the same input, since in decides above whether the clock is
  // written.
  out += usage_key;
  return out;
}

namespace {

void put_span_words(std::string& out, const continuous::AssemblyInput& in) {
  // A null store and an empty one add nothing and so share a key; any other is represented by its
  // serial, not by its words.
  if (in.span_words != nullptr && !in.span_words->empty()) {
    out += 's';
    put_number(out, in.span_words->serial());
  }
}

}  // namespace

std::string user_rows_key_without_usage(const continuous::AssemblyInput& in, ContextKey& context) {
  std::string out;
  out += 'r';
  out += context.text_of(in.context, in.shared_context);
  put_user_words(out, in.custom, in.learned);
  put_span_words(out, in);
  return out;
}

std::string user_rows_frame(const continuous::AssemblyInput& in, ContextKey& context) {
  std::string out(context.text_of(in.context, in.shared_context));
  put_span_words(out, in);
  return out;
}

}  // namespace hoana::composing::kept
