#pragma once
// The link to a companion program's automation object, as a service on the
// desktop's session bus. Every call has a short explicit timeout, so a
// service that hangs cannot hang the emulator (at its exit least of all).

#include <string>

class AutomationLink {
 public:
  // The service name the companion registers; also its interface name.
  // Its object is "/", its one method the link uses "objectterm".
  static constexpr char kService[] = "ostrivan.server";

  // True when the service is on the bus now; then the link holds it.
  bool Create();
  // Calls objectterm on the held service; every failure (no link, no bus,
  // no answer) passes silently.
  void Release();
  bool linked() const { return linked_; }

 private:
  bool linked_ = false;
};
