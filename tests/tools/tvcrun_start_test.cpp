// What a tvcrun run loads: the libraries its options need and no others
// (read from the dynamic linker's own account, LD_DEBUG=files), and the
// video encoder's module only from lib/kavrilon2 beside the program's
// folder, only when no one else could have written it. The module cases
// run a copy of the real tvcrun in a folder of the test's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every library the dynamic linker loaded during the command, as it names them.
std::vector<std::string> LoadedLibraries(const std::string& command, const fs::path& log, int& status) {
  // The linker adds a dot and the process id to the LD_DEBUG_OUTPUT name, so the account lands in
  // files beside `log`, one per process. The command's own output is thrown away and only its
  // status is kept.
  status = RunProcess("LD_DEBUG=files LD_DEBUG_OUTPUT=" + log.string() + " " + command + " >/dev/null 2>&1").status;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(log.parent_path())) {
    // The dot is part of the prefix, so the log "ld1" would not pick up "ld10.1234". It also
    // passes over the tapes, pictures and videos that share the folder.
    if (entry.path().filename().string().rfind(log.filename().string() + ".", 0) != 0) continue;
    std::ifstream in(entry.path());
    // A line such as "file=libz.so.1 [0];  needed by ..." gives "libz.so.1": the name starts 5
    // characters after "file=" and ends at the next space. A library can be mentioned on several
    // lines, so the result may hold duplicates, which the prefix search doesn't mind.
    for (std::string line; std::getline(in, line);)
      if (const auto at = line.find("file="); at != std::string::npos && line.find("[0]") != std::string::npos)
        names.push_back(line.substr(at + 5, line.find(' ', at) - at - 5));
  }
  return names;
}

// Prefixes keep the library's version out of the test: "libpng16" matches "libpng16.so.16". A
// library loaded by its full path is listed with that path and would not match its bare name.
bool AnyStartsWith(const std::vector<std::string>& names, const std::string& prefix) {
  for (const std::string& n : names)
    if (n.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(TvcrunStart, LoadsOnlyTheLibrariesItsOptionsNeed) {
  TempDir dir("kv_tvcrun_start");
  // A short plain WAV for the tape.
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 36 + 100, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x44, 0xAC, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 100, 0, 0, 0};
  // The 44 header bytes announce 100 bytes of data and a RIFF size of 136, which is the whole 144
  // bytes less the first 8. Change the sample count here and both sizes in the header must follow.
  wav.resize(wav.size() + 100, 200);
  dir.Write("tape.wav", wav);
  struct Row {
    const char* what;
    std::string args;
    std::vector<std::string> loads, never;
  };
  const std::vector<std::string> desktop = {"libQt6", "libX11", "libxcb", "libSDL2", "libdbus", "libpulse"};
  // Takes the row's own list by value and adds the desktop libraries to it, so `desktop` itself
  // stays as it is for the next row.
  auto without = [&](std::vector<std::string> more) {
    more.insert(more.end(), desktop.begin(), desktop.end());
    return more;
  };
  const Row rows[] = {
      {"a plain run", "--no-rom --frames 1", {}, without({"libavcodec", "libavformat", "libsndfile"})},
      {"a screenshot", "--no-rom --frames 1 --border " + (dir / "b.png").string(), {"libpng16"},
       without({"libavcodec", "libsndfile"})},
      {"a tape file", "--no-rom --frames 1 --tape " + (dir / "tape.wav").string(), {"libsndfile"},
       without({"libavcodec"})},
      {"a video", "--no-rom --frames 2 --video " + (dir / "v.mkv").string() + " --lossless",
       // FFmpeg's own libraries bring X's (its hardware decoders' helpers), never Qt.
       {"libavcodec", "libavformat"}, {"libQt6", "libsndfile"}},
  };
  int n = 0;
  for (const Row& row : rows) {
    int status = -1;
    // Each row logs under its own name, ld0, ld1 and so on, since all rows share one folder and an
    // earlier account would otherwise be read again.
    const std::vector<std::string> loaded =
        LoadedLibraries(std::string(TVCRUN_PATH) + " " + row.args, dir / ("ld" + std::to_string(n++)), status);
    ASSERT_EQ(status, 0) << row.what;
    // With an empty list every check of `never` below would pass without proving anything.
    ASSERT_FALSE(loaded.empty()) << row.what << ": no account of the dynamic linker";
    for (const std::string& lib : row.loads) EXPECT_TRUE(AnyStartsWith(loaded, lib)) << row.what << " loads " << lib;
    for (const std::string& lib : row.never) EXPECT_FALSE(AnyStartsWith(loaded, lib)) << row.what << " loads no " << lib;
  }
  EXPECT_GT(fs::file_size(dir / "v.mkv"), 0u);
}

void CopyFile(const fs::path& from, const fs::path& to, fs::perms mode) {
  // The copy brings the source's permissions along, so the mode is set afterwards and replaces
  // them whatever the build gave the file.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, mode);
}

TEST(TvcrunStart, TheVideoModuleComesOnlyFromBesideTheProgramAndOnlyWhenNoOneElseCouldWriteIt) {
  // Mode 0755: everyone may read and run the file, but only the owner may write it. The rows add a
  // single write bit to this to make the refused cases.
  constexpr auto kOwnerOnly = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
  struct Row {
    const char* what;
    // Puts (or leaves out) the module in the copy's tree; false when this user cannot make the case.
    std::function<bool(const fs::path& root, const fs::path& module)> make;
    int status;
    const char* says;  // in the message; "" for a run that records
  };
  const fs::path real = KV_VIDEO_MODULE, other = KV_OTHER_VIDEO_MODULE;
  const Row rows[] = {
      {"the module in its place", [&](const fs::path&, const fs::path& m) { return CopyFile(real, m, kOwnerOnly), true; },
       0, ""},
      {"no module", [](const fs::path&, const fs::path&) { return true; }, 2, "no video encoder module"},
      {"the module in the current folder and beside the program only",
       [&](const fs::path& root, const fs::path&) {
         // The module's proper place stays empty here. The run starts with `cd` to the root, so
         // one copy lies in the current folder and the other next to the program, and neither may
         // be picked up.
         CopyFile(real, root / "libkavrilon2-video.so", kOwnerOnly);
         CopyFile(real, root / "bin" / "libkavrilon2-video.so", kOwnerOnly);
         return true;
       },
       2, "no video encoder module"},
      {"a module its group may write",
       [&](const fs::path&, const fs::path& m) { return CopyFile(real, m, kOwnerOnly | fs::perms::group_write), true; },
       2, "is writable by others than its owner: refused"},
      {"a module anyone may write",
       [&](const fs::path&, const fs::path& m) { return CopyFile(real, m, kOwnerOnly | fs::perms::others_write), true; },
       2, "is writable by others than its owner: refused"},
      {"a module of another user",
       [&](const fs::path&, const fs::path& m) {
         CopyFile(real, m, kOwnerOnly);
         // Only root can give a file away, so for other users this is false and the row is
         // skipped. The mode stays 0755, which leaves the owner as the one thing to refuse.
         return ::geteuid() == 0 && ::chown(m.c_str(), 65534, 65534) == 0;
       },
       2, "belongs to another user: refused"},
      {"a folder in the module's place",
       [](const fs::path&, const fs::path& m) { return fs::create_directory(m); }, 2, "is not a regular file: refused"},
      {"a file that is no library",
       [](const fs::path&, const fs::path& m) {
         // The temporary stream closes at the end of this statement, so the text is on disk before
         // the run. The mode set next gets the file past the permission check, and loading it is
         // what fails.
         std::ofstream(m) << "not a library\n";
         fs::permissions(m, kOwnerOnly);
         return true;
       },
       2, "cannot be loaded"},
      {"a module of another layout",
       [&](const fs::path&, const fs::path& m) { return CopyFile(other, m, kOwnerOnly), true; }, 2,
       "is of another version: refused"},
  };
  for (const Row& row : rows) {
    // A fresh tree for each row, so that no module of an earlier case is left to be found.
    TempDir dir("kv_tvcrun_module");
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib" / "kavrilon2");
    CopyFile(TVCRUN_PATH, dir / "bin" / "tvcrun", kOwnerOnly);
    if (!row.make(dir.path(), dir / "lib" / "kavrilon2" / "libkavrilon2-video.so")) {
      // GTEST_SKIP would leave the whole test here, so the row is only reported and the loop goes
      // on.
      std::cout << "[ SKIPPED  ] " << row.what << ": this user cannot make the case\n";
      continue;
    }
    for (const std::string& form : {std::string("--video v.mp4"), std::string("--animation a.gif@1")}) {
      // The output names are relative and land in the row's folder through the `cd`. Stderr is
      // merged into `r.out`, so the empty output expected of a good run covers warnings too.
      const ProcessResult r = RunProcess("cd " + dir.str() + " && " + (dir / "bin" / "tvcrun").string() +
                                         " --no-rom --frames 2 " + form + " 2>&1");
      EXPECT_EQ(r.status, row.status) << row.what << ", " << form << ": " << r.out;
      if (row.status == 0) {
        EXPECT_EQ(r.out, "") << row.what;
        EXPECT_GT(fs::file_size(dir / (form[2] == 'v' ? "v.mp4" : "a.gif")), 0u) << row.what << ", " << form;
      } else {
        // The third character tells the forms apart: 'v' in "--video", 'a' in "--animation".
        const std::string start = form[2] == 'v' ? "tvcrun: cannot record video: " : "tvcrun: cannot record an animation: ";
        EXPECT_EQ(r.out.rfind(start, 0), 0u) << row.what << ": " << r.out;
        EXPECT_NE(r.out.find(row.says), std::string::npos) << row.what << ": " << r.out;
        // A refused run must not leave even an empty output file behind.
        EXPECT_FALSE(fs::exists(dir / "v.mp4") || fs::exists(dir / "a.gif")) << row.what << ": a file was made";
      }
    }
  }
}

}  // namespace
