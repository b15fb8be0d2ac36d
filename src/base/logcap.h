#pragma once
// Logs and list boxes hold at most 96 lines or items; at the cap they are
// emptied and start again.
#include <QString>

namespace gx {

class MemoLog;
class FieldAccess;

inline constexpr int kLogCap = 96;
// The debug monitor's traffic lists keep every line (no 96-item cap), but a
// session left running with the monitor on must not hold all of them: at
// kMonitorListCap items the oldest quarter goes, in one step.
inline constexpr int kMonitorListCap = 4000;

// Clears the log when it shows kLogCap lines or more.
void capLog(MemoLog& log);
// Clears the list box when it holds kLogCap items or more.
void capLog(FieldAccess& fields, const QString& list);
// Drops the oldest items of a traffic list when it holds kMonitorListCap or more.
void capMonitorList(FieldAccess& fields, const QString& list);

}  // namespace gx
