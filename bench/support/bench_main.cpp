// The main of every benchmark program: the usual console report, then each benchmark's time as a
// multiple of the baseline measured in the same run (baseline.h). The baseline runs whatever
// --benchmark_filter selects.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "baseline.h"

namespace bench_support {
namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // One figure per benchmark: the single run, or the median of repetitions.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) continue;
      std::string name = run.run_name.str();
      const double ns = run.GetAdjustedRealTime() * 1e9 /
                        benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (name == kBaselineName) {
        baseline_ns_ = ns;
      } else {
        order_.push_back(name);
        figures_[name] = ns;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fflush(out);
    if (baseline_ns_ <= 0) {
      std::fprintf(out, "\nNo baseline was measured; no ratios.\n");
      return;
    }
    std::fprintf(out, "\nRatio to the baseline (%s, a plain indirect call through a host function "
                      "table: %.3f ns)\n",
                 std::string(kBaselineName).c_str(), baseline_ns_);
    for (const std::string& name : order_) {
      const double ns = figures_[name];
      std::fprintf(out, "  %-40s %14.3f ns %12.2fx\n", name.c_str(), ns, ns / baseline_ns_);
    }
    std::fflush(out);
  }

 private:
  double baseline_ns_ = 0;
  std::vector<std::string> order_;
  std::map<std::string, double> figures_;
};

}  // namespace
}  // namespace bench_support

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string spec = benchmark::GetBenchmarkFilter();
  const std::string baseline(bench_support::kBaselineName);
  if (!spec.empty() && spec != "." && spec != "all" && spec.front() != '-') {
    spec = "(" + spec + ")|^" + baseline + "$";
  }
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter, spec);
  benchmark::Shutdown();
  return 0;
}
