/* The C11 checks of the interface, run by the GoogleTest binary. */
#ifndef HOANA_LINUX_FFI_TESTS_C_INTERFACE_CHECKS_H
#define HOANA_LINUX_FFI_TESTS_C_INTERFACE_CHECKS_H

#include "linux/ffi/hoana.h"

#ifdef __cplusplus
extern "C" {
#endif

int c_check_null_handles(void);
int c_check_version(void);
int c_check_engines_outlive_their_runtime(void);
int c_check_reply_items(const HoanaReply* reply);

/* On a runtime over the shipped dictionaries, English, default settings. */
int c_check_typing_commits(const HoanaRuntime* runtime);
int c_check_end_session(const HoanaRuntime* runtime);
int c_check_navigate(const HoanaRuntime* runtime);
int c_check_menu(const HoanaRuntime* runtime);
int c_check_menu_activate(const HoanaRuntime* runtime);

#ifdef __cplusplus
}
#endif

#endif
