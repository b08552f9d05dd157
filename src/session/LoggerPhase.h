#pragma once

namespace orvane {

// Where the spectrum logger stands between two runs. When a run ends the two halves of the spectrum are
// read (first half, then second half); after the second half the run-control write that restarts the
// acquisition is awaited.
enum class LoggerPhase : int { Idle = 0, RestartWritePending = 1, SecondHalf = 2, FirstHalf = 3 };

// Each stored half moves the logger one step on towards idle.
constexpr LoggerPhase AfterHalfStored(LoggerPhase phase) {
    return phase == LoggerPhase::Idle ? LoggerPhase::Idle
                                      : static_cast<LoggerPhase>(static_cast<int>(phase) - 1);
}

} // namespace orvane
