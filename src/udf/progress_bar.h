// A console progress bar for a loop of known length: a percentage ruler,
// one star per 2 % of the steps under it (at most one per step, so a loop of
// 51 steps or more draws 51 stars and a shorter one a star per step), and
// the processor time the loop used in seconds. Everything but the closing
// newline of end() is shown only when the verbose flag is on, so scripts
// run silently.
#pragma once

#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cstdint>
#include <ctime>
#include <iostream>
#include <string>

namespace jx_lib {

class ProgressBar {
public:
    // Shows the title and ruler, then starts the clock so printing the ruler
    // is not counted.
    ProgressBar(unsigned long long steps, const std::string& label)
        : total(steps), title(label)
    {
        display();
        startTicks = std::clock();
    }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // When verbose: "[title]" (only for a title), the percentage ruler and the
    // bar of 51 character positions, each on its own line.
    void display() const
    {
        if (!isVerbose())
            return;
        if (!title.empty())
            std::cout << "[" << title << "]\n";
        std::cout << "0%   10   20   30   40   50   60   70   80   90   100%\n"
                  << "|----|----|----|----|----|----|----|----|----|----|\n";
        std::cout.flush();
    }

    // Counts one step, showing at most one star when the share done reaches
    // the next 2 % mark, and finishes the bar at the last step. False, without
    // counting, once the bar is finished.
    bool progress()
    {
        if (done)
            return false;
        ++count;
        // Scaling before dividing keeps whole percentages exact (58 of 100 is
        // 58, not 57.99...), so each star lands on its own step.
        const double share = static_cast<double>(count) * 100.0 / static_cast<double>(total);
        if (share >= nextMark) {
            if (isVerbose()) {
                std::cout << '*';
                std::cout.flush();
            }
            nextMark = static_cast<std::uint16_t>(nextMark + 2);
        }
        if (count == total)
            finished();
        return true;
    }

    // The first call stops the clock and, when verbose, prints
    // "\nTime used : <seconds> seconds\n"; later calls do nothing.
    void finished()
    {
        if (done)
            return;
        endTicks = std::clock();
        if (isVerbose()) {
            const double seconds = static_cast<double>(endTicks - startTicks) / CLOCKS_PER_SEC;
            std::cout << "\nTime used : " << seconds << " seconds\n";
            std::cout.flush();
        }
        done = true;
    }

    // Stops the clock unless finished and ends the console line, whatever the
    // verbose flag.
    void end()
    {
        if (!done)
            endTicks = std::clock();
        std::cout << '\n';
        std::cout.flush();
    }

    unsigned long long getCount() const { return count; }
    bool isFinished() const { return done; }

private:
    std::clock_t startTicks = 0;   // processor ticks when counting began
    std::clock_t endTicks = 0;     // processor ticks when finished or ended; 0 before
    unsigned long long total = 0;  // steps expected
    unsigned long long count = 0;  // steps done
    std::uint16_t nextMark = 0;    // percentage at which the next star is due
    bool done = false;             // finished; no more steps are counted
    std::string title;             // shown above the ruler; "" for none
};

} // namespace jx_lib
