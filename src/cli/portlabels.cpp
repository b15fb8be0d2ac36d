/*
 * Gives each port a short label made from its path, lengthened part by part until no other port's
 * label ends the same way, ignoring case. FindPortClash then reports the first pair whose labels
 * are still equal. Labels keep the ports' order, which FindPortClash relies on to pair a label
 * with its port.
 */
#include "cli/portlabels.h"

#include <algorithm>

namespace gx::cli {

namespace {

QStringList partsOf(const QString& port) { return port.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// The label of the last n parts (a shorter path gives all of its parts).
QString tail(const QStringList& parts, qsizetype n) {
  // For example, the parts {dev, gx90, north, tty} with n=2 give "north-tty"; with n=9 they give
  // "dev-gx90-north-tty".
  return parts.sliced(parts.size() - std::min(n, parts.size())).join(QLatin1Char('-'));
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QStringList PortLabels(const QStringList& ports) {
  std::vector<QStringList> parts;
  for (const QString& p : ports) parts.push_back(partsOf(p));
  QStringList labels;
  for (size_t i = 0; i < parts.size(); ++i) {
    const QStringList& own = parts[i];
    qsizetype n = 1;
    const auto sharedWithAnother = [&] {
      for (size_t j = 0; j < parts.size(); ++j)
        if (j != i && sameName(tail(own, n), tail(parts[j], n))) return true;
      return false;
    };
    while (n < own.size() && sharedWithAnother()) ++n;
    labels << tail(own, n);
  }
  return labels;
}

std::optional<PortClash> FindPortClash(const QStringList& ports) {
  const QStringList labels = PortLabels(ports);
  for (qsizetype i = 0; i < labels.size(); ++i)
    for (qsizetype j = i + 1; j < labels.size(); ++j)
      if (sameName(labels[i], labels[j])) return PortClash{ports[i], ports[j], labels[i]};
  return std::nullopt;
}

}  // namespace gx::cli
