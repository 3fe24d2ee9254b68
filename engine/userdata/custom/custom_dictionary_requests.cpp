/*
 * Answers the custom dictionary page's requests: `custom_dictionary_page` picks a handler by
 * method, the handler calls the store and copies the result into a protobuf reply, and `respond`
 * puts that reply into the common response. Trouble leaves by two ways. A refusal is a successful
 * reply with a code and a detail text, while a `RequestError` fails the whole request; for saves
 * and imports `fails_request` decides between them. The CSV import runs its checks from cheapest
 * to dearest and writes only after they have all passed.
 */
#include "engine/userdata/custom/custom_dictionary_requests.h"

#include <algorithm>
#include <cstdint>

#include "engine/phonetics/custom_search.h"
#include "engine/text/utf8.h"
#include "engine/userdata/capped.h"
#include "engine/userdata/custom/custom_dictionary_csv.h"
#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/white_space.h"

namespace hoana::userdata::requests {

namespace {

using csv::CustomDictionaryCSV;
using csv::CustomDictionaryCSVError;
using custom_dictionary::CustomDictionaryError;
using custom_dictionary::CustomDictionaryRow;

RequestError storage(const CustomDictionaryError& error) {
  return RequestError::storage(error.describe());
}

// Too many rows in the file and a full store share one refusal code, so only the detail text tells
// them apart.
engine::CustomDictionaryRefusal refusal_of(const CustomDictionaryCSVError& error) {
  switch (error.kind()) {
    case CustomDictionaryCSVError::Kind::FileTooLarge:
      return engine::CUSTOM_DICTIONARY_REFUSAL_FILE_TOO_LARGE;
    case CustomDictionaryCSVError::Kind::NotUtf8:
      return engine::CUSTOM_DICTIONARY_REFUSAL_NOT_UTF8;
    case CustomDictionaryCSVError::Kind::NoUsableRows:
      return engine::CUSTOM_DICTIONARY_REFUSAL_NO_USABLE_ROWS;
    case CustomDictionaryCSVError::Kind::TooManyRows:
      return engine::CUSTOM_DICTIONARY_REFUSAL_FULL;
  }
  // Reached only by a value outside the enumerators; the switch has no default, which lets a
  // compiler warn when a new kind lacks a case.
  return engine::CUSTOM_DICTIONARY_REFUSAL_FULL;
}

// Leaves the imported and skipped counts unset, so they read as zero; a caller whose import wrote
// some batches first sets the count itself.
engine::CustomCsvImported csv_refused(engine::CustomDictionaryRefusal refusal, std::string detail) {
  engine::CustomCsvImported reply;
  reply.set_refusal(refusal);
  reply.set_detail(std::move(detail));
  return reply;
}

// `set` returns a pointer to the response field for this method, and the reply is moved into it.
// An error passes through unchanged and no response is built.
template <typename T, typename Set>
Reply<engine::UserDataResponse> respond(Reply<T> reply, Set set) {
  if (!reply) return std::unexpected(std::move(reply.error()));
  engine::UserDataResponse response;
  *set(response) = std::move(*reply);
  return response;
}

}  // namespace

// Both tests are needed: a full store or an unusable text is a refusal whatever its cause, and a
// database error is one only when it carries an unwritable cause.
bool fails_request(const CustomDictionaryError& error) {
  return error.kind() == CustomDictionaryError::Kind::Database && !error.unwritable_cause();
}

std::string detail_of(const CustomDictionaryError& error) {
  return error.unwritable_cause().value_or(error.describe());
}

engine::CustomDictionaryRefusal refusal_of(const CustomDictionaryError& error) {
  switch (error.kind()) {
    case CustomDictionaryError::Kind::Full:
      return engine::CUSTOM_DICTIONARY_REFUSAL_FULL;
    case CustomDictionaryError::Kind::Unsearchable:
    // A text that cannot be stored cannot be typed either; the detail says which and why.
    case CustomDictionaryError::Kind::Unfit:
      return engine::CUSTOM_DICTIONARY_REFUSAL_UNSEARCHABLE;
    // Callers ask `fails_request` first, so a database error that gets here has a cause for
    // `detail_of` to name.
    case CustomDictionaryError::Kind::Database:
      return engine::CUSTOM_DICTIONARY_REFUSAL_STORAGE;
  }
  return engine::CUSTOM_DICTIONARY_REFUSAL_STORAGE;
}

// An empty optional means the method belongs to another page; a failed request is a present value
// that holds an error. A caller must test the two separately.
std::optional<Reply<engine::UserDataResponse>> custom_dictionary_page(
    CustomDictionaryStore& store, const engine::UserDataRequest& request) {
  using R = engine::UserDataResponse;
  switch (request.method_case()) {
    case engine::UserDataRequest::kListCustomEntries:
      return respond(list_custom_entries(store, request.list_custom_entries()),
                     [](R& r) { return r.mutable_custom_entries(); });
    case engine::UserDataRequest::kSaveCustomEntry:
      return respond(save_custom_entry(store, request.save_custom_entry()),
                     [](R& r) { return r.mutable_custom_entry_saved(); });
    case engine::UserDataRequest::kDeleteCustomEntry:
      return respond(delete_custom_entry(store, request.delete_custom_entry()),
                     [](R& r) { return r.mutable_custom_entry_deleted(); });
    case engine::UserDataRequest::kImportCustomCsv:
      return respond(import_custom_csv(store, request.import_custom_csv()),
                     [](R& r) { return r.mutable_custom_csv_imported(); });
    case engine::UserDataRequest::kExportCustomCsv:
      return respond(export_custom_csv(store),
                     [](R& r) { return r.mutable_custom_csv_exported(); });
    case engine::UserDataRequest::kSearchCustomEntries:
      // The search returns a plain message, and template deduction does not look through
      // conversions, so it is wrapped in a `Reply` by hand.
      return respond(Reply<engine::CustomEntryMatches>(
                         search_custom_entries(store, request.search_custom_entries())),
                     [](R& r) { return r.mutable_custom_entry_matches(); });
    default:
      return std::nullopt;
  }
}

engine::CustomDictionaryEntry custom_dictionary_entry(const CustomDictionaryRow& row) {
  engine::CustomDictionaryEntry entry;
  entry.set_id(row.id);
  entry.set_roman(row.roman);
  entry.set_hanji(row.hanzi);
  return entry;
}

Reply<engine::CustomEntries> list_custom_entries(CustomDictionaryStore& store,
                                                 const engine::ListCustomEntries& request) {
  auto total = store.count();
  if (!total) return std::unexpected(storage(total.error()));
  // Without a filter the matching count is the total, which saves the second count. Trimming
  // serves only this test: the store gets the filter as it was sent.
  std::size_t matching = *total;
  if (!text::trim_white_space(request.filter()).empty()) {
    auto counted = store.count_matching(request.filter());
    if (!counted) return std::unexpected(storage(counted.error()));
    matching = *counted;
  }
  // A request past the end gets the last page; with no limit every entry is one page.
  std::size_t offset = 0;
  if (request.limit() > 0) {
    const std::size_t page = request.limit();
    // With 45 matches and a page of 20 this is 44 / 20 * 20 = 40, so an offset of 100 becomes 40.
    // With exactly 40 matches it is 20, not an empty page at 40. Zero matches are handled apart
    // because the unsigned subtraction would wrap.
    const std::size_t last_page = matching == 0 ? 0 : (matching - 1) / page * page;
    offset = std::min<std::size_t>(request.offset(), last_page);
  }
  // SQLite reads a negative LIMIT as no limit. The offset is then still 0, whatever the request
  // asked for.
  const std::int64_t limit = request.limit() > 0 ? std::int64_t{request.limit()} : -1;
  auto rows = store.rows(request.filter(), limit, static_cast<std::int64_t>(offset));
  if (!rows) return std::unexpected(storage(rows.error()));
  engine::CustomEntries reply;
  for (const CustomDictionaryRow& row : *rows) *reply.add_entries() = custom_dictionary_entry(row);
  reply.set_total(capped(*total));
  reply.set_matching_total(capped(matching));
  // The offset actually used, which may be lower than the one requested; the client needs it to
  // show the right page.
  reply.set_offset(capped(offset));
  return reply;
}

Reply<engine::CustomEntrySaved> save_custom_entry(CustomDictionaryStore& store,
                                                  const engine::SaveCustomEntry& request) {
  engine::CustomEntrySaved reply;
  // Trimmed before the test, so a reading of nothing but white space is refused as empty and never
  // reaches the store.
  const std::string roman(text::trim_white_space(request.roman()));
  if (roman.empty()) {
    reply.set_refusal(engine::CUSTOM_DICTIONARY_REFUSAL_EMPTY_ROMAN);
    reply.set_detail("an entry needs a romanization");
    return reply;
  }
  std::string hanji(text::trim_white_space(request.hanji()));
  // An id that is present but empty counts as absent, and the entry gets a new one.
  CustomDictionaryRow row =
      request.has_id() && !request.id().empty()
          ? CustomDictionaryRow::with_id(request.id(), roman, std::move(hanji))
          : CustomDictionaryRow::create(roman, std::move(hanji));
  // Copied before the row is moved into the store, because the read after the save needs it.
  const std::string id = row.id;
  if (auto saved = store.upsert(std::move(row)); !saved) {
    if (fails_request(saved.error())) return std::unexpected(storage(saved.error()));
    reply.set_refusal(refusal_of(saved.error()));
    reply.set_detail(detail_of(saved.error()));
    return reply;
  }
  // Read back so that the reply shows the entry as stored. If no row has the id by then, the reply
  // has no refusal and no entry.
  auto stored = store.row(id);
  if (!stored) return std::unexpected(storage(stored.error()));
  reply.set_refusal(engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  if (*stored) *reply.mutable_entry() = custom_dictionary_entry(**stored);
  return reply;
}

Reply<engine::CustomEntryDeleted> delete_custom_entry(CustomDictionaryStore& store,
                                                      const engine::DeleteCustomEntry& request) {
  auto removed = store.delete_entry(request.id());
  // Every store error fails the request here, even one that a save would answer with a refusal.
  if (!removed) return std::unexpected(storage(removed.error()));
  engine::CustomEntryDeleted reply;
  reply.set_removed(*removed);
  return reply;
}

Reply<engine::CustomCsvImported> import_custom_csv(CustomDictionaryStore& store,
                                                   const engine::ImportCustomCsv& request) {
  const std::string& bytes = request.csv();
  // The size comes first, so that an oversized file is refused without being read.
  if (bytes.size() > csv::kMaxCsvBytes) {
    const auto error = CustomDictionaryCSVError::file_too_large(csv::kMaxCsvBytes);
    return csv_refused(refusal_of(error), error.describe());
  }
  if (!::hoana::text::utf8::is_valid(bytes)) {
    const auto error = CustomDictionaryCSVError::not_utf8();
    return csv_refused(refusal_of(error), error.describe());
  }
  auto rows = CustomDictionaryCSV::decode(bytes, store.maximum_entries());
  if (!rows) return csv_refused(refusal_of(rows.error()), rows.error().describe());
  // Refuses the whole file before anything is written; `import_until_full` has no such test and
  // would store rows until the room ran out.
  if (rows->size() > store.maximum_entries()) {
    const auto error = CustomDictionaryError::full(store.maximum_entries());
    return csv_refused(refusal_of(error), error.describe());
  }
  // Has to precede the import, which writes the rows with the ids they carry. Both sort by
  // `written_before`, so ids ascend in the order of writing when all rows fit.
  custom_dictionary::sort_fresh_ids_in_write_order(*rows);
  auto counts = store.import_until_full(*rows);
  if (!counts) {
    const CustomDictionaryError& error = counts.error().error;
    if (fails_request(error)) return std::unexpected(storage(error));
    // The batches written before the refusal stay: the answer says how many rows they held.
    engine::CustomCsvImported reply = csv_refused(refusal_of(error), detail_of(error));
    reply.set_imported(capped(counts.error().imported));
    return reply;
  }
  engine::CustomCsvImported reply;
  reply.set_refusal(engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  reply.set_imported(capped(counts->imported));
  // Skipped covers every row not written: repeats within the file, pairs already stored, unfit
  // texts and rows left without room.
  reply.set_skipped(capped(counts->skipped));
  // Unfit rows are part of the skipped count, not an addition to it: of 10 rows with 6 imported
  // and 1 unfit, 4 are skipped and the detail speaks of 1 row.
  if (counts->unfit > 0) {
    reply.set_detail("skipped " + std::to_string(counts->unfit) +
                     (counts->unfit == 1 ? " row" : " rows") +
                     " that cannot be stored; the first because " + counts->first_unfit);
  }
  return reply;
}

// The rows and the encoded text are both held in memory in full before the reply goes out.
Reply<engine::CustomCsvExported> export_custom_csv(CustomDictionaryStore& store) {
  auto rows = store.all_rows();
  if (!rows) return std::unexpected(storage(rows.error()));
  engine::CustomCsvExported reply;
  reply.set_csv(CustomDictionaryCSV::encode(*rows));
  return reply;
}

engine::CustomEntryMatches search_custom_entries(CustomDictionaryStore& store,
                                                 const engine::SearchCustomEntries& request) {
  engine::CustomEntryMatches reply;
  const auto key =
      phonetics::custom_search::derive_custom_query_key(request.query(), request.input_mode());
  // A query that yields no key matches nothing, so the store is not asked.
  if (!key) return reply;
  for (const CustomDictionaryRow& row : store.rows_matching(*key, request.limit())) {
    *reply.add_entries() = custom_dictionary_entry(row);
  }
  return reply;
}

}  // namespace hoana::userdata::requests
