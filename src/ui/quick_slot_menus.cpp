/*
 * Builds the quick-save menus and runs their actions against the slot store. The constructor
 * registers each action in items_ under an untranslated path, and RefreshItems() later finds them
 * by those paths to set captions, icons and enabled states. Saving, loading and undoing a load run
 * through AtFrameBoundary; their results go to Tell(), which shows a notice or an error and
 * refreshes the items. current_ is the slot shared by the "Current slot" items and the next and
 * previous keys.
 */
#include "ui/quick_slot_menus.h"

#include <QAction>
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QProxyStyle>

#include "core/host.h"
#include "core/machine.h"
#include "session/commands.h"
#include "video/renderer.h"

namespace {

constexpr int kThumbnailWidth = 128, kThumbnailHeight = 120;
// The cut-out is exactly four times the thumbnail each way (512 / 128 and 480 / 120), so ignoring
// the aspect ratio when scaling distorts nothing.
constexpr int kPictureWidth = 512, kPictureHeight = 480;

// The slot menus draw their icons at the thumbnails' size.
class ThumbnailStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_SmallIconSize) return kThumbnailWidth / 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// The screen's picture, a quarter of its size, as PNG bytes.
std::vector<uint8_t> Thumbnail(const Machine& m) {
  const std::vector<uint32_t> pixels = ComposeSurface(m);
  // This QImage only wraps the memory of pixels, which must outlive it; the copy() below makes an
  // image with its own data.
  const QImage composed(reinterpret_cast<const uchar*>(pixels.data()), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth * 4,
                        QImage::Format_RGB32);
  const QImage small = composed.copy(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight)
                           .scaled(kThumbnailWidth, kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  small.save(&buffer, "PNG");
  return {png.begin(), png.end()};
}

}  // namespace

QuickSlotMenus::QuickSlotMenus(Machine& m, QMenu* file, const std::string& root, QObject* parent)
    : QObject(parent), m_(m), slots_(root) {
  now = [] { return QDateTime::currentSecsSinceEpoch(); };
  auto* style = new ThumbnailStyle;
  // QWidget::setStyle() does not take ownership, so the style shared by both menus belongs to this
  // object.
  style->setParent(this);
  for (const char* kind : {"Quick save", "Quick load"}) {
    QMenu* menu = file->addMenu(kind == QString("Quick save") ? tr("Quick save") : tr("Quick load"));
    // The English kind serves as object name and path, while the visible caption is translated.
    menu->setObjectName(kind);
    menu->setStyle(style);
    const bool save = kind == QString("Quick save");
    const QString path = QString("File/") + kind + "/";
    Add(menu, path + "Current slot", [this, save] { save ? Save(current_) : Load(current_); });
    menu->addSeparator();
    for (int n = 1; n <= kQuickSlots; ++n)
      Add(menu, path + QString("Slot %1").arg(n), [this, save, n] { save ? Save(n) : Load(n); });
    // Refreshing at each opening shows the slots as they are on disk at that moment.
    connect(menu, &QMenu::aboutToShow, this, &QuickSlotMenus::RefreshItems);
  }
  Add(file, "File/Undo load", [this] { UndoLoad(); })->setText(tr("Undo load"));
  Add(file, "File/Undo save", [this] { UndoSave(); })->setText(tr("Undo save"));
  // Keys only: the current slot one on or back.
  Add(nullptr, "File/Quick slot/Next", [this] { ChooseSlot(1); })->setText(tr("Next slot"));
  Add(nullptr, "File/Quick slot/Previous", [this] { ChooseSlot(-1); })->setText(tr("Previous slot"));
  // Must come after every Add() above: RefreshItems() uses the looked-up actions without a null
  // check.
  RefreshItems();
}

QAction* QuickSlotMenus::Add(QMenu* menu, const QString& path, std::function<void()> handler) {
  // The last part of the path is the first caption: "File/Quick save/Slot 3" gives "Slot 3".
  // Without a menu the action belongs to this object and appears in neither submenu.
  QAction* a = menu ? menu->addAction(path.section('/', -1)) : new QAction(path.section('/', -1), this);
  connect(a, &QAction::triggered, this, std::move(handler));
  items_.insert(path, a);
  return a;
}

QString QuickSlotMenus::SlotCaption(int slot, const SlotInfo& info) const {
  if (!info.used) return tr("Slot %1: empty").arg(slot);
  return tr("Slot %1: %2").arg(slot).arg(QDateTime::fromSecsSinceEpoch(info.time).toString("yyyy-MM-dd HH:mm:ss"));
}

void QuickSlotMenus::RefreshItems() {
  for (int n = 1; n <= kQuickSlots; ++n) {
    const SlotInfo info = slots_.Info(m_, n);
    QPixmap thumbnail;
    // Data that cannot be decoded leaves the pixmap null, and the item then has no icon.
    if (!info.thumbnail.empty()) thumbnail.loadFromData(info.thumbnail.data(), static_cast<uint>(info.thumbnail.size()));
    for (const char* kind : {"Save", "Load"}) {
      // Lower-casing the kind rebuilds the path used in the constructor, such as "File/Quick
      // save/Slot 3"; the two spellings must stay in step.
      QAction* a = items_.value(QString("File/Quick %1/Slot %2").arg(QString(kind).toLower()).arg(n));
      a->setText(SlotCaption(n, info));
      a->setIcon(thumbnail.isNull() ? QIcon() : QIcon(thumbnail));
      // An empty slot can still be saved into, so only its load item is disabled. "Current slot"
      // stays enabled, and Load() deals with an empty one.
      if (kind == QString("Load")) a->setEnabled(info.used);
    }
  }
  for (const char* kind : {"save", "load"})
    items_.value(QString("File/Quick %1/Current slot").arg(kind))->setText(tr("Current slot (%1)").arg(current_));
  items_.value("File/Undo load")->setEnabled(slots_.CanUndoLoad());
  items_.value("File/Undo save")->setEnabled(slots_.CanUndoSave());
}

// An empty failure string means success. The items are refreshed in both cases.
void QuickSlotMenus::Tell(const std::string& failure, const QString& success) {
  if (failure.empty()) {
    if (notice) notice(success);
  } else {
    m_.host->Message(failure, "Error", Icon::Critical);
  }
  RefreshItems();
}

// The state and its thumbnail are taken together, where a frame ends.
void QuickSlotMenus::Save(int slot) {
  // Set before the outcome is known, so the slot becomes current even if the save fails.
  current_ = slot;
  AtFrameBoundary(m_, [this, slot] {
    Tell(slots_.Save(m_, slot, Thumbnail(m_), now()), tr("Saved into slot %1").arg(slot));
  });
  if (done) done();
}

void QuickSlotMenus::Load(int slot) {
  current_ = slot;
  AtFrameBoundary(m_, [this, slot] {
    // Checked at the frame boundary, just before loading. The empty failure string makes this a
    // notice, not an error box.
    if (!slots_.Info(m_, slot).used) return Tell({}, tr("Slot %1 is empty").arg(slot));
    Tell(slots_.Load(m_, slot), tr("Loaded slot %1").arg(slot));
  });
  if (done) done();
}

void QuickSlotMenus::UndoLoad() {
  AtFrameBoundary(m_, [this] { Tell(slots_.UndoLoad(m_), tr("The machine is back as before the load")); });
  if (done) done();
}

void QuickSlotMenus::UndoSave() {
  // The slot number is fetched before the undo, while that save is still the one to be undone.
  const int slot = slots_.UndoSaveSlot();
  Tell(slots_.UndoSave(), tr("Slot %1 is back as before the save").arg(slot));
  if (done) done();
}

void QuickSlotMenus::ChooseSlot(int step) {
  // Slots count from 1, so the sum works from 0 and adds 1 back: 10 with step 1 gives 20 % 10 + 1
  // = 1. Adding kQuickSlots keeps the remainder from going negative: 1 with step -1 gives 9 % 10 +
  // 1 = 10.
  current_ = (current_ - 1 + step + kQuickSlots) % kQuickSlots + 1;
  RefreshItems();
  const SlotInfo info = slots_.Info(m_, current_);
  if (notice) notice(SlotCaption(current_, info));
}
