// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/RepeatedGroups.h"

#include <algorithm>
#include <utility>

namespace lcdbench {

void RepeatedGroups::Take(TraceEntry entry) {
  if (!inRun_) {
    TakeFree(std::move(entry));
    return;
  }
  if (entry.Key == group_[pending_.size()].Key) {
    pending_.push_back(std::move(entry));
    if (pending_.size() < group_.size()) {
      return;
    }
    // One more group of the run: the one held so far is left out.
    if (!held_.empty()) {
      if (omitted_++ == 0) {
        firstOmittedAt_ = held_.front().At;
      }
    }
    held_ = std::move(pending_);
    pending_.clear();
    return;
  }
  // The run has ended: what came of the next group goes out as it came, and
  // may begin another run.
  std::vector<TraceEntry> after = std::move(pending_);
  after.push_back(std::move(entry));
  EndRun();
  for (TraceEntry& next : after) {
    TakeFree(std::move(next));
  }
}

void RepeatedGroups::TakeFree(TraceEntry entry) {
  output_->Write(entry);
  const std::size_t count = recent_.size();
  std::size_t found = 0;
  for (std::size_t k = 1; k <= kLongestGroup; ++k) {
    if (k > count || recent_[count - k].Key != entry.Key) {
      matches_[k] = 0;
      continue;
    }
    // Each of the last 2k entries equals the one k before it: the last 3k
    // are three copies of one group.
    if (++matches_[k] >= 2 * k && found == 0) {
      found = k;
    }
  }
  recent_.push_back(std::move(entry));
  if (recent_.size() > kLongestGroup + 1) {
    recent_.erase(recent_.begin());
  }
  if (found == 0) {
    return;
  }
  std::vector<TraceEntry> group(recent_.end() - static_cast<std::ptrdiff_t>(found), recent_.end());
  // Only a group that asks the module something repeats without end;
  // repeated writes are bytes the user sent, and every one of them shows.
  if (std::none_of(group.begin(), group.end(), [](const TraceEntry& e) { return e.Read; })) {
    return;
  }
  inRun_ = true;
  group_ = std::move(group);
  pending_.clear();
  held_.clear();
  omitted_ = 0;
}

void RepeatedGroups::EndRun() {
  if (omitted_ > 0) {
    output_->Omitted(omitted_, held_.front().At - firstOmittedAt_);
  }
  for (const TraceEntry& entry : held_) {
    output_->Write(entry);
  }
  inRun_ = false;
  group_.clear();
  held_.clear();
  omitted_ = 0;
  Forget();
}

void RepeatedGroups::Forget() {
  recent_.clear();
  matches_.fill(0);
}

void RepeatedGroups::Flush() {
  if (inRun_) {
    std::vector<TraceEntry> after = std::move(pending_);
    pending_.clear();
    EndRun();
    for (const TraceEntry& entry : after) {
      output_->Write(entry);
    }
  }
  Forget();
}

}  // namespace lcdbench
