#pragma once
// What differs between two sites: the gateway's settings field by field, and
// each terminal field by field; and what a write must send to make a gateway
// hold a site.
#include <QList>
#include <QString>

#include "params/safewrite.h"
#include "site/sitefile.h"

namespace gx::site {

struct SiteDifference {
  enum class Part : uint8_t { Gateway, KxTh, KxRs };
  Part part = Part::Gateway;
  int terminal = 0;  // 1 to 100; 0 for the gateway
  QString field;     // the gateway control's name, or the terminal field's key
  QString caption;   // what the user knows it by (a gateway field: "page / caption")
  QString before, after;
};

// Every difference from `held` (what the gateway holds) to `wanted` (the
// file), the gateway's first, then the terminals by number. Names, notes,
// identities and times are no settings and never differ.
[[nodiscard]] QList<SiteDifference> DiffSites(const Site& held, const Site& wanted, const params::FieldLabels& labels,
                                              Lang lang);
// "terminal 7 / high limit, temperature: 'x' -> 'y'" or "Basic / Gateway Device ID: ...", on one line.
[[nodiscard]] QString DifferenceText(const SiteDifference& d, Lang lang, const QString& before, const QString& after);

// The record a write sends for terminal n to make the gateway hold `wanted`:
// the file's record, or an erased one where the file has no terminal.
[[nodiscard]] kx2::Record WantedRecord(const Site& wanted, int number);
[[nodiscard]] uint8_t WantedSerial(const Site& wanted, int number);
// Terminal numbers whose KX-TH record (or KX-RS setting) differs, ascending.
[[nodiscard]] QList<int> DifferingTerminals(const Site& held, const Site& wanted);
[[nodiscard]] QList<int> DifferingSerial(const Site& held, const Site& wanted);

}  // namespace gx::site
