#pragma once
// Logs and list boxes hold at most 96 lines or items; at the cap they are
// emptied and start again.
#include <QString>

namespace gx {

class MemoLog;
class FieldAccess;

inline constexpr int kLogCap = 96;

// Clears the log when it shows kLogCap lines or more.
void capLog(MemoLog& log);
// Clears the list box when it holds kLogCap items or more.
void capLog(FieldAccess& fields, const QString& list);

}  // namespace gx
