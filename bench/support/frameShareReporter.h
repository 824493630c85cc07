#ifndef TANDREL_BENCH_SUPPORT_FRAMESHAREREPORTER_H
#define TANDREL_BENCH_SUPPORT_FRAMESHAREREPORTER_H

#include <stdio.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The usual console table, then every benchmark's time per iteration as a share of one frame at
// 60 frames a second (16.7 ms), beside its target share.
class FrameShareReporter : public benchmark::ConsoleReporter {
    public:
        explicit FrameShareReporter(double inTargetPercent)
            : benchmark::ConsoleReporter(OO_Tabular), mTargetPercent(inTargetPercent) {}

        void ReportRuns(const std::vector<Run> &inRuns) override {
            for (const Run &r : inRuns) {
                // Adjusted times are in the run's unit; convert to seconds.
                double seconds = r.GetAdjustedRealTime() /
                                 benchmark::GetTimeUnitMultiplier(r.time_unit);
                mSeconds[r.run_name.function_name] = seconds;
            }
            ConsoleReporter::ReportRuns(inRuns);
        }

        void Finalize() override {
            ConsoleReporter::Finalize();
            std::ostream &out = GetOutputStream();
            for (auto &t : mSeconds) {
                char line[200];
                snprintf(line, sizeof(line), "%-36s %6.2f%% of a 16.7 ms frame (target: under %.0f%%)\n",
                         t.first.c_str(), 100 * t.second / (1.0 / 60), mTargetPercent);
                out << line;
            }
            out.flush();
        }

    private:
        double mTargetPercent;
        std::map<std::string, double> mSeconds;
};

#endif
