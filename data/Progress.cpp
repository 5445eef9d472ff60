/*
 * restart sets the step to one percent of the total. advance gathers counts until a step is
 * reached. advanceSteps_ turns whole steps into percentage points, capped at 100, keeps the
 * remainder and reports. finish reports 100 through the callback unless 100 was already reached.
 */
#include "Progress.h"

namespace Gwas {

Progress::Progress(Callback callback)
    : total_(0), step_(0), count_(0), percent_(0), startTime_(0), currentTime_(0), callback_(callback) {}

void Progress::report(unsigned int percent, double seconds) {
    callback_(percent, seconds);
}

void Progress::restart(double total) {
    total_ = total;
    step_ = total_ / 100.0;
    count_ = 0;
    percent_ = 0;
    startTime_ = std::time(nullptr);
}

void Progress::advanceSteps_() {
    // With a total of 0 there is no step to count in; finish() reports 100.
    if (step_ <= 0) {
        return;
    }
    // Total 1000 gives step 10: a count of 25 adds 2 points and leaves 5.
    const double steps = static_cast<double>(static_cast<std::uint64_t>(count_ / step_));
    const double reached = static_cast<double>(percent_) + steps;
    percent_ = reached > 100.0 ? 100u : static_cast<unsigned int>(reached);
    count_ -= steps * step_;
    currentTime_ = std::time(nullptr);
    report(percent_, std::difftime(currentTime_, startTime_));
}

void Progress::finish() {
    if (percent_ < 100) {
        currentTime_ = std::time(nullptr);
        // The callback is called directly here, not through the virtual report.
        callback_(100, std::difftime(currentTime_, startTime_));
    }
}

} // namespace Gwas
