#pragma once
// report: a site file printed as a commissioning report, touching no gateway.
#include "cli/logcommands.h"

namespace gx::cli {

// Needs a QGuiApplication: the report's text is painted.
[[nodiscard]] LogRun RunReportCommand(const Options& options);

}  // namespace gx::cli
