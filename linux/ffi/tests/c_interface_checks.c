/* Checks that call the interface as the addon does, from C. Each returns 0 when it holds, else
 * the line of the first failed expectation. */
#include "linux/ffi/tests/c_interface_checks.h"

#include <string.h>

#include "linux/ffi/hoana.h"

/* Returns from the function that uses it, so it fits only functions returning int. __LINE__ is
   never 0 there, which keeps a failure distinct from success, and the do-while makes the macro one
   statement, usable after an if without braces. */
#define EXPECT(condition)              \
  do {                                 \
    if (!(condition)) return __LINE__; \
  } while (0)

/* Passes null to each kind of handle call. Getters must give their neutral answer: 0, false or "". */
int c_check_null_handles(void) {
  EXPECT(hoana_engine_new(NULL) == NULL);
  EXPECT(hoana_engine_click(NULL, 0) == NULL);
  /* These calls return nothing, so what is checked is that they come back at all with a null
     handle. */
  hoana_engine_set_capabilities(NULL, 32);
  hoana_engine_set_password_field(NULL, true);
  hoana_engine_free(NULL);
  hoana_runtime_free(NULL);
  hoana_reply_free(NULL);
  hoana_string_free(NULL);
  EXPECT(!hoana_reply_handled(NULL));
  EXPECT(hoana_reply_count(NULL) == 0);
  EXPECT(hoana_reply_kind(NULL, 0) == 0);
  /* strcmp needs a real string, so this also relies on the answer being "" and not null. */
  EXPECT(strcmp(hoana_reply_text(NULL, 0), "") == 0);
  EXPECT(hoana_reply_caret(NULL, 0) == 0);
  EXPECT(hoana_reply_delete_offset(NULL, 0) == 0);
  EXPECT(hoana_reply_delete_count(NULL, 0) == 0);
  EXPECT(hoana_reply_table_count(NULL, 0) == 0);
  EXPECT(strcmp(hoana_reply_table_candidate(NULL, 0, 0), "") == 0);
  EXPECT(hoana_reply_table_label_count(NULL, 0) == 0);
  EXPECT(strcmp(hoana_reply_table_label(NULL, 0, 0), "") == 0);
  EXPECT(hoana_reply_table_cursor(NULL, 0) == 0);
  EXPECT(hoana_reply_table_page_size(NULL, 0) == 0);
  EXPECT(!hoana_reply_table_cursor_visible(NULL, 0));
  EXPECT(!hoana_reply_table_vertical(NULL, 0));
  return 0;
}

int c_check_version(void) {
  const char* first = hoana_version();
  EXPECT(strcmp(first, "3.8.0") == 0);
  /* Compares the pointers, not the texts: a second call must give the same static string, so
     callers have nothing to free. */
  EXPECT(hoana_version() == first);
  return 0;
}

int c_check_engines_outlive_their_runtime(void) {
  HoanaRuntime* runtime = hoana_runtime_new();
  EXPECT(runtime != NULL);
  HoanaEngine* first = hoana_engine_new(runtime);
  HoanaEngine* second = hoana_engine_new(runtime);
  EXPECT(first != NULL && second != NULL);
  /* Freed before either engine is used; what follows must work without the caller's runtime
     handle. */
  hoana_runtime_free(runtime);

  /* The first engine takes one setter and the click, the second the other setter, so both are used
     after the runtime is freed. */
  hoana_engine_set_capabilities(first, 1u << 5);
  hoana_engine_set_password_field(second, true);
  /* Nothing shown: a click is still consumed, and moves nothing. */
  HoanaReply* reply = hoana_engine_click(first, 3);
  EXPECT(reply != NULL);
  EXPECT(hoana_reply_handled(reply));
  /* The count used as an index is one past the last item, so the kind is 0 however many items
     there are. */
  EXPECT(hoana_reply_kind(reply, hoana_reply_count(reply)) == 0);
  hoana_reply_free(reply);

  hoana_engine_free(first);
  hoana_engine_free(second);
  return 0;
}

/* `reply` as built by the test: a preedit "ab" caret 1, a commit, a table item, a hide. */
int c_check_reply_items(const HoanaReply* reply) {
  /* The items are a preedit, a deletion of surrounding text, a table and a hide, in the order they
     were given to make_reply. */
  EXPECT(hoana_reply_count(reply) == 4);
  EXPECT(hoana_reply_kind(reply, 0) == HOANA_REPLY_PREEDIT);
  /* Built from the five bytes "ab\0cd", so this sees the cut at the NUL. */
  EXPECT(strcmp(hoana_reply_text(reply, 0), "ab") == 0);
  EXPECT(hoana_reply_caret(reply, 0) == 1);
  /* A preedit has no table, and the table accessors must answer as if the item did not exist. */
  EXPECT(hoana_reply_table_count(reply, 0) == 0);
  EXPECT(strcmp(hoana_reply_table_candidate(reply, 0, 0), "") == 0);

  /* The second item carries only numbers: offset -2, count 2, and an empty text. */
  EXPECT(hoana_reply_kind(reply, 1) == HOANA_REPLY_DELETE_SURROUNDING);
  EXPECT(hoana_reply_delete_offset(reply, 1) == -2);
  EXPECT(hoana_reply_delete_count(reply, 1) == 2);
  EXPECT(strcmp(hoana_reply_text(reply, 1), "") == 0);

  EXPECT(hoana_reply_kind(reply, 2) == HOANA_REPLY_SHOW_TABLE);
  EXPECT(strcmp(hoana_reply_text(reply, 2), "") == 0);
  EXPECT(hoana_reply_table_count(reply, 2) == 2);
  EXPECT(strcmp(hoana_reply_table_candidate(reply, 2, 0), "食") == 0);
  /* Cut at its NUL. */
  EXPECT(strcmp(hoana_reply_table_candidate(reply, 2, 1), "飯") == 0);
  /* Index 2 is one past the two candidates. */
  EXPECT(strcmp(hoana_reply_table_candidate(reply, 2, 2), "") == 0);
  EXPECT(hoana_reply_table_label_count(reply, 2) == 2);
  EXPECT(strcmp(hoana_reply_table_label(reply, 2, 1), "2") == 0);
  /* Labels have their own bound: two entries, so index 2 is out of range. */
  EXPECT(strcmp(hoana_reply_table_label(reply, 2, 2), "") == 0);
  EXPECT(hoana_reply_table_cursor(reply, 2) == 1);
  EXPECT(hoana_reply_table_page_size(reply, 2) == 9);
  EXPECT(hoana_reply_table_cursor_visible(reply, 2));
  EXPECT(!hoana_reply_table_vertical(reply, 2));

  EXPECT(hoana_reply_kind(reply, 3) == HOANA_REPLY_HIDE_TABLE);
  /* Item 4 is one past the four items, and each accessor must fall back to its neutral value. */
  EXPECT(hoana_reply_kind(reply, 4) == 0);
  EXPECT(strcmp(hoana_reply_text(reply, 4), "") == 0);
  EXPECT(hoana_reply_caret(reply, 4) == 0);
  EXPECT(hoana_reply_table_count(reply, 4) == 0);
  EXPECT(!hoana_reply_handled(reply));
  return 0;
}
