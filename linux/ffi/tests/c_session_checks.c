/* Checks that drive a session through the interface as the addon does, from C. Each returns 0
 * when it holds, else the line of the first failed expectation. */
#include <stdlib.h>
#include <string.h>

#include "linux/ffi/hoana.h"
#include "linux/ffi/tests/c_interface_checks.h"

/* Leaves the calling function with the current line number, so it can be used only where int is
   returned. */
#define EXPECT(condition)              \
  do {                                 \
    if (!(condition)) return __LINE__; \
  } while (0)

/* Bits of the last argument of hoana_engine_key. Bit 30 marks a release, and bits 2 and 3
   together, 12, stand for Ctrl+Alt. Bit 30 still fits an int, as a C11 enumerator must. */
enum { kReleaseFlag = 1u << 30, kControlAlt = (1u << 2) | (1u << 3) };

/* Presses and releases each letter; the last press's reply, which the caller frees. */
static HoanaReply* type(HoanaEngine* engine, const char* letters) {
  /* Null at first, so an empty `letters` returns null and the first free in the loop gets a null
     it accepts. */
  HoanaReply* last = NULL;
  for (const char* c = letters; *c != '\0'; ++c) {
    /* Frees the previous press's reply before the pointer is overwritten; only the last press's
       survives the loop. */
    hoana_reply_free(last);
    /* The cast keeps a byte above 0x7F from being sign-extended into a huge key value. */
    last = hoana_engine_key(engine, (unsigned char)*c, 0, 0);
    hoana_reply_free(hoana_engine_key(engine, (unsigned char)*c, 0, kReleaseFlag));
  }
  return last;
}

/* The index of the first item of `kind`, or the count when there is none. */
static size_t find_kind(const HoanaReply* reply, uint32_t kind) {
  /* The count as the answer is one past the end, where the reply accessors give "" or 0, so
     callers may pass it on without a check. */
  size_t item = 0;
  while (item < hoana_reply_count(reply) && hoana_reply_kind(reply, item) != kind) ++item;
  return item;
}

/* Types a word, commits it with space, then releases the space; each step's reply is freed before
   the next. */
int c_check_typing_commits(const HoanaRuntime* runtime) {
  HoanaEngine* engine = hoana_engine_new(runtime);
  EXPECT(engine != NULL);
  HoanaReply* reply = type(engine, "tsiah8png7");
  EXPECT(reply != NULL && hoana_reply_handled(reply));
  /* An index below the count means the kind was found: the last key must have shown a table. */
  EXPECT(find_kind(reply, HOANA_REPLY_SHOW_TABLE) < hoana_reply_count(reply));
  hoana_reply_free(reply);

  reply = hoana_engine_key(engine, ' ', 65, 0);
  EXPECT(hoana_reply_handled(reply));
  const size_t commit = find_kind(reply, HOANA_REPLY_COMMIT);
  /* If there were no commit, the index would be past the end and the text "", so this comparison
     fails in that case too. */
  EXPECT(strcmp(hoana_reply_text(reply, commit), "食飯") == 0);
  hoana_reply_free(reply);

  /* A release answers an empty reply, not handled: the press had it. */
  reply = hoana_engine_key(engine, ' ', 65, kReleaseFlag);
  EXPECT(reply != NULL && !hoana_reply_handled(reply) && hoana_reply_count(reply) == 0);
  hoana_reply_free(reply);
  hoana_engine_free(engine);
  return 0;
}

int c_check_end_session(const HoanaRuntime* runtime) {
  /* A null engine gives a null reply, not an empty one. */
  EXPECT(hoana_engine_end_session(NULL) == NULL);
  HoanaEngine* engine = hoana_engine_new(runtime);
  /* Starts a composition, so that ending the session has something to drop; the reply itself is
     not needed. */
  hoana_reply_free(type(engine, "tsiah"));
  HoanaReply* reply = hoana_engine_end_session(engine);
  EXPECT(hoana_reply_handled(reply));
  EXPECT(find_kind(reply, HOANA_REPLY_HIDE_TABLE) < hoana_reply_count(reply));
  /* An index equal to the count means not found: the typed text must not be committed. */
  EXPECT(find_kind(reply, HOANA_REPLY_COMMIT) == hoana_reply_count(reply));
  hoana_reply_free(reply);
  /* Nothing left to end: still handled, no items. */
  reply = hoana_engine_end_session(engine);
  EXPECT(hoana_reply_handled(reply) && hoana_reply_count(reply) == 0);
  hoana_reply_free(reply);
  hoana_engine_free(engine);
  return 0;
}

int c_check_navigate(const HoanaRuntime* runtime) {
  EXPECT(hoana_engine_navigate(NULL, 0) == NULL);
  HoanaEngine* engine = hoana_engine_new(runtime);
  /* Nothing is typed yet, so the move is consumed but yields no items. */
  HoanaReply* reply = hoana_engine_navigate(engine, 1);
  EXPECT(hoana_reply_handled(reply) && hoana_reply_count(reply) == 0);
  hoana_reply_free(reply);

  hoana_reply_free(type(engine, "tsiah"));
  /* The cases run in order on one engine, each starting where the last one stopped. From 0,
     direction 1 moves the cursor to 1 and then 2, and direction 0 brings it back to 1. Reordering
     the rows would break the expected values. */
  static const struct {
    uint32_t direction;
    uint32_t cursor;
  } kCases[] = {{1, 1}, {1, 2}, {0, 1}};
  for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
    reply = hoana_engine_navigate(engine, kCases[i].direction);
    EXPECT(hoana_reply_handled(reply));
    /* Looked up in each reply, as the table's position among the items is not fixed by the
       interface. */
    const size_t table = find_kind(reply, HOANA_REPLY_SHOW_TABLE);
    EXPECT(table < hoana_reply_count(reply));
    EXPECT(hoana_reply_table_cursor(reply, table) == kCases[i].cursor);
    hoana_reply_free(reply);
  }
  /* The test is unsigned: every value from 4 up is refused with an empty reply. */
  static const uint32_t kRefused[] = {4, 0x80000000u, 0xFFFFFFFFu};
  for (size_t i = 0; i < sizeof kRefused / sizeof kRefused[0]; ++i) {
    reply = hoana_engine_navigate(engine, kRefused[i]);
    /* Refused differs from a null engine: the reply exists, but is unhandled and empty. */
    EXPECT(reply != NULL && !hoana_reply_handled(reply) && hoana_reply_count(reply) == 0);
    hoana_reply_free(reply);
  }
  hoana_engine_free(engine);
  return 0;
}

int c_check_menu(const HoanaRuntime* runtime) {
  EXPECT(hoana_runtime_menu(NULL) == NULL);
  HoanaMenu* menu = hoana_runtime_menu(runtime);
  EXPECT(menu != NULL);
  /* The rows in menu order. An empty id marks a separator; "about" has an empty detail and yet is
     a real row, so the detail cannot serve as the mark. */
  static const struct {
    const char* id;
    const char* detail;
  } kEntries[] = {{"toggleRomanization", "Ctrl+Alt+C"},
                  {"toggleTps", "Ctrl+Alt+P"},
                  {"cycleCandidateDisplayMode", "Ctrl+Alt+H"},
                  {"showTpsKeyboard", "Ctrl+Alt+J"},
                  {"", ""},
                  {"settings", "Ctrl+Alt+S"},
                  {"", ""},
                  {"about", ""}};
  const size_t count = sizeof kEntries / sizeof kEntries[0];
  /* Checked before the loop, so a menu of another length fails here and not at some row. */
  EXPECT(hoana_menu_count(menu) == count);
  for (size_t i = 0; i < count; ++i) {
    const bool separator = kEntries[i].id[0] == '\0';
    EXPECT(strcmp(hoana_menu_id(menu, i), kEntries[i].id) == 0);
    EXPECT(strcmp(hoana_menu_detail(menu, i), kEntries[i].detail) == 0);
    EXPECT(hoana_menu_is_separator(menu, i) == separator);
    /* Only whether the title is empty is compared: empty for separators, some text for every other
       row. The wording is left open. */
    EXPECT((hoana_menu_title(menu, i)[0] == '\0') == separator);
  }
  /* `count` is one past the last row, where the texts are "" and the row is no separator. */
  EXPECT(strcmp(hoana_menu_id(menu, count), "") == 0);
  EXPECT(strcmp(hoana_menu_title(menu, count), "") == 0);
  EXPECT(!hoana_menu_is_separator(menu, count));
  hoana_menu_free(menu);

  /* The same neutral answers hold for a null menu, and freeing one does nothing. */
  EXPECT(hoana_menu_count(NULL) == 0);
  EXPECT(strcmp(hoana_menu_detail(NULL, 0), "") == 0);
  EXPECT(!hoana_menu_is_separator(NULL, 4));
  hoana_menu_free(NULL);
  return 0;
}

/* `label`, `symbol` and `icon` are what the runtime's mode strings must read. */
static int expect_mode(const HoanaRuntime* runtime, const char* label, const char* symbol,
                       const char* icon) {
  /* All three strings are owned by this function, so each must be freed whatever the comparison
     says. */
  char* texts[3] = {hoana_runtime_mode_label(runtime), hoana_runtime_mode_symbol(runtime),
                    hoana_runtime_mode_icon(runtime)};
  const char* expected[3] = {label, symbol, icon};
  int failed = 0;
  for (int i = 0; i < 3; ++i) {
    /* Keeps the first mismatch as 1 for the label, 2 for the symbol or 3 for the icon. The loop
       goes on after it so that the remaining strings are freed, and null is tested first because
       strcmp cannot take it. */
    if (failed == 0 && (texts[i] == NULL || strcmp(texts[i], expected[i]) != 0)) failed = i + 1;
    hoana_string_free(texts[i]);
  }
  return failed;
}

/* The steps build on each other: each one changes the mode that the next starts from, beginning
   with the default settings. */
int c_check_menu_activate(const HoanaRuntime* runtime) {
  EXPECT(hoana_runtime_mode_label(NULL) == NULL);
  EXPECT(hoana_runtime_mode_symbol(NULL) == NULL);
  EXPECT(hoana_runtime_mode_icon(NULL) == NULL);
  EXPECT(expect_mode(runtime, "Tâi-lô · Hanji–Romanization Pairing", "台", "sowlan-tl-hanji") == 0);

  HoanaEngine* engine = hoana_engine_new(runtime);
  /* Either argument being null gives a null reply, unlike an unknown row, which is consumed. */
  EXPECT(hoana_engine_menu_activate(engine, NULL) == NULL);
  EXPECT(hoana_engine_menu_activate(NULL, "toggleTps") == NULL);
  /* Unknown rows, one of them not UTF-8: consumed, no effect. */
  static const char* const kUnknown[] = {"", "nonsense", "toggle\xFFTps", "about "};
  /* "about " has a trailing space, so ids must match exactly. In the third string the hex escape
     ends at T, which is no hex digit, leaving a lone 0xFF byte. The C++ test expects one log
     record for each of these four. */
  for (size_t i = 0; i < sizeof kUnknown / sizeof kUnknown[0]; ++i) {
    HoanaReply* reply = hoana_engine_menu_activate(engine, kUnknown[i]);
    EXPECT(hoana_reply_handled(reply) && hoana_reply_count(reply) == 0);
    hoana_reply_free(reply);
  }

  HoanaReply* reply = hoana_engine_menu_activate(engine, "toggleRomanization");
  EXPECT(hoana_reply_handled(reply));
  EXPECT(find_kind(reply, HOANA_REPLY_STATUS_CHANGED) < hoana_reply_count(reply));
  EXPECT(find_kind(reply, HOANA_REPLY_SHOW_MODE_INFO) < hoana_reply_count(reply));
  hoana_reply_free(reply);
  /* The change was made through the engine but is read through the runtime, whose strings come
     from the current settings. */
  EXPECT(expect_mode(runtime, "Pe̍h-ōe-jī · Hanji–Romanization Pairing", "白", "sowlan-poj-hanji") ==
         0);

  /* The same change from the key: Ctrl+Alt+C goes back. */
  reply = hoana_engine_key(engine, 'c', 54, kControlAlt);
  EXPECT(hoana_reply_handled(reply));
  EXPECT(find_kind(reply, HOANA_REPLY_STATUS_CHANGED) < hoana_reply_count(reply));
  hoana_reply_free(reply);
  /* Sends the release as well, with the same modifier bits, to complete the key stroke. */
  hoana_reply_free(hoana_engine_key(engine, 'c', 54, kControlAlt | kReleaseFlag));
  EXPECT(expect_mode(runtime, "Tâi-lô · Hanji–Romanization Pairing", "台", "sowlan-tl-hanji") == 0);

  /* The reply is not examined; the mode strings show the effect. This mode is left set at the end,
     and the C++ test then looks for it in the settings file. */
  reply = hoana_engine_menu_activate(engine, "toggleTps");
  hoana_reply_free(reply);
  EXPECT(expect_mode(runtime, "Phonetic Symbols", "方", "sowlan-tps") == 0);
  hoana_engine_free(engine);
  return 0;
}
