/*
 * Record packs the machine's state at a frame's end into blocks, a keyframe and the differences
 * after it, and logs the keyboard matrix and events the frame took in. Seek unpacks the nearest
 * kept frame at or before the one wanted, and RunAgain runs the rest under ReplayHost, passing
 * through FrameInput and Record again. position_ is the frame the machine stands at and newest_
 * the last one held; while position_ is behind, Record checks each frame against the history and
 * cuts it where they part. Until Start makes the first block, nothing is recorded.
 */
#include "timeline/timeline.h"

#include <algorithm>
#include <utility>

#include "core/host.h"
#include "devices/devices.h"
#include "media/floppy.h"
#include "media/tape.h"
#include "session/tape_file.h"
#include "run/run_loop.h"
#include "sound/tone.h"

namespace {

constexpr int kKeyframeEvery = kTimelineFramesPerSecond;
constexpr int kDetailedFrames = 10 * kTimelineFramesPerSecond;
constexpr int kThinStep = 5;

// Takes the state without asking the sound output where it plays: that
// place is the output's, not the machine's, and would make every frame
// differ from the one recorded before.
class QuietHost : public Host {
 public:
  void Message(const std::string&, const std::string&, Icon) override {}
};

}  // namespace

// Runs frames again out of sight: no window events, no sound, no messages,
// the logged input at every frame's end, the timeline recording as it goes.
class Timeline::ReplayHost : public Host {
 public:
  // `stopAt`: the frame whose end stops the run; -1: every frame's end.
  ReplayHost(Timeline& t, Machine& m, int64_t stopAt) : t_(t), m_(m), stopAt_(stopAt) {
    WatchFrames([this](bool) { t_.Record(m_); });
  }
  void Message(const std::string&, const std::string&, Icon) override {}
  void Yield() override {
    if (m_.cpu.frameClock <= kFrameLength) return;  // the yield after a missing opcode
    // FrameInput and the test below both take the frame now ending as position_ + 1, so they must
    // run before Record moves position_ on.
    t_.FrameInput(m_);
    if (stopAt_ < 0 || t_.position_ + 1 >= stopAt_) m_.cpu.running = 0;
  }

 private:
  Timeline& t_;
  Machine& m_;
  int64_t stopAt_;
};

Timeline::Timeline(int seconds) { SetSeconds(seconds); }
Timeline::~Timeline() = default;

void Timeline::SetSeconds(int seconds) {
  reach_ = std::max(1, seconds) * kTimelineFramesPerSecond;
  Trim();
}

void Timeline::Save(Machine& m, std::vector<uint8_t>& into) {
  QuietHost quiet;
  Host* host = std::exchange(m.host, &quiet);
  SaveDeviceStates(m, into);
  m.host = host;
}

// The state at hand becomes frame 0 and the first keyframe; prev_ keeps it as what frame 1 is
// packed against.
void Timeline::Start(Machine& m) {
  Stop();
  Save(m, prev_);
  blocks_.push_back(Block{0, 1, packer_.Whole(prev_), {}, {m.cpu.instructions}});
  lastMatrix_ = m.keyboard.matrix;
}

void Timeline::Stop() {
  blocks_.clear();
  log_.clear();
  pending_.clear();
  newEvent_ = false;
  position_ = newest_ = 0;
  prev_.clear();
}

int64_t Timeline::Oldest() const { return blocks_.empty() ? 0 : blocks_.front().first; }

// Binary search, which needs blocks_ in order of first. Null when the frame lies before the oldest
// block or there is none; a frame past the newest still gets the last block, so callers check the
// offset.
const Timeline::Block* Timeline::BlockOf(int64_t frame) const {
  auto after = std::upper_bound(blocks_.begin(), blocks_.end(), frame,
                                [](int64_t f, const Block& b) { return f < b.first; });
  return after == blocks_.begin() ? nullptr : &*(after - 1);
}

// Thinning drops states but no counts, so this stays exact for thinned frames; a frame not held
// gives 0.
int32_t Timeline::InstructionsAt(int64_t frame) const {
  const Block* b = BlockOf(frame);
  if (!b || frame - b->first >= static_cast<int64_t>(b->instructions.size())) return 0;
  return b->instructions[static_cast<size_t>(frame - b->first)];
}

size_t Timeline::Bytes() const {
  size_t n = prev_.capacity() + cur_.capacity() + sizeof *this;
  for (const Block& b : blocks_) {
    n += sizeof b + b.key.packed.capacity() + b.instructions.capacity() * sizeof(int32_t);
    for (const FramePack& d : b.deltas) n += sizeof d + d.packed.capacity();
  }
  return n + log_.size() * (sizeof(Input) + 64);
}

void Timeline::FrameInput(Machine& m) {
  if (blocks_.empty() || m.cpu.frameClock <= kFrameLength) return;
  const int64_t frame = position_ + 1;
  if (frame > newest_) return;
  auto it = log_.find(frame);
  if (it == log_.end()) return;
  // Replayed events go back to pending_ without setting newEvent_, so Record sees no change, yet
  // can log them again if it has to store the frame anew.
  for (auto& e : it->second.events) {
    e(m);
    pending_.push_back(e);
  }
  m.keyboard.matrix = it->second.matrix;
}

// The event is not run here, just kept for Record. newEvent_ makes Record cut the later history
// even when the state comes out the same.
void Timeline::LogEvent(std::function<void(Machine&)> event) {
  if (blocks_.empty()) return;
  pending_.push_back(std::move(event));
  newEvent_ = true;
}

bool Timeline::Matches(int64_t frame) {
  const Block* b = BlockOf(frame);
  if (!b) return false;
  const int64_t offset = frame - b->first;
  if (offset == 0) return packer_.Whole(cur_) == b->key;
  if (b->step != 1) return true;  // a thinned frame: the logged input decided
  if (offset - 1 >= static_cast<int64_t>(b->deltas.size())) return false;
  return packer_.Difference(prev_, cur_) == b->deltas[static_cast<size_t>(offset - 1)];
}

// Drops this frame and all after it. In a block from 100 with step 5, a cut at 113 keeps 13 counts
// (100 to 112) and 12 / 5 = 2 differences, for frames 105 and 110.
void Timeline::Cut(int64_t frame) {
  while (!blocks_.empty() && blocks_.back().first >= frame) blocks_.pop_back();
  if (!blocks_.empty()) {
    Block& b = blocks_.back();
    b.instructions.resize(static_cast<size_t>(frame - b.first));
    const auto keep = static_cast<size_t>((frame - 1 - b.first) / b.step);
    if (b.deltas.size() > keep) b.deltas.resize(keep);
  }
  log_.erase(log_.lower_bound(frame), log_.end());
  newest_ = frame - 1;
}

void Timeline::Store(int64_t frame, int32_t instructions, bool barrier) {
  Block* last = blocks_.empty() ? nullptr : &blocks_.back();
  // A difference needs the frame right before it at the end of an unthinned block; otherwise cur_
  // becomes the keyframe of a new one.
  const bool fresh = !last || barrier || last->step != 1 || last->LastKept() != frame - 1 ||
                     frame - last->first >= kKeyframeEvery;
  if (fresh) {
    blocks_.push_back(Block{frame, 1, packer_.Whole(cur_), {}, {instructions}});
  } else {
    last->deltas.push_back(packer_.Difference(prev_, cur_));
    last->instructions.push_back(instructions);
  }
  newest_ = frame;
}

void Timeline::Record(Machine& m, bool changedOutside) {
  if (blocks_.empty()) return;
  const int64_t frame = position_ + 1;
  Save(m, cur_);
  const auto& matrix = m.keyboard.matrix;
  if (frame <= newest_) {
    auto logged = log_.find(frame);
    // A frame without a log entry had the same matrix as the frame before.
    const auto& expected = logged != log_.end() ? logged->second.matrix : lastMatrix_;
    const bool same = !changedOutside && !newEvent_ && matrix == expected && Matches(frame);
    if (!same) Cut(frame);
  }
  // Cut has set newest_ to frame - 1, so a frame that differed is stored here too.
  if (frame > newest_) {
    // Media swapped during the frame cannot be run again from an earlier frame.
    const bool barrier = changedOutside || prev_.size() != cur_.size();
    Store(frame, m.cpu.instructions, barrier);
    if (matrix != lastMatrix_ || !pending_.empty()) log_[frame] = Input{matrix, pending_};
  }
  position_ = frame;
  std::swap(prev_, cur_);
  lastMatrix_ = matrix;
  pending_.clear();
  newEvent_ = false;
  Trim();
  ThinOne();
}

// The front block goes once the next one covers the reach without it: with newest_ 1000 and reach_
// 500, when the second block starts at 500 or earlier. The last block stays whatever its age.
void Timeline::Trim() {
  while (blocks_.size() > 1 && blocks_[1].first <= newest_ - reach_) blocks_.pop_front();
  // The front keyframe's own input goes as well, since its state already includes it.
  if (!blocks_.empty()) log_.erase(log_.begin(), log_.lower_bound(blocks_.front().first + 1));
}

// The oldest block still kept frame by frame once it is older than the
// detailed stretch: every fifth frame stays, each against the one kept before.
void Timeline::ThinOne() {
  for (size_t i = 0; i + 1 < blocks_.size(); ++i) {
    Block& b = blocks_[i];
    if (b.step != 1) continue;
    if (blocks_[i + 1].first > newest_ - kDetailedFrames) return;
    std::vector<uint8_t> state, kept;
    if (!packer_.Apply(b.key, state)) return;
    kept = state;
    std::vector<FramePack> thinned;
    for (size_t j = 0; j < b.deltas.size(); ++j) {
      // Each difference fits the frame just before it, so state has to step through them all. A
      // block of 50 frames has 49 differences and keeps 9, at offsets 5 to 45. A failure here
      // leaves the block as it was.
      if (!packer_.Apply(b.deltas[j], state)) return;
      if ((j + 1) % kThinStep != 0) continue;
      thinned.push_back(packer_.Difference(kept, state));
      kept = state;
    }
    b.deltas = std::move(thinned);
    b.step = kThinStep;
    return;
  }
}

std::string Timeline::Reach(int64_t frame) const {
  const int64_t back = newest_ - Oldest();
  return "frame " + std::to_string(frame) + " is out of the history's reach (it holds frames " +
         std::to_string(Oldest()) + " to " + std::to_string(newest_) + ", " + std::to_string(back) +
         " frames back from the newest)";
}

std::string Timeline::Restore(Machine& m, const std::vector<uint8_t>& state) {
  const std::string tape = m.tape.playName, disk = m.floppy.diskFile;
  const bool hadDisk = !m.floppy.diskA.empty();
  // The history's own bytes take the checked load too: the check reads no
  // memory and costs under 1% of a step back, too little to trust them for.
  if (std::string why = LoadDeviceStates(m, state); !why.empty()) return "the history is damaged (" + why + ")";
  // The tape stays open and the disk image loaded where the file is the
  // same; the tape winds to the state's place either way.
  const size_t position = m.tape.position;
  if (m.tape.playName != tape) {
    if (m.tape.playName.empty())
      InsertTape(m, nullptr);
    else
      OpenPlayFile(m, m.tape.playName, false);
  }
  TapeWind(m, position);
  Floppy& f = m.floppy;
  if (!f.diskLoaded) {
    f.diskA.clear();
    f.info = DiskInfo{};
  } else if (!hadDisk || f.diskFile != disk) {
    FdcLoadDisk(m);
  }
  return {};
}

std::string Timeline::Seek(Machine& m, int64_t frame) {
  if (blocks_.empty()) return "no history is being kept";
  if (frame < Oldest() || frame > newest_) return Reach(frame);
  const Block& b = *BlockOf(frame);
  // In a thinned block from 100, frame 113 gives 13 / 5 = 2: frame 110 is restored, and 111 to 113
  // are run again.
  const auto kept = static_cast<size_t>(std::min<int64_t>((frame - b.first) / b.step, b.deltas.size()));
  std::vector<uint8_t> state;
  bool ok = packer_.Apply(b.key, state);
  for (size_t j = 0; ok && j < kept; ++j) ok = packer_.Apply(b.deltas[j], state);
  if (!ok) return "the history is damaged (a frame does not unpack)";
  if (std::string why = Restore(m, state); !why.empty()) return why;
  // Record works from these fields during the replay, so they must describe the restored frame
  // first; a newEvent_ left set would make it cut the history.
  prev_ = std::move(state);
  position_ = b.first + static_cast<int64_t>(kept) * b.step;
  lastMatrix_ = m.keyboard.matrix;
  pending_.clear();
  newEvent_ = false;
  if (position_ < frame) RunAgain(m, frame, nullptr);
  ResumeSound(m);
  return {};
}

// Host, sound link, tap and breaks are swapped out and put back afterwards, so the replay is not
// heard and the user's breaks do not stop it. With a count it is a single run, ending at that
// instruction or at the end of the given frame.
void Timeline::RunAgain(Machine& m, int64_t frame, const int32_t* count) {
  // Frame by frame, each a run of its own, so that no run waits out a frame's real time.
  ReplayHost replay(*this, m, count ? frame : -1);
  Host* host = std::exchange(m.host, &replay);
  SaaLink* link = std::exchange(m.saa.link, nullptr);
  SaaTap* tap = std::exchange(m.saa.tap, nullptr);
  const Breaks breaks = m.breaks;
  const uint8_t running = m.cpu.running;
  m.breaks = Breaks{};
  if (count) {
    m.breaks.debug = m.breaks.onCount = true;
    m.breaks.count = *count;
  }
  SetBreaks(m.breaks);
  const int64_t from = position_;
  if (count) {
    m.cpu.running = 1;
    RunLoop(m);
  } else {
    while (position_ < frame && !m.fatal) {
      const int64_t before = position_;
      m.cpu.running = 1;
      RunLoop(m);
      if (position_ == before) break;  // stopped inside the frame (an error): nothing more to gain
    }
  }
  framesRunAgain += position_ - from;
  m.cpu.running = running;
  m.breaks = breaks;
  m.saa.tap = tap;
  m.saa.link = link;
  m.host = host;
}

std::string Timeline::RunToInstruction(Machine& m, int32_t count) {
  if (blocks_.empty()) return "no history is being kept";
  // Distances back from the present are unsigned, so they hold across a wrap of the counter: from
  // -2147483646 back to 2147483646 is 4 instructions. A count just ahead of the present becomes a
  // huge distance and ends as out of reach.
  const uint32_t back = static_cast<uint32_t>(m.cpu.instructions) - static_cast<uint32_t>(count);
  if (back == 0) return {};
  const auto behind = [&](int64_t f) {
    return static_cast<uint32_t>(m.cpu.instructions) - static_cast<uint32_t>(InstructionsAt(f));
  };
  int64_t frame = std::min(position_, newest_);
  while (frame >= Oldest() && behind(frame) < back) --frame;
  if (frame < Oldest())
    return "instruction " + std::to_string(count) + " is out of the history's reach (it goes back to instruction " +
           std::to_string(InstructionsAt(Oldest())) + ")";
  // Taken before Seek moves position_: the wanted instruction lies no later than the frame now
  // under way.
  const int64_t stopAt = position_ + 1;
  if (std::string why = Seek(m, frame); !why.empty()) return why;
  if (m.cpu.instructions != count) RunAgain(m, stopAt, &count);
  ResumeSound(m);
  return m.cpu.instructions == count ? std::string() : "instruction " + std::to_string(count) + " was not reached";
}

std::string Timeline::StepBack(Machine& m) {
  return RunToInstruction(m, static_cast<int32_t>(static_cast<uint32_t>(m.cpu.instructions) - 1u));
}

// Exactly at a frame's end this goes one frame further back; inside a frame, to the end of the
// last finished one. At frame 0 it asks Seek for -1 and gets the out-of-reach message.
std::string Timeline::BackToPreviousFrame(Machine& m) {
  const bool atFrameEnd = m.cpu.instructions == InstructionsAt(position_) && position_ <= newest_;
  return Seek(m, atFrameEnd ? position_ - 1 : position_);
}
