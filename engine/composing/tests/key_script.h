// A small language of keys and expectations for the composing engine, one command a line:
//
//   case NAME            a fresh engine (idle, generation 0); settings and generation reset
//   config TEXT          the settings snapshot, in protobuf text form (config input_mode: "poj")
//   generation N         the generation of the requests that follow (1 at the start of a case)
//   type TEXT            one Append per character of TEXT
//   append TEXT          one Append of TEXT;  append_repeat N TEXT: of N copies of TEXT
//   start TEXT | replace TEXT | insert TEXT | telex KEY | tps KEY
//                        Start, ReplaceLast, CommitPreeditThenInsertExternal, TelexKey, TpsKey
//   hyphen | delete | commit_raw | commit_shown | commit_typed | reset | fetch | no_method
//   commit_candidate TEXT | commit_prediction TEXT   a Lead pick of TEXT
//   left | right | home | end | move N   MoveCaret (move N sends the raw direction value)
//   preedit RAW DISPLAY CARET            the last answer's preedit
//   effects E...         the last answer's effects, as effect_text writes them; none when empty
//   composing yes|no     the last answer's is_composing
//   error                the last request was refused
//   dictionary NAME      installs fixtures/NAME, or the build's dictionaries for "shipped"
//   fetch_typed          a FetchAtPos without the literal candidate
//   pick N               a Lead CommitContinuous of candidate N of the last list
//   candidate N TEXT     candidate N of the last list, as candidate_text writes it (none)
//   candidates N | list yes|no   the size of the last list; whether the last answer had one
//   commit TEXT          the last answer's commit resolution, as commit_text writes it
//   learned HANJI ROMAN | usage WORD TL HANJI   what the last request would teach (none)
//   custom_word ROMAN HANJI | learned_phrase HANJI ROMAN
//                        a word of the user's stores, which every later fetch of the case
//                        gives the walk to find inside the text
//
// TEXT is the rest of the line, or one quoted string ("a b", with \" and \\) where it matters.
// Lines that are empty or start with # are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protos/composing.pb.h"

namespace hoana::composing::testing {

// "update_preedit(\"tsia̍h\",6)", "refresh_candidates", "commit(\"-\")", ...
std::string effect_text(const engine::Effect& effect);
std::string effects_text(const engine::ComposingResponse& response);
std::string preedit_text(const engine::ComposingResponse& response);
// "\"食飯\" \"tsia̍h-pn̄g\" \"食飯\" 10 2": display, roman, Hanji (- for none), span end,
// syllables.
std::string candidate_text(const engine::CandidateMessage& candidate);
// "nailed \"食\"", "finalized \"tsia̍h\" roman space", "ignored \"\"", or none.
std::string commit_text(const engine::ComposingResponse& response);

// Runs every case of the script through a handle of its own; failures are reported through
// GoogleTest with the file and line of the expectation.
void run_key_script(const std::string& path);

}  // namespace hoana::composing::testing
