// The window without a mouse: shortcuts for the toolbar commands, named in
// their tooltips; names and descriptions for screen readers; the port list
// made afresh whenever its drop-down opens.
#include <QAbstractButton>
#include <QShortcut>

#include "engine/commform.h"
#include "tables/tables.h"
#include "ui/controls.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

struct ToolbarKey {
  const char* button;
  const char* keys;
  Texts tip;  // nullptr: the button's caption
};
// Writing changes the device, so it takes a chord nobody presses by habit
// (Ctrl+W closes tabs in many programs).
const ToolbarKey kToolbarKeys[] = {
    {"btn44", "Ctrl+O", {"打开/关闭串口", "Open/Close Com"}},
    {"btn51", "Ctrl+P", {}},
    {"Button9", "Ctrl+R", {}},
    {"Button7", "Ctrl+Shift+W", {}},
    {"Button6", "Ctrl+L", {}},
    {"Button5", "Ctrl+S", {}},
};

struct Described {
  const char* name;
  Texts accessibleName;  // nullptr: the control's caption names it
  Texts description;
  bool tip = false;  // the description is its tooltip too
};
const Described kDescribed[] = {
    {"cbb114",
     {"串口", "Serial port"},
     {"串口名称或路径; 打开下拉列表时重新扫描串口", "Port name or path; the list is scanned again when it opens"}},
    {"RzEdit15", {"设备密码", "Device password"}, {"4 个字符", "4 characters"}},
    {"rzstspn1", {}, {"串口连接状态", "Serial port connection state"}},
    {"grdTraffic",
     {"通信记录", "Traffic"},
     {"发送和接收的每一帧和文本行", "Every frame and text line sent and received"}},
    // The two counters at the right end of the status bar, which show nothing but a number.
    {"Label18",
     {"终端读取无应答计数", "Terminal read wait"},
     {"读取全部终端时, 连续无应答的 1.2 秒周期数; 到 2 即按超时处理",
      "Reading all terminals: 1.2-second periods in a row without an answer; at 2 the read times out"},
     true},
    {"Label17",
     {"记录读取无应答计数", "Record read wait"},
     {"读取历史或报警记录时, 连续无应答的 1.2 秒周期数; 到 3 即重发请求",
      "Reading history or alarm records: 1.2-second periods in a row without an answer; at 3 the request is sent "
      "again"},
     true},
};

QString text(const Texts& t, Lang lang) {
  const char* s = t[size_t(lang)];
  return s ? QString::fromUtf8(s) : QString();
}

const ControlDef* shellRow(std::string_view name) {
  for (const ControlDef& d : shellControls())
    if (d.name == name) return &d;
  return nullptr;
}

// "Read Gateway Settings (Ctrl+R)", in the language in force.
QString tooltipOf(const ToolbarKey& k, Lang lang) {
  QString caption = text(k.tip, lang);
  if (caption.isEmpty())
    if (const ControlDef* d = shellRow(k.button)) caption = text(d->caption, lang);
  return caption + QStringLiteral(" (") + QKeySequence(QString::fromLatin1(k.keys)).toString(QKeySequence::NativeText) +
         QLatin1Char(')');
}

void describe(QWidget* w, const Described& d, Lang lang) {
  if (d.accessibleName[0]) w->setAccessibleName(text(d.accessibleName, lang));
  w->setAccessibleDescription(text(d.description, lang));
  if (d.tip) w->setToolTip(text(d.description, lang));
}

void describeToolbar(WidgetFields& fields, Lang lang) {
  for (const ToolbarKey& k : kToolbarKeys) {
    if (QWidget* w = fields.findMade(QString::fromLatin1(k.button))) {
      w->setToolTip(tooltipOf(k, lang));
      w->setAccessibleDescription(w->toolTip());
    }
  }
}

}  // namespace

void wireKeyboard(TForm1& form, CommForm& comm) {
  WidgetFields& fields = form.fields();
  for (const ToolbarKey& k : kToolbarKeys) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(k.keys)), &form);
    shortcut->setObjectName(QStringLiteral("key_") + QString::fromLatin1(k.button));
    const QString name = QString::fromLatin1(k.button);
    // As the click would: a locked button (a transfer is running) does nothing.
    QObject::connect(shortcut, &QShortcut::activated, &form, [&fields, name] {
      auto* b = qobject_cast<QAbstractButton*>(fields.find(name));
      if (b && b->isEnabled()) b->click();
    });
  }
  const Captions& captions = comm.captions;
  describeToolbar(fields, captions.lang());
  // Controls of pages not made yet get theirs when made, in the language then in force.
  for (const Described& d : kDescribed)
    fields.whenMade(QString::fromLatin1(d.name), [&d, &captions](QWidget* w) { describe(w, d, captions.lang()); });
  QObject::connect(&form, &TForm1::captionsApplied, &form, [&fields, &captions] {
    describeToolbar(fields, captions.lang());
    for (const Described& d : kDescribed)
      if (QWidget* w = fields.findMade(QString::fromLatin1(d.name))) describe(w, d, captions.lang());
  });

  CommForm* c = &comm;
  fields.whenMade(QStringLiteral("cbb114"), [c](QWidget* w) {
    if (auto* box = qobject_cast<PortCombo*>(w))
      QObject::connect(box, &PortCombo::popupAboutToShow, box, [c] { c->RescanPorts(); });
  });
}

}  // namespace gx::ui
