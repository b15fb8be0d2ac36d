#pragma once
// Runs one scenario file against a fresh program instance on virtual time.
#include <QString>
#include <vector>

namespace gx::drive {

struct Outcome {
  bool passed = false;
  QString message;  // "name:LINE: expected ... got ..." on failure
};

[[nodiscard]] Outcome runScenario(const QString& path);

// The commands a scenario file may use, in the order the driver knows them.
struct VerbHelp {
  const char* verb;
  const char* args;
  const char* help;
};
[[nodiscard]] std::vector<VerbHelp> verbHelp();

}  // namespace gx::drive
