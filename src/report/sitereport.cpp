/*
 * Paints a site's commissioning report into a PDF on A4. paint drives a Layout, which tracks the
 * vertical position, breaks pages and writes footers, through the report's sections: heading,
 * gateway, settings by page, terminal table and one chart per terminal with history. RenderReport
 * calls paint twice, first into a throwaway buffer to count the pages and then into the real
 * device with that count for the footers. SaveReport wraps this in a QSaveFile, and LastVerify and
 * VerifyText supply the verify line from the gateway log.
 */
#include "report/sitereport.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <functional>

#include "codec/codec.h"
#include "gatelog/gatewaylog.h"

namespace gx::report {

namespace {

// Both texts are UTF-8 literals. Only Lang::Chinese selects the second one.
QString pick(Lang lang, const char* en, const char* cn) { return QString::fromUtf8(lang == Lang::Chinese ? cn : en); }

// Times print the same whatever the computer's locale.
QString timeText(const QDateTime& t) {
  return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
}

// Two bytes at offset, little-endian and read as signed, so 0x70 0xFE gives -400 tenths.
QString tenths(const kx2::Record& r, int offset) {
  return params::FormatTenths(int16_t(r[size_t(offset)] | (r[size_t(offset + 1)] << 8)));
}

QString text(const kx2::Record& r, int offset) {
  // Reads kx2::kTextWidth bytes from offset and passes one less as the text length.
  return params::UnpackTextZ({r.data() + offset, size_t(kx2::kTextWidth)}, kx2::kTextWidth - 1);
}

constexpr int kResolution = 300;  // dots per inch of the page's coordinates
constexpr double kMarginMm = 15;  // inside every A4 printer's unprintable border
constexpr double kFooterPt = 14;  // the page number's line

// Lays the report out from top to bottom, starting a page when the next
// piece would run past the bottom; each page carries "n / total".
class Layout {
 public:
  Layout(QPdfWriter& writer, QPainter& p, Lang lang, int totalPages)
      : writer_(writer), p_(p), lang_(lang), total_(totalPages) {
    // The viewport already excludes the page margins, so x = 0 and y = 0 are the top left of the
    // printable area.
    width_ = p.viewport().width();
    // The footer's strip is reserved below bottom_ on every page, so the footer text never changes
    // how the rest of the content is laid out.
    bottom_ = p.viewport().height() - pt(kFooterPt);
    // No ligatures: a copied or searched "fi" stays two letters. Hinted by
    // the system's rule, whatever the window asks for its screen text.
    base_ = p.font();
    base_.setStyleStrategy(QFont::PreferNoShaping);
    base_.setHintingPreference(QFont::PreferDefaultHinting);
  }

  // Converts typographic points to device dots: at 300 dpi, 12 pt gives 50 dots.
  [[nodiscard]] double pt(double points) const { return points * kResolution / 72.0; }
  [[nodiscard]] double width() const { return width_; }
  [[nodiscard]] int pages() const { return page_; }

  void font(double size, bool bold = false) {
    QFont f = base_;
    f.setPointSizeF(size);
    f.setBold(bold);
    p_.setFont(f);
  }
  // Measured against the writer's resolution rather than the screen's, so heights match what is
  // drawn.
  [[nodiscard]] double lineHeight() const { return QFontMetricsF(p_.font(), &writer_).lineSpacing(); }

  // Room for h more from y, on a new page when this one is full.
  void need(double h) {
    // The y_ > 0 test stops a piece taller than a page from starting page after page: on a fresh
    // page it is drawn anyway.
    if (y_ + h > bottom_ && y_ > 0) newPage();
  }
  void newPage() {
    // Writes the current page's footer before moving on, since footer only ever draws on the page
    // that is current.
    footer();
    writer_.newPage();
    ++page_;
    y_ = 0;
  }
  void finish() { footer(); }
  void gap(double points) { y_ += pt(points); }

  void heading(const QString& t, double size) {
    font(size, true);
    const double h = lineHeight();
    // Asks room for three lines so that the heading lands on the same page as at least the start
    // of what follows it.
    need(h * 3);  // a heading never ends a page
    p_.drawText(QRectF(0, y_, width_, h), Qt::AlignLeft | Qt::AlignVCenter, t);
    y_ += h * 1.2;
    // Leaves the body font at 9 pt for whatever is drawn next.
    font(9);
  }

  // Wrapped text across the given columns (x, width) of one row; the row as high as its tallest cell.
  void row(const QList<std::pair<double, double>>& columns, const QStringList& cells, bool bold = false,
           bool shade = false) {
    font(8.5, bold);
    const QFontMetricsF m(p_.font(), &writer_);
    double h = m.lineSpacing();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // Each cell is measured at its column width less 3 pt of padding. cells must not have more
    // entries than columns.
    for (qsizetype i = 0; i < cells.size(); ++i)
      h = std::max(h, m.boundingRect(QRectF(0, 0, columns[i].second - pt(3), 1e6), flags, cells[i]).height());
    // Adds 1.5 pt above and below the tallest cell; the text is drawn inset by the same 1.5 pt.
    h += pt(3);
    need(h);
    if (shade) p_.fillRect(QRectF(0, y_, width_, h), QColor(235, 235, 235));
    for (qsizetype i = 0; i < cells.size(); ++i)
      p_.drawText(QRectF(columns[i].first + pt(1.5), y_ + pt(1.5), columns[i].second - pt(3), h), flags, cells[i]);
    p_.setPen(QPen(QColor(200, 200, 200), pt(0.4)));
    p_.drawLine(QPointF(0, y_ + h), QPointF(width_, y_ + h));
    p_.setPen(Qt::black);
    y_ += h;
  }

  // A block of height h drawn by paint at (0, y).
  void block(double h, const std::function<void(double y)>& paint) {
    // The whole block moves to the next page together, so a chart is never split.
    need(h);
    paint(y_);
    y_ += h;
  }

 private:
  void footer() {
    // footed_ makes footer idempotent per page, so newPage followed by finish, or two finish
    // calls, draw it once.
    if (footed_ == page_) return;
    footed_ = page_;
    const QFont was = p_.font();
    font(8);
    // With total_ 0, as in the counting pass, only the page number is printed.
    const QString t = total_ > 0 ? pick(lang_, "Page %1 of %2", "第 %1 页, 共 %2 页").arg(page_).arg(total_)
                                 : pick(lang_, "Page %1", "第 %1 页").arg(page_);
    p_.drawText(QRectF(0, bottom_, width_, pt(kFooterPt)), Qt::AlignHCenter | Qt::AlignBottom, t);
    p_.setFont(was);
  }

  QPdfWriter& writer_;
  QPainter& p_;
  Lang lang_;
  int total_;
  QFont base_;
  double width_ = 0, bottom_ = 0, y_ = 0;
  // Pages count from 1, and page_ is also the value pages() returns.
  int page_ = 1;
  int footed_ = 0;
};

// Columns of the given shares of the width.
QList<std::pair<double, double>> columns(double width, std::initializer_list<double> shares) {
  double sum = 0;
  for (double s : shares) sum += s;
  QList<std::pair<double, double>> out;
  double x = 0;
  for (double s : shares) {
    out.push_back({x, width * s / sum});
    x += width * s / sum;
  }
  return out;
}

// Draws a framed chart of both series against one shared vertical axis; with no points only the
// frame is drawn.
void chart(QPainter& p, const Layout& l, const QRectF& box, const QList<HistoryPoint>& points, Lang lang) {
  p.setPen(QPen(Qt::gray, l.pt(0.5)));
  p.drawRect(box);
  if (points.isEmpty()) return;
  // The range spans temperatures and humidities together, so both lines share the same scale.
  double lo = points[0].temperature, hi = lo;
  for (const HistoryPoint& h : points) {
    lo = std::min({lo, h.temperature, h.humidity});
    hi = std::max({hi, h.temperature, h.humidity});
  }
  // A flat or nearly flat series would give a zero or tiny range; widening it to 1 keeps the
  // division on the y axis finite.
  if (hi - lo < 1) hi = lo + 1;
  const qint64 t0 = points.front().at.toMSecsSinceEpoch();
  // x runs from the first point's time to the last one's; a span of at least 1 ms avoids dividing
  // by zero when they coincide.
  const qint64 span = std::max<qint64>(1, points.back().at.toMSecsSinceEpoch() - t0);
  // Insets leave 34 pt on the left for the value labels and 14 pt below for the time and series
  // labels.
  const QRectF plot = box.adjusted(l.pt(34), l.pt(6), -l.pt(6), -l.pt(14));
  const auto at = [&](const HistoryPoint& h, double v) {
    // A single point has no time span and is placed at the centre.
    const double x = points.size() == 1
                         ? plot.center().x()
                         : plot.left() + plot.width() * double(h.at.toMSecsSinceEpoch() - t0) / double(span);
    return QPointF(x, plot.bottom() - plot.height() * (v - lo) / (hi - lo));
  };
  // value is a member pointer, so the same code draws either series.
  const auto line = [&](const QColor& c, double HistoryPoint::*value) {
    QPainterPath path;
    for (qsizetype i = 0; i < points.size(); ++i) {
      const QPointF q = at(points[i], points[i].*value);
      if (i == 0)
        path.moveTo(q);
      else
        path.lineTo(q);
    }
    p.setPen(QPen(c, l.pt(0.8)));
    p.drawPath(path);
    // A one-point path draws nothing visible, so a small dot marks it instead.
    if (points.size() == 1) p.drawEllipse(at(points[0], points[0].*value), l.pt(1.2), l.pt(1.2));
  };
  line(QColor(200, 40, 40), &HistoryPoint::temperature);
  line(QColor(40, 80, 200), &HistoryPoint::humidity);
  p.setPen(Qt::black);
  QFont f = p.font();
  f.setPointSizeF(6.5);
  p.setFont(f);
  const double lh = l.pt(8);
  // Only the extremes are labelled: hi at the plot's top edge and lo at its bottom, right-aligned
  // in a 31 pt strip.
  p.drawText(QRectF(box.left(), plot.top() - lh / 2, l.pt(31), lh), Qt::AlignRight | Qt::AlignVCenter,
             QString::number(hi, 'f', 1));
  p.drawText(QRectF(box.left(), plot.bottom() - lh / 2, l.pt(31), lh), Qt::AlignRight | Qt::AlignVCenter,
             QString::number(lo, 'f', 1));
  p.drawText(QRectF(plot.left(), plot.bottom() + l.pt(2), plot.width(), lh), Qt::AlignLeft | Qt::AlignTop,
             timeText(points.front().at));
  p.drawText(QRectF(plot.left(), plot.bottom() + l.pt(2), plot.width(), lh), Qt::AlignRight | Qt::AlignTop,
             timeText(points.back().at));
  p.setPen(QColor(200, 40, 40));
  // The series names are centred in the left and right halves of the same label line as the times,
  // each in its line's colour.
  p.drawText(QRectF(plot.left(), plot.bottom() + l.pt(2), plot.width() / 2, lh), Qt::AlignHCenter | Qt::AlignTop,
             pick(lang, "temperature", "温度"));
  p.setPen(QColor(40, 80, 200));
  p.drawText(QRectF(plot.center().x(), plot.bottom() + l.pt(2), plot.width() / 2, lh), Qt::AlignHCenter | Qt::AlignTop,
             pick(lang, "humidity", "湿度"));
  p.setPen(Qt::black);
}

// Lays the whole report out in a fresh QPdfWriter on out and returns how many pages it used.
// totalPages is passed to Layout for the footers.
int paint(QIODevice& out, const ReportInput& in, const params::FieldLabels& labels, Lang lang, int totalPages) {
  QPdfWriter writer(&out);
  writer.setResolution(kResolution);
  writer.setCreator(QStringLiteral("gx90cli"));
  writer.setTitle(pick(lang, "Commissioning report", "调试报告") + QStringLiteral(" - ") + in.site.name);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
  QPainter p(&writer);
  Layout l(writer, p, lang, totalPages);
  const site::Site& s = in.site;
  const auto tr = [lang](const char* en, const char* cn) { return pick(lang, en, cn); };
  // A two-column grid, 40 % caption and 60 % value, used by every label and value row.
  const auto pairs = columns(l.width(), {2, 3});

  l.heading(tr("Commissioning report", "调试报告"), 16);
  l.heading(s.name, 12);
  l.row(pairs, {tr("Date", "日期"), timeText(in.madeAt)});
  l.row(pairs, {tr("Installer", "安装人员"), s.installer});
  l.row(pairs, {tr("Notes", "备注"), s.notes});
  l.gap(8);

  l.heading(tr("Gateway", "网关"), 12);
  l.row(pairs, {QStringLiteral("IMEI"), s.identity.imei});
  l.row(pairs, {tr("Model", "型号"), s.identity.model});
  l.row(pairs, {tr("Version", "版本"), s.identity.version});
  l.row(pairs, {tr("Signal", "信号"), s.signal});
  l.row(pairs, {tr("Gateway clock when read", "读取时网关的时钟"), timeText(s.gatewayClock)});
  l.row(pairs, {tr("Settings read", "读取设置的时间"), timeText(s.gatewayReadAt)});
  l.row(pairs, {tr("Verify", "核对"), VerifyText(in.verify, lang)}, true);
  l.gap(8);

  // The settings under the page they are on, in the order the image holds them.
  l.heading(tr("Gateway settings", "网关设置"), 12);
  // Page names are collected in the order they first appear, and each page's values are then
  // listed in image order under its own heading. An empty page name is shown as Other.
  const QList<params::FieldChange> values = params::ImageValues(s.image, labels, lang);
  QStringList pages;
  for (const params::FieldChange& v : values)
    if (!pages.contains(v.page)) pages << v.page;
  for (const QString& page : pages) {
    l.heading(page.isEmpty() ? tr("Other", "其他") : page, 10);
    for (const params::FieldChange& v : values)
      if (v.page == page) l.row(pairs, {v.caption, v.before});
    l.gap(4);
  }
  l.gap(4);

  l.heading(tr("Terminals", "终端"), 12);
  if (s.terminals.empty()) {
    l.row(pairs, {QString(), tr("This site has no KX-TH terminal.", "此站点没有 KX-TH 终端。")});
  } else {
    // Ten columns to match the ten cells of the header and of each terminal row.
    const auto cols = columns(l.width(), {0.7, 2, 2, 1, 1, 1, 1, 1, 1, 1});
    l.row(cols,
          {tr("No.", "编号"), tr("Name, temperature", "名称, 温度"), tr("Name, humidity", "名称, 湿度"),
           tr("Interval (min)", "上传间隔 (分钟)"), tr("Temp. high", "温度上限"), tr("Temp. low", "温度下限"),
           tr("Hum. high", "湿度上限"), tr("Hum. low", "湿度下限"), tr("Temp. now", "当前温度"),
           tr("Hum. now", "当前湿度")},
          true, true);
    for (const site::Terminal& t : s.terminals) {
      const auto now = [&t](bool temperature) {
        // "-" when no current value was read for this terminal.
        if (!t.current) return QStringLiteral("-");
        return params::FormatTenths(temperature ? t.current->temperature : t.current->humidity);
      };
      l.row(cols, {QString::number(t.number), text(t.record, 10), text(t.record, 50), QString::number(t.record[0]),
                   tenths(t.record, 2), tenths(t.record, 6), tenths(t.record, 4), tenths(t.record, 8), now(true),
                   now(false)});
    }
    l.row(pairs, {tr("Current values read", "读取当前值的时间"), timeText(s.valuesReadAt)});
  }
  l.gap(8);

  l.heading(tr("History", "历史记录"), 12);
  bool charted = false;
  // Goes by the site's terminals, so history kept under a number that is not among them is not
  // charted.
  for (const site::Terminal& t : s.terminals) {
    const auto h = in.history.find(t.number);
    if (h == in.history.end() || h->second.isEmpty()) continue;
    charted = true;
    const QString title = tr("Terminal %1: %2 records", "终端 %1: %2 条记录").arg(t.number).arg(h->second.size());
    const double titleHeight = l.pt(12);
    const double chartHeight = l.pt(110);
    // Title, chart and a 6 pt gap are reserved as one block; the chart takes 70 % of the width.
    l.block(titleHeight + chartHeight + l.pt(6), [&](double y) {
      l.font(9, true);
      p.drawText(QRectF(0, y, l.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
      l.font(9);
      chart(p, l, QRectF(0, y + titleHeight, l.width() * 0.7, chartHeight), h->second, lang);
    });
  }
  // Said once, after all terminals, when no terminal had any point.
  if (!charted)
    l.row(pairs, {QString(), tr("No history records were read for this site.", "此站点没有读取历史记录。")});

  // Writes the last page's footer, which newPage never reached.
  l.finish();
  p.end();
  return l.pages();
}

}  // namespace

QString VerifyText(const VerifyResult& v, Lang lang) {
  // Only known results carry a time and an outcome; an unknown one ignores the other fields.
  if (!v.known) return pick(lang, "not verified", "未核对");
  const QString when = timeText(v.at);
  const QString head = v.ok ? pick(lang, "verified equal on %1", "%1 核对相同").arg(when)
                            : pick(lang, "verify failed on %1", "%1 核对失败").arg(when);
  // Appends the log's message after a colon when there is one, for example "verify failed on
  // 2024-05-07 09:03: timeout".
  return v.message.isEmpty() ? head : head + QStringLiteral(": ") + v.message;
}

VerifyResult LastVerify(const gatelog::GatewayLog& log, const QString& imei) {
  VerifyResult r;
  // An empty IMEI returns an unknown result without reading the log.
  if (imei.isEmpty()) return r;
  const QList<gatelog::LogRecord> timeline = log.timeline(imei);
  // Walks the timeline from its end, so the last Verify entry in the list wins.
  for (auto it = timeline.crbegin(); it != timeline.crend(); ++it) {
    if (it->operation != Operation::Verify) continue;
    r.known = true;
    r.ok = it->outcome == OperationOutcome::Success;
    // Prefers the stored local text, which keeps its offset; when that does not parse it falls
    // back to the UTC time shown in local time.
    r.at = QDateTime::fromString(it->local, Qt::ISODateWithMs);
    if (!r.at.isValid()) r.at = it->utc.toLocalTime();
    r.message = it->message;
    break;
  }
  return r;
}

int RenderReport(QIODevice& out, const ReportInput& in, const params::FieldLabels& labels, Lang lang) {
  // The first pass only counts the pages, so that each can say "of N".
  QBuffer counting;
  counting.open(QIODevice::WriteOnly);
  const int pages = paint(counting, in, labels, lang, 0);
  return paint(out, in, labels, lang, pages);
}

QString SaveReport(const QString& path, const ReportInput& in, const params::FieldLabels& labels, Lang lang) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // The page count is not needed here. Nothing replaces the target file until commit succeeds.
  RenderReport(file, in, labels, lang);
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace gx::report
