#pragma once

#include <cstdint>
#include <ctime>

namespace Gwas {

// Turns a stream of "n more items done" into at most about one hundred
// reports of the whole percentage and the seconds elapsed.
class Progress {
public:
    typedef void (*Callback)(unsigned int percent, double seconds);

    explicit Progress(Callback callback);
    virtual ~Progress() = default;

    virtual void report(unsigned int percent, double seconds);

    void restart(double total);
    void advance(std::uint64_t n = 1) {
        count_ += static_cast<double>(n);
        if (count_ >= step_) {
            advanceSteps_();
        }
    }
    void finish();

private:
    void advanceSteps_();

    double total_;
    double step_;
    double count_;
    unsigned int percent_;
    std::time_t startTime_;
    std::time_t currentTime_;
    Callback callback_;
};

} // namespace Gwas
