/*
 * Keeps CPU totals per executable across snapshots. Each Observe call advances a pass counter and
 * matches each process to a Running entry by PID and start time. It credits time since the process
 * began running its current executable, moves the time of vanished processes into EndedSeconds,
 * then trims resting totals. SecondsOf adds ended and running time.
 */
#include "metrics/ExecutableCpuTotals.h"

#include <algorithm>

namespace korvane {

// The path counts only when it was found; other processes group by name alone, under an empty
// path.
ExecutableKey KeyOf(const ProcessSample& process) {
    return {StringOf(process.ImageName),
            process.Path.Kind == ImagePathKind::Found ? StringOf(process.Path.Text) : std::string()};
}

void ExecutableCpuTotals::Observe(const std::vector<ProcessSample>& processes) {
    ++pass_;
    // Running time is rebuilt from zero each pass from the processes seen now.
    for (auto& [key, totals] : totals_) totals.RunningSeconds = 0;
    for (const ProcessSample& process : processes) {
        ExecutableKey key = KeyOf(process);
        const auto [at, fresh] = running_.try_emplace({process.PID, process.StartTime});
        Running& running = at->second;
        if (fresh) {
            running.Key = std::move(key);
        } else if (running.Key != key) {
            // It executed another program: the time so far stays with the one it ran before.
            totals_[running.Key].EndedSeconds += running.LastSeconds - running.BaseSeconds;
            running.Key = std::move(key);
            running.BaseSeconds = running.LastSeconds;
        }
        // The max keeps a smaller later reading from taking time back.
        running.LastSeconds = std::max(running.LastSeconds, process.CpuSeconds);
        running.Pass = pass_;
        Totals& totals = totals_[running.Key];
        // For example, base 3 s and last 10 s add 7 s to this pass's running time.
        totals.RunningSeconds += running.LastSeconds - running.BaseSeconds;
        totals.LastRunPass = pass_;
    }
    for (auto at = running_.begin(); at != running_.end();) {
        if (at->second.Pass == pass_) {
            ++at;
            continue;
        }
        // A process not seen this pass has ended: its time moves to EndedSeconds and its entry
        // goes.
        totals_[at->second.Key].EndedSeconds += at->second.LastSeconds - at->second.BaseSeconds;
        at = running_.erase(at);
    }
    ForgetRestingBeyondLimit();
}

void ExecutableCpuTotals::ForgetRestingBeyondLimit() {
    std::vector<std::pair<std::uint64_t, const ExecutableKey*>> resting;
    for (auto at = totals_.begin(); at != totals_.end();) {
        const Totals& totals = at->second;
        if (totals.LastRunPass == pass_) {
            ++at;
        } else if (totals.EndedSeconds == 0) {
            at = totals_.erase(at);  // nothing to remember
        } else {
            resting.emplace_back(totals.LastRunPass, &at->first);
            ++at;
        }
    }
    // Example: with limit 1024 and 1030 resting, cut is 6, and nth_element puts the 6 lowest
    // LastRunPass values first for removal.
    if (resting.size() <= restingLimit_) return;
    const auto cut = resting.begin() + static_cast<std::ptrdiff_t>(resting.size() - restingLimit_);
    std::ranges::nth_element(resting, cut, {}, &std::pair<std::uint64_t, const ExecutableKey*>::first);
    // Keys are copied first, so erase is never handed a reference into the node it frees.
    std::vector<ExecutableKey> forgotten;
    for (auto at = resting.begin(); at != cut; ++at) forgotten.push_back(*at->second);
    for (const ExecutableKey& key : forgotten) totals_.erase(key);
}

double ExecutableCpuTotals::SecondsOf(const ExecutableKey& key) const {
    const auto found = totals_.find(key);
    return found == totals_.end() ? 0 : found->second.EndedSeconds + found->second.RunningSeconds;
}

}  // namespace korvane
