#ifndef TANDREL_BENCH_SUPPORT_RATIOREPORTER_H
#define TANDREL_BENCH_SUPPORT_RATIOREPORTER_H

#include <stdio.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The usual console table, then every benchmark's time as a multiple of one benchmark's (the
// floor's), one line each: "<name, padded to the width> <ratio> x <floor text>". Nothing more
// is printed when the floor did not run.
class RatioReporter : public benchmark::ConsoleReporter {
    public:
        enum Clock { cpuTime, realTime };

        RatioReporter(const char *inFloorName, const char *inFloorText, int inNameWidth,
                      Clock inClock)
            : benchmark::ConsoleReporter(OO_Tabular), mFloorName(inFloorName),
              mFloorText(inFloorText), mNameWidth(inNameWidth), mClock(inClock) {}

        void ReportRuns(const std::vector<Run> &inRuns) override {
            for (const Run &r : inRuns) {
                mTimes[r.run_name.function_name] =
                    mClock == cpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            }
            ConsoleReporter::ReportRuns(inRuns);
        }

        void Finalize() override {
            ConsoleReporter::Finalize();
            double floor = mTimes[mFloorName];
            if (floor <= 0) {
                return;
            }
            std::ostream &out = GetOutputStream();
            for (auto &t : mTimes) {
                char line[160];
                snprintf(line, sizeof(line), "%-*s %8.2f x %s\n", mNameWidth, t.first.c_str(),
                         t.second / floor, mFloorText.c_str());
                out << line;
            }
            out.flush();
        }

        // The time of a benchmark that ran, 0 for one that did not.
        double getTime(const std::string &inName) {
            auto t = mTimes.find(inName);
            return t == mTimes.end() ? 0 : t->second;
        }

    private:
        std::string mFloorName;
        std::string mFloorText;
        int mNameWidth;
        Clock mClock;
        std::map<std::string, double> mTimes;
};

#endif
