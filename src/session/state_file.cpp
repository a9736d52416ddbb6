/*
 * Saves and loads the whole machine under a file name the user gives, telling failures through the
 * host. Loading goes in three steps: read the bytes, restore the devices from them, then reopen
 * the tape and disk the restored state names. The quick slots share that last step.
 */
#include "session/state_file.h"

#include "core/host.h"
#include "media/floppy.h"
#include "media/tape.h"
#include "platform/files.h"
#include "session/state_codec.h"
#include "sound/tone.h"

std::string StateRefusal(const std::string& file, const std::string& why) {
  return "cannot load state " + file + ": " + why;
}

bool SaveStateFile(Machine& m, const std::string& file) {
  const std::string reason = WriteFileAtomic(MachinePath(m, file), EncodeState(m));
  if (reason.empty()) return true;
  m.host->Message(WriteFailure(file, reason), "Error", Icon::Critical);
  return false;
}

MediaResult LoadStateFile(Machine& m, const std::string& name) {
  std::vector<uint8_t> bytes;
  // An overlong file is cut rather than refused here, so RestoreState decides what is told about
  // it.
  if (std::string e = ReadRegularFile(MachinePath(m, name), bytes, kLongestStateFile, Oversize::Cut); !e.empty()) {
    m.host->Message(ReadFailure(name, e), "Error", Icon::Critical);
    return MediaResult::Unreadable;
  }
  if (std::string why = RestoreState(m, bytes); !why.empty()) {
    m.host->Message(StateRefusal(name, why), "Error", Icon::Critical);
    return MediaResult::Refused;
  }
  ReopenStateFiles(m);
  return MediaResult::Done;
}

void ReopenStateFiles(Machine& m) {
  Tape& t = m.tape;
  // Taken first, because opening the tape below rewinds it.
  const size_t position = t.position;
  if (t.playName.empty()) {
    // Takes out the tape of the machine as it was before the restore. Below, create is false, so a
    // missing tape is reported and not made as an empty file.
    InsertTape(m, nullptr);
  } else if (std::string e = OpenPlayFile(m, t.playName, false); !e.empty()) {
    m.host->Message("the state's tape " + t.playName + " cannot be read: " + e + "; the tape is silent", "Error",
                    Icon::Warning);
  }
  TapeWind(m, position);
  Floppy& f = m.floppy;
  if (f.diskLoaded) {
    FdcLoadDisk(m);
  } else {
    // Without this the previous machine's disk image would stay behind a drive the state says is
    // empty.
    f.diskA.clear();
    f.info = DiskInfo{};
  }
  ResumeSound(m);
}
