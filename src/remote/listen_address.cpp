/*
 * Splits the text at its last colon, or at "]:" after an opening bracket, and accepts only a
 * decimal port that fits 16 bits.
 */
#include "remote/listen_address.h"

std::string ParseListenAddress(const std::string& text, std::string& host, int& port) {
  std::string portText = text;
  host.clear();
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find("]:");
    if (close == std::string::npos) return "expected [ADDRESS]:PORT";
    // For "[::1]:6000" the "]:" is at 4, so the host is "::1".
    host = text.substr(1, close - 1);
    portText = text.substr(close + 2);
  } else if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
    host = text.substr(0, colon);
    portText = text.substr(colon + 1);
    if (host.empty()) return "no address before the colon";
  }
  // Five digits at most keep std::stoi in range; 99999 still converts and fails the check below.
  if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
    return "the port must be a number 0..65535";
  port = std::stoi(portText);
  if (port > 65535) return "the port must be a number 0..65535";
  return {};
}
