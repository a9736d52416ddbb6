#include "ui/saa_start.h"

#include <QCoreApplication>
#include <QDir>

#include "core/host.h"
#include "core/machine.h"
#include "platform/files.h"
#include "platform/process_start.h"
#include "sound/saa.h"
#include "sound/saa_tones.h"
#include "ui/supplied_files.h"

namespace {

std::string AppFile(const char* name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(name).toStdString();
}

bool TonesFileValid(const Machine& m) {
  std::vector<uint8_t> bytes;
  return ReadSuppliedFile(m, "saatones.dat", bytes) && SaaTonesValid(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

bool StartSaaCard(Machine& m, SaaCard& card, const Tell& tell) {
  try {
    card.block.CreateMap(SoundMapName(kSoundBlockMap), kSaaBlockBytes);
    card.handshake.CreateMap(SoundMapName(kHandshakeMap), 1);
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
  if (const std::string error = StartPlayer(); !error.empty()) tell(kPlayerOpenError, error);
  return true;
}

// The player starts minimised: it is the emulator's companion, not a window to work in.
std::string StartPlayer() { return StartDetached(AppFile("tessomu"), {"--minimized"}); }
