/*
 * Brings up the card in order: shared maps, link, tone file check, player. A failure in the maps
 * or the tone file is fatal and returns false; a player that fails to start is only told. The card
 * must outlive the machine's use of the link, because m.saa.link is a raw pointer to an object the
 * card owns.
 */
#include "ui/saa_start.h"

#include <QCoreApplication>
#include <QDir>
#include <iostream>

#include "core/host.h"
#include "core/machine.h"
#include "platform/process_start.h"
#include "session/user_files.h"
#include "sound/saa.h"
#include "sound/saa_tones.h"
#include "ui/supplied_files.h"

namespace {

std::string AppFile(const char* name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(name).toStdString();
}

// A failed read and bad content give the same false; the content is checked only after a
// successful read.
bool TonesFileValid(const Machine& m) {
  std::vector<uint8_t> bytes;
  return ReadSuppliedFile(m, "saatones.dat", SuppliedFolderNames(), bytes) &&
         SaaTonesValid(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

bool StartSaaCard(Machine& m, SaaCard& card, const Tell& tell) {
  try {
    const SoundMaps maps = CreateSoundMaps(card.block, kSaaBlockBytes, card.handshake);
    // Kept in the card because StartPlayer reads it later to pass --maps.
    card.privateMaps = maps.privatePart;
    if (!maps.notice.empty()) std::cerr << "kavrilon2: " << maps.notice << "\n";
  } catch (const MMapperError& e) {
    m.host->Fatal(e.description);
    return false;
  }
  card.link = std::make_unique<SaaMapLink>(card.block, card.handshake,
                                           [&m](const std::string& text) { m.host->Fatal(text); });
  m.saa.link = card.link.get();
  SaaToneTable();
  if (!TonesFileValid(m)) {
    m.host->Fatal("SAATONES.DAT file read error!");
    return false;
  }
  if (const std::string error = StartPlayer(card); !error.empty()) tell(kPlayerOpenError, error);
  return true;
}

std::string StartPlayer(const SaaCard& card) {
  // The player starts minimised: it is the emulator's companion, not a window to work in.
  std::vector<std::string> args = {"--minimized"};
  if (!card.privateMaps.empty()) args.insert(args.end(), {"--maps", card.privateMaps});
  // The player watches the emulator through a pipe only the two share (also without a display).
  const int lifeline = Lifeline();
  // The player is told kLifelineChildFd, while this process's own descriptor goes to
  // StartDetached; with a negative one the option is left out.
  if (lifeline >= 0) args.insert(args.end(), {"--emulator-fd", std::to_string(kLifelineChildFd)});
  return StartDetached(AppFile("tessomu"), args, lifeline);
}
