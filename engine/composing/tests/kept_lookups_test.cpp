// The list a key gets with the lookups kept from earlier keys equals the list a thread that
// kept nothing builds for the same composition.
#include <gtest/gtest.h>

#include <thread>

#include "engine/composing/requests.h"
#include "engine/composing/tests/fixture_dictionary.h"
#include "engine/phonetics/unicode.h"
#include "protos/common.pb.h"
#include "protos/composing.pb.h"

namespace hoana::composing {
namespace {

std::string list_of(const api::Engine& engine, const engine::AppConfig& config) {
  const engine::ComposingResponse answer =
      requests::query(requests::fetch_at_pos_intent(engine::FetchAtPos(), {}, {}), engine, config);
  return answer.continuous().DebugString();
}

TEST(KeptLookups, ListsEqualAFreshThreadsKeyByKey) {
  testing::install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
  struct Case {
    const char* mode;
    const char* keys;
  };
  const Case cases[] = {
      {"tl", "guakinajitbehkhitaipaktsiahpng"},
      {"tl", "gua2kin1a2jit8beh4khi3"},
      {"poj", "kin1a2jit8thinn1khi3chin1ho2"},
      {"tl", "tshiannlilaiguntau"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    engine::AppConfig config;
    config.set_input_mode(c.mode);
    config.set_is_hanji_first(true);
    api::Engine engine;
    const std::string keys = c.keys;
    for (auto item : phonetics::unicode::code_points(keys)) {
      engine.apply(api::intent::Append{keys.substr(item.offset, item.length)}, config);
      const std::string kept = list_of(engine, config);
      std::string fresh;
      std::thread([&] { fresh = list_of(engine, config); }).join();
      ASSERT_EQ(kept, fresh) << "after " << keys.substr(0, item.offset + item.length);
    }
  }
}

}  // namespace
}  // namespace hoana::composing
