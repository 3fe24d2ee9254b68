/* The C interface the Fcitx5 addon drives the Linux session through. Every function accepts null
 * handles and never lets a failure escape: a null handle or an index out of range answers null,
 * 0, false or the empty string. Strings read from a reply or a menu live as long as that handle. */
#ifndef HOANA_LINUX_FFI_HOANA_H
#define HOANA_LINUX_FFI_HOANA_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HOANA_NOEXCEPT noexcept
extern "C" {
#else
#define HOANA_NOEXCEPT
#endif

typedef struct HoanaRuntime HoanaRuntime;
typedef struct HoanaEngine HoanaEngine;
typedef struct HoanaReply HoanaReply;
typedef struct HoanaMenu HoanaMenu;

/* Reply item kinds. */
enum {
  HOANA_REPLY_PREEDIT = 1,
  HOANA_REPLY_HIDE_PREEDIT = 2,
  HOANA_REPLY_COMMIT = 3,
  HOANA_REPLY_DELETE_SURROUNDING = 4,
  HOANA_REPLY_SHOW_TABLE = 5,
  HOANA_REPLY_HIDE_TABLE = 6,
  HOANA_REPLY_STATUS_CHANGED = 7,
  HOANA_REPLY_SHOW_MODE_INFO = 8
};

/* Runtime: one per addon; engines keep it alive after its handle is freed. */
HoanaRuntime* hoana_runtime_new(void) HOANA_NOEXCEPT;
/* A snapshot of the input-method menu, in display order. */
HoanaMenu* hoana_runtime_menu(const HoanaRuntime* runtime) HOANA_NOEXCEPT;
/* The current input mode's label, symbol ("台", "Ts", "白", "Ch", "方") and icon name
 * ("sowlan-tl-hanji", ...): new strings, each released with hoana_string_free. */
char* hoana_runtime_mode_label(const HoanaRuntime* runtime) HOANA_NOEXCEPT;
char* hoana_runtime_mode_symbol(const HoanaRuntime* runtime) HOANA_NOEXCEPT;
char* hoana_runtime_mode_icon(const HoanaRuntime* runtime) HOANA_NOEXCEPT;
void hoana_runtime_free(HoanaRuntime* runtime) HOANA_NOEXCEPT;

/* Engine: one per input context. */
HoanaEngine* hoana_engine_new(const HoanaRuntime* runtime) HOANA_NOEXCEPT;
/* Ends the session first, dropping the composition without a commit. */
void hoana_engine_free(HoanaEngine* engine) HOANA_NOEXCEPT;
/* IBus capability numbering; bit 5: surrounding text. */
void hoana_engine_set_capabilities(HoanaEngine* engine, uint32_t capabilities) HOANA_NOEXCEPT;
void hoana_engine_set_password_field(HoanaEngine* engine, bool password) HOANA_NOEXCEPT;
/* One key event; `state` is the modifier mask with the release flag in bit 30. */
HoanaReply* hoana_engine_key(HoanaEngine* engine, uint32_t keysym, uint32_t keycode,
                             uint32_t state) HOANA_NOEXCEPT;
/* A click on row `index` of the shown page; handled is always true. */
HoanaReply* hoana_engine_click(HoanaEngine* engine, uint32_t index) HOANA_NOEXCEPT;
/* The panel's buttons: 0 previous, 1 next candidate, 2 page up, 3 page down. Any other
 * direction gives an empty reply, not handled. */
HoanaReply* hoana_engine_navigate(HoanaEngine* engine, uint32_t direction) HOANA_NOEXCEPT;
/* Runs the menu entry `id` (read up to its NUL); handled is always true. */
HoanaReply* hoana_engine_menu_activate(HoanaEngine* engine, const char* id) HOANA_NOEXCEPT;
/* Focus out, reset or another input method: the composition is dropped; handled is true. */
HoanaReply* hoana_engine_end_session(HoanaEngine* engine) HOANA_NOEXCEPT;

/* Reply, read item by item, then freed. */
bool hoana_reply_handled(const HoanaReply* reply) HOANA_NOEXCEPT;
size_t hoana_reply_count(const HoanaReply* reply) HOANA_NOEXCEPT;
uint32_t hoana_reply_kind(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
const char* hoana_reply_text(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
/* In characters (Unicode scalar values) from the start of the preedit. */
uint32_t hoana_reply_caret(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
int32_t hoana_reply_delete_offset(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
uint32_t hoana_reply_delete_count(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
void hoana_reply_free(HoanaReply* reply) HOANA_NOEXCEPT;

/* The table of a kind-5 item; any other item reads as out of range. */
size_t hoana_reply_table_count(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
const char* hoana_reply_table_candidate(const HoanaReply* reply, size_t item,
                                        size_t index) HOANA_NOEXCEPT;
size_t hoana_reply_table_label_count(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
const char* hoana_reply_table_label(const HoanaReply* reply, size_t item,
                                    size_t index) HOANA_NOEXCEPT;
uint32_t hoana_reply_table_cursor(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
uint32_t hoana_reply_table_page_size(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
bool hoana_reply_table_cursor_visible(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;
bool hoana_reply_table_vertical(const HoanaReply* reply, size_t item) HOANA_NOEXCEPT;

/* Menu, read entry by entry, then freed. A separator has empty id, title and detail. */
size_t hoana_menu_count(const HoanaMenu* menu) HOANA_NOEXCEPT;
const char* hoana_menu_id(const HoanaMenu* menu, size_t index) HOANA_NOEXCEPT;
const char* hoana_menu_title(const HoanaMenu* menu, size_t index) HOANA_NOEXCEPT;
const char* hoana_menu_detail(const HoanaMenu* menu, size_t index) HOANA_NOEXCEPT;
bool hoana_menu_is_separator(const HoanaMenu* menu, size_t index) HOANA_NOEXCEPT;
void hoana_menu_free(HoanaMenu* menu) HOANA_NOEXCEPT;

/* Others. */
/* Frees a string of a hoana_runtime_mode_ function. */
void hoana_string_free(char* text) HOANA_NOEXCEPT;
/* A static text, the same pointer on every call. */
const char* hoana_version(void) HOANA_NOEXCEPT;
/* Starts the settings program on its last pane; true when it was started. */
bool hoana_open_settings(void) HOANA_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#undef HOANA_NOEXCEPT

#endif /* HOANA_LINUX_FFI_HOANA_H */
