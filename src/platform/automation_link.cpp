/*
 * Asks the session bus whether the companion's service is running and remembers the answer, so
 * that a later release sends its one call only to a service that was found.
 */
#include "platform/automation_link.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {
constexpr int kTimeoutMs = 1000;
}

bool AutomationLink::Create() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  linked_ = false;
  if (!bus.isConnected()) return false;
  // Asking the bus itself cannot start the service, as a call to its name might.
  QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner");
  ask << QString(kService);
  const QDBusMessage reply = bus.call(ask, QDBus::Block, kTimeoutMs);
  linked_ = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
            reply.arguments().first().toBool();
  return linked_;
}

void AutomationLink::Release() {
  if (!linked_) return;
  // Cleared before the call, so a second Release sends nothing even if this one fails.
  linked_ = false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.call(QDBusMessage::createMethodCall(kService, "/", kService, "objectterm"), QDBus::Block, kTimeoutMs);
}
