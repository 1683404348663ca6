#pragma once
// The per-row detail of a long loop over a user's rows: while an InfoAsDebug lives, the information
// records of its thread are written at the debug level (and dropped at the installed program's
// information level); the loop sums its rows up itself at the information level.

namespace velto::log {

class InfoAsDebug {
 public:
  InfoAsDebug();
  ~InfoAsDebug();
  InfoAsDebug(const InfoAsDebug&) = delete;
  InfoAsDebug& operator=(const InfoAsDebug&) = delete;

 private:
  bool previous_;
};

// Whether an InfoAsDebug of this thread lives.
bool info_as_debug();

}  // namespace velto::log
