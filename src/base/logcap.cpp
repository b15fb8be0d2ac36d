/*
 * Keeps logs and list boxes from growing without end. Ordinary logs are emptied at kLogCap, while
 * traffic lists drop their oldest items instead.
 */
#include "base/logcap.h"

#include "base/fields.h"
#include "base/memolog.h"

namespace gx {

void capLog(MemoLog& log) {
  if (log.lineCount() >= kLogCap) log.clear();
}

void capLog(FieldAccess& fields, const QString& list) {
  if (fields.itemCount(list) >= kLogCap) fields.clearItems(list);
}

void capMonitorList(FieldAccess& fields, const QString& list) {
  // For example, at n = 4000 it removes 4000 - 4000 + 1000 = 1000 items, leaving 3000.
  if (const int n = fields.itemCount(list); n >= kMonitorListCap)
    fields.removeFirstItems(list, n - kMonitorListCap + kMonitorListCap / 4);
}

}  // namespace gx
