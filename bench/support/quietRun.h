#ifndef TANDREL_BENCH_SUPPORT_QUIETRUN_H
#define TANDREL_BENCH_SUPPORT_QUIETRUN_H

// Running benchmarks of code that prints as it works (the content loaders print a line or two
// per load): those lines go to /dev/null while the table goes to the terminal.

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

namespace quietRun {

// Opens outTerminal on what standard output is now, then sends standard output to /dev/null
// for the rest of the run. False when standard output could not be moved. The table is
// appended: standard output may be a file that earlier benchmarks of the same run wrote.
inline bool sendStdoutToNull(std::ofstream &outTerminal) {
    fflush(stdout);
    outTerminal.open("/dev/fd/" + std::to_string(dup(fileno(stdout))), std::ios::app);
    return freopen("/dev/null", "w", stdout) != NULL;
}

// Runs the benchmarks named on the command line with the reporter writing to inTerminal.
inline void runReportingTo(benchmark::BenchmarkReporter &inReporter, std::ostream &inTerminal) {
    inReporter.SetOutputStream(&inTerminal);
    inReporter.SetErrorStream(&inTerminal);
    benchmark::RunSpecifiedBenchmarks(&inReporter);
    benchmark::Shutdown();
}

}  // namespace quietRun

#endif
