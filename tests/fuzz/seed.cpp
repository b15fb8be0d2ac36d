// Writes starting inputs for the engine fuzz targets from what the gateway
// simulator really answers: every transaction is run against it, and the
// bytes it sends are saved in the link target's form (bytes with their
// pauses) and the records target's form (frame data per request).
// Usage: fuzz_seed <corpus folder>; writes <folder>/link and <folder>/records.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "fuzzrig.h"
#include "link/frame.h"
#include "sim/gateway.h"

namespace {

bool save(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct Capture {
  QByteArray link;     // the link target's form
  QByteArray records;  // the records target's form
};

Capture run(int which, bool firstGen, bool chinese) {
  using namespace gx;
  fuzz::EngineRig r;
  sim::Gateway gateway;
  gateway.loadRecordLog(7);
  if (firstGen) gateway.loadFirstGenTerminals();
  r.line.setGateway(&gateway);
  if (chinese) r.captions.setLang(Lang::Chinese);
  Capture c;
  c.link.append(char(chinese ? 1 : 0)).append(char(which));
  c.records = c.link;
  QByteArray received;
  int64_t lastUs = r.clock.elapsedUs();
  const auto forward = r.line.onBytes;
  r.line.onBytes = [&](const QByteArray& bytes) {
    const int64_t gapMs = (r.clock.elapsedUs() - lastUs) / 1000;
    lastUs = r.clock.elapsedUs();
    if (gapMs >= 20) c.link.append(char(0xFD)).append(char(std::min<int64_t>(gapMs / 20, 0x7F)));
    for (char b : bytes) {
      c.link.append(b);
      if (uint8_t(b) == 0xFD) c.link.append(char(0));
    }
    received.append(bytes);
    forward(bytes);
  };
  fuzz::startTransaction(r.form, which);
  for (int i = 0; i < 600 && c.link.size() < 4096; ++i) r.clock.advanceMs(100);
  // The frames as the records target's device would give them.
  for (qsizetype at = 0; at + kFrameOverhead <= received.size();) {
    if (uint8_t(received[at]) != kFrameStart) {
      ++at;
      continue;
    }
    const int n = dataLength(received.mid(at, 8));
    if (n > 256 || n == 0xFD || n == 0xFE) break;
    c.records.append(char(n == 256 ? 0xFF : n)).append(received.mid(at + 8, n));
    at += n + kFrameOverhead;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seed <corpus folder>\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  bool ok = QDir().mkpath(root + QStringLiteral("/link")) && QDir().mkpath(root + QStringLiteral("/records"));
  for (int which = 0; which < gx::fuzz::transactionCount(); ++which)
    for (const bool firstGen : {false, true}) {
      const Capture c = run(which, firstGen, which % 2 == 1);
      const QString name =
          QStringLiteral("/sim-%1%2").arg(which, 2, 10, QLatin1Char('0')).arg(firstGen ? "-firstgen" : "");
      ok = save(root + QStringLiteral("/link") + name, c.link) && ok;
      ok = save(root + QStringLiteral("/records") + name, c.records) && ok;
    }
  return ok ? 0 : 1;
}
