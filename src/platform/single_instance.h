#pragma once
// One emulator per user: exclusive locks on files, held for the life of the
// process. The lock files live in $KAVRILON2_LOCK_DIR alone (tests and
// scripts), else in $XDG_RUNTIME_DIR and in this user's private folder
// under the fallback folder (/tmp/kavrilon2-<uid>, made 0700, owner and
// mode checked, so that no other user can take the lock's name). Both are
// held where both can be made, so a copy started after the runtime folder
// went away still finds the first copy's lock in /tmp.

#include <string>
#include <vector>

class SingleInstance {
 public:
  explicit SingleInstance(std::string name = "kavrilon2", std::string fallbackDir = "/tmp");
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another process holds one of the locks. True when this
  // process holds every lock it could make, and also when it could make
  // none (problem() then says why): that is no reason to refuse the user.
  bool Acquire();

  // Why no lock is held after Acquire returned true; empty when one is.
  const std::string& problem() const { return problem_; }

 private:
  void Release();

  std::vector<std::string> paths_;
  std::string privateFolder_;  // the fallback's folder of this user, empty with KAVRILON2_LOCK_DIR
  std::vector<int> fds_;
  std::string problem_;
};
