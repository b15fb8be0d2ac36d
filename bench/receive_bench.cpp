// The receive path must cost the same per byte whatever came before it: the
// same mix of frames, debug traffic and garbage is fed into the receive
// assembler and the engine's dispatch after 0, 10^4, 10^5 and 10^6 bytes
// already received, and the cost per byte of that last stretch is printed as
// a ratio to the first (goal about 1.0). Medians of a few runs.
//
//   receive_bench [RUNS] [--short]   (--short: one run, after 0 and 10^4 bytes)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/debugcmd.h"
#include "figures.h"
#include "link/frame.h"
#include "support/enginerig.h"

using namespace gx;

namespace {

// One piece of input and the virtual time that passes after it (the flush
// timer needs a pause to clear what never completes).
struct Piece {
  QByteArray bytes;
  int pauseMs;
};

// A repeating mix as a gateway with its debug monitor on produces it: block
// answers nobody waits for, tagged traffic lines, "#DBUGS" records, noise.
std::vector<Piece> mix(uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<Piece> pieces;
  for (int i = 0; i < 64; ++i) {
    QByteArray block(256, '\0');
    for (char& c : block) c = char(rng());
    pieces.push_back({buildFrame(0x83, uint32_t(0x40000 + 256 * i), block), 1});
    const QByteArray payload = QByteArray::number(qulonglong(rng()), 36).leftJustified(63, '.');
    pieces.push_back({"SendG:63\r\n" + payload + "\r\n", 1});
    pieces.push_back({"RecGp:63\r\n" + payload + "\r\n", 1});
    pieces.push_back({"#DBUGS1" + QByteArray::number(int(payload.size())).rightJustified(4, '0') +
                          payload.toHex().toUpper() + "\r\n",
                      1000});
    QByteArray noise(int(rng() % 40) + 1, '\0');
    for (char& c : noise) c = char(rng());
    pieces.push_back({noise, 1000});
  }
  return pieces;
}

// Feeds pieces until `bytes` have gone in; returns how many did.
qint64 feed(test::EngineRig& rig, const std::vector<Piece>& pieces, qint64 bytes) {
  qint64 done = 0;
  for (size_t i = 0; done < bytes; i = (i + 1) % pieces.size()) {
    rig.line.onBytes(pieces[i].bytes);
    rig.clock.advanceMs(pieces[i].pauseMs);
    done += pieces[i].bytes.size();
  }
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::Figures figures(argc, argv, {}, 3);
  const std::vector<qint64> prefixes =
      figures.isShort() ? std::vector<qint64>{0, 10000} : std::vector<qint64>{0, 10000, 100000, 1000000};
  auto figure = [&](size_t i) { return "ratio after " + std::to_string(prefixes[i]); };
  for (size_t i = 1; i < prefixes.size(); ++i) figures.promise(figure(i));
  const int runs = figures.runs();
  const std::vector<Piece> pieces = mix(1);
  const qint64 stretch = figures.isShort() ? 20000 : 200000;  // bytes timed after each prefix
  std::vector<double> nsPerByte;
  for (qint64 prefix : prefixes) {
    std::vector<double> samples;
    // Run 0 warms the caches and the allocator and is not counted.
    for (int r = 0; r <= runs; ++r) {
      test::EngineRig rig;
      rig.openPort();
      // Every debug channel on: traffic lines are routed into the monitor's lists.
      for (uint8_t pair : {tdebugcmd::kGprs, tdebugcmd::kEthernet, tdebugcmd::kRs232})
        rig.form.command<Slot::debugcmd>()->Switch(pair, true);
      feed(rig, pieces, prefix);
      QElapsedTimer timer;
      timer.start();
      const qint64 fed = feed(rig, pieces, stretch);
      if (r > 0) samples.push_back(double(timer.nsecsElapsed()) / double(fed));
    }
    nsPerByte.push_back(bench::median(samples));
    std::printf("after %7lld bytes: %.1f ns per byte (median of %d)\n", static_cast<long long>(prefix),
                nsPerByte.back(), runs);
  }
  for (size_t i = 1; i < nsPerByte.size(); ++i)
    std::printf("ratio after %lld bytes to after none: %.2f (goal 1.0)\n", static_cast<long long>(prefixes[i]),
                figures.set(figure(i), nsPerByte[i] / nsPerByte[0]));
  return figures.exitCode();
}
