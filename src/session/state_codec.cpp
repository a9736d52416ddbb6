/*
 * Turns the machine's device sections into a compressed file image and back. Packing writes a
 * 28-byte header of magic, version and unpacked length, then one zstd frame. Unpacking checks the
 * header field by field, then where the frame ends, decompresses it and rewrites version 1
 * sections in the present format, so LoadDeviceStates gets one format whatever the file's age.
 * Nothing reaches the machine until all of that has succeeded.
 */
#include "session/state_codec.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/state_bytes.h"
#include "devices/devices.h"

namespace {

constexpr int kLevel = 3;

// Lowest byte first whatever the host's byte order: 0x0102 in four bytes is 02 01 00 00.
void Put(std::vector<uint8_t>& out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller makes sure that at + n lies within the input; UnpackState checks the header's size
// before it calls.
uint64_t Get(std::span<const uint8_t> in, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint64_t(in[at + i]) << (8 * i);
  return v;
}

// The sections of a version 1 state in this version's format: the
// processor's section gains WZ and Q, both 0 (8 bytes each, as its Int
// fields are written). False when the sections are not whole.
bool UpgradeFromVersion1(std::vector<uint8_t>& sections) {
  StateReader in(sections);
  StateWriter out;
  while (in.ok() && !in.AtEnd()) {
    std::string name;
    std::vector<uint8_t> body;
    in.Text(name, sections.size());
    in.Blob(body, sections.size());
    // Appending works because the new fields come last in the processor's section; the other
    // sections are copied as they are.
    if (name == "cpu") body.insert(body.end(), 16, 0);
    out.Text(name, name.size());
    out.Blob(body, body.size());
  }
  if (!in.ok()) return false;
  // Replaced only when the whole input was read, so a failure leaves the sections as they were.
  sections = std::move(out.bytes);
  return true;
}

struct CctxFree {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};

}  // namespace

std::vector<uint8_t> PackState(std::span<const uint8_t> sections, uint32_t version) {
  std::vector<uint8_t> file(kStateMagic, kStateMagic + kStateMagicLength);
  Put(file, version, 4);
  Put(file, sections.size(), 8);
  const size_t header = file.size();
  // Room for the worst case, so the frame is packed straight in behind the header; the tail is cut
  // off once its real size is known.
  file.resize(header + ZSTD_compressBound(sections.size()));
  std::unique_ptr<ZSTD_CCtx, CctxFree> cctx(ZSTD_createCCtx());
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, kLevel);
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
  const size_t packed =
      ZSTD_compress2(cctx.get(), file.data() + header, file.size() - header, sections.data(), sections.size());
  // Packing into a buffer of the bound fails only for want of memory; the
  // header alone is then refused as cut short when it is read.
  file.resize(ZSTD_isError(packed) ? header : header + packed);
  return file;
}

std::vector<uint8_t> EncodeState(const Machine& m) { return PackState(SaveDeviceStates(m)); }

std::string UnpackState(std::span<const uint8_t> file, std::vector<uint8_t>& sections) {
  // Only as much of the magic as the file has is compared, so the first 10 bytes of a real state
  // are told as cut short, not as a foreign file.
  const size_t magicSeen = std::min(file.size(), kStateMagicLength);
  if (file.empty() || std::memcmp(file.data(), kStateMagic, magicSeen) != 0) return "not a KAVRILON2 state file";
  if (file.size() < kStateHeaderSize) return "cut short";
  const auto version = static_cast<uint32_t>(Get(file, kStateMagicLength, 4));
  if (version > kStateVersion)
    return "made by a newer KAVRILON2 (state version " + std::to_string(version) + "; this one reads version " +
           std::to_string(kStateVersion) + ")";
  if (version < kOldestStateVersion) return "state version " + std::to_string(version) + " is not one KAVRILON2 made";
  const uint64_t length = Get(file, kStateMagicLength + 4, 8);
  // Checked before the buffer is made, so a damaged length cannot ask for more than 64 MB.
  if (length > kLongestUnpackedState) return "damaged (it says it unpacks to " + std::to_string(length) + " bytes)";
  const std::span<const uint8_t> packed = file.subspan(kStateHeaderSize);
  // Finds the frame's end without unpacking it. ZSTD_decompress would also accept further frames
  // behind the first, so the frame has to fill the rest of the file exactly.
  const size_t frame = ZSTD_findFrameCompressedSize(packed.data(), packed.size());
  if (ZSTD_isError(frame)) return ZSTD_getErrorCode(frame) == ZSTD_error_srcSize_wrong ? "cut short" : "damaged";
  if (frame != packed.size()) return "damaged (bytes after the packed data)";
  sections.assign(length, 0);
  const size_t got = ZSTD_decompress(sections.data(), sections.size(), packed.data(), packed.size());
  if (ZSTD_isError(got)) return std::string("damaged (") + ZSTD_getErrorName(got) + ")";
  // Unpacking to more than the stated length is already an error above, so this catches a frame
  // that holds less.
  if (got != length) return "damaged (it unpacks to another length than it says)";
  if (version == 1 && !UpgradeFromVersion1(sections)) return "damaged (its sections are cut short)";
  return {};
}

std::string RestoreState(Machine& m, std::span<const uint8_t> file) {
  std::vector<uint8_t> sections;
  if (std::string why = UnpackState(file, sections); !why.empty()) return why;
  if (std::string why = LoadDeviceStates(m, sections); !why.empty()) return "damaged (" + why + ")";
  return {};
}
