// A supplied file ("saatones.dat", "techno.wav") is taken from the first
// place that holds a readable one: the machine's folder, then the program's
// folders in their order. A bad entry in an earlier place (a folder, a
// FIFO, a file too long) is passed over, never blocked on.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "core/machine.h"
#include "session/user_files.h"
#include "support/temp_dir.h"

namespace {

TEST(SuppliedFiles, TheFirstReadableCopyIsTaken) {
  TempDir machine("kv_supplied_machine"), first("kv_supplied_first"), second("kv_supplied_second");
  Machine m;
  m.dir = machine.str();
  const std::vector<std::string> folders = {first.str(), second.str()};
  second.Write("techno.wav", {'2'});
  struct Case {
    const char* what;
    std::function<void()> make;  // what the earlier places hold
    std::vector<uint8_t> read;   // empty: none could be read
  };
  const Case cases[] = {
      {"only the last place has one", [] {}, {'2'}},
      {"the program's folder has one", [&] { first.Write("techno.wav", {'1'}); }, {'1'}},
      {"the machine's folder has one", [&] { machine.Write("techno.wav", {'m'}); }, {'m'}},
      {"the machine's is a FIFO",
       [&] {
         std::filesystem::remove(machine / "techno.wav");
         ASSERT_EQ(::mkfifo((machine / "techno.wav").c_str(), 0600), 0);
       },
       {'1'}},
      {"the program's is a folder and too long beside it",
       [&] {
         std::filesystem::remove(first / "techno.wav");
         std::filesystem::create_directory(first / "techno.wav");
         second.Write("techno.wav", {'2', '2', '2'});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    std::vector<uint8_t> bytes = {'x'};
    const bool found = ReadSuppliedFile(m, "techno.wav", folders, bytes, 2);
    EXPECT_EQ(found, !c.read.empty());
    if (found) EXPECT_EQ(bytes, c.read);
  }
}

}  // namespace
