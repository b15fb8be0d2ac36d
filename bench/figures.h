#pragma once
// What every benchmark shares: its options and the figures it must print.
//
//   bench [RUNS] [--short]
//
// --short is one small run, for ctest: it proves the benchmark still works
// end to end, never how fast. Each figure a benchmark promises is named up
// front; the exit code is non-zero when the run failed or any promised
// figure is missing or not a finite number.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

class Figures {
 public:
  // defaultRuns and shortRuns: runs without and with --short; a number on
  // the command line overrides both.
  Figures(int argc, char** argv, std::vector<std::string> promised, int defaultRuns, int shortRuns = 1)
      : promised_(std::move(promised)) {
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--short") == 0)
        short_ = true;
      else if (const int n = std::atoi(argv[i]); n > 0)
        runs_ = n;
    }
    if (runs_ == 0) runs_ = short_ ? shortRuns : defaultRuns;
  }

  [[nodiscard]] bool isShort() const { return short_; }
  [[nodiscard]] int runs() const { return runs_; }

  // One more figure the run must produce (for figures that depend on the options).
  void promise(const std::string& name) { promised_.push_back(name); }
  // Records a promised figure; returns it, for printing.
  double set(const std::string& name, double value) {
    values_[name] = value;
    return value;
  }
  // The run could not produce its figures; why goes to stderr.
  void fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    failed_ = true;
  }

  // 0 when the run worked and every promised figure is there and usable.
  [[nodiscard]] int exitCode() const {
    bool ok = !failed_;
    for (const std::string& name : promised_) {
      const auto it = values_.find(name);
      if (it == values_.end()) {
        std::fprintf(stderr, "figure missing: %s\n", name.c_str());
        ok = false;
      } else if (!std::isfinite(it->second)) {
        std::fprintf(stderr, "figure not usable: %s = %g\n", name.c_str(), it->second);
        ok = false;
      }
    }
    return ok ? 0 : 1;
  }

 private:
  std::vector<std::string> promised_;
  std::map<std::string, double> values_;
  int runs_ = 0;
  bool short_ = false;
  bool failed_ = false;
};

inline double median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? NAN : sum / double(v.size());
}

inline double maximum(const std::vector<double>& v) {
  double m = NAN;
  for (double x : v) m = std::isnan(m) ? x : std::max(m, x);
  return m;
}

}  // namespace bench
