// The engine's entry with a hand on it: every request goes to the real engine, but requests of
// one user-data method wait while they are held, so a test sees the window with a job running.
#pragma once

#include "protos/userdata.pb.h"

namespace hoana::linux_settings::pages::custom_dictionary::testing {

using Method = hoana::engine::UserDataRequest::MethodCase;

class HeldEngine {
 public:
  HeldEngine();
  // Lets every held request go and puts the engine's own entry back.
  ~HeldEngine();
  HeldEngine(const HeldEngine&) = delete;
  HeldEngine& operator=(const HeldEngine&) = delete;

  void hold(Method method);
  void release();
  // Requests of `method` that reached the entry, held or not.
  int seen(Method method) const;
  // Requests waiting in the entry now.
  int waiting() const;
};

}  // namespace hoana::linux_settings::pages::custom_dictionary::testing
