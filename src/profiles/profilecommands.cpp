/*
 * Runs the gateway profile commands of txmlc and the helpers the terminal commands share. Saving
 * builds the profile from the fields, proposes a timestamped name in the saving folder and writes
 * it through WriteProfile. Loading asks for a file, and ReadProfile checks its size, opens it,
 * parses it and requires a settings element. The settings kind is then identified before reset_
 * and ApplyGatewayProfile change any field. Each whole-file refusal goes through RefuseProfile,
 * and each message is chosen between Chinese and English by pick.
 */
#include "profiles/profilecommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/atomicfile.h"
#include "base/captionset.h"
#include "base/fields.h"
#include "engine/showinf.h"
#include "params/image.h"
#include "profiles/xmlc.h"
#include "profiles/xmldoc.h"

namespace gx {

namespace {
// Built once from kProfileFilter and shared by both gateway dialogs.
const QString kFilter = QString::fromLatin1(profiles::kProfileFilter);
const QString kSaveComplete = QStringLiteral("       save complete       ");
const QString kLoadComplete = QStringLiteral("   load complete   ");
}  // namespace

txmlc::txmlc(FieldAccess& fields, Dialogs& dialogs, const Captions& captions, Now now, Reset reset,
             profiles::ProfileFolders folders)
    : fields_(fields),
      dialogs_(dialogs),
      captions_(captions),
      now_(std::move(now)),
      reset_(std::move(reset)),
      folders_(std::move(folders)) {}

// Chinese when captions_.chinese() is true, English otherwise.
QString txmlc::pick(const QString& cn, const QString& en) const { return captions_.chinese() ? cn : en; }

// The dialog title says which folder is in use, since it may be the user's
// data folder rather than the program's.
QString txmlc::title(const char* cn, const char* en, const QString& folder) const {
  // On Windows a folder "C:/app/config" shows as "Load Gateway Profile - C:\app\config".
  return pick(QString::fromUtf8(cn), QString::fromUtf8(en)) + QStringLiteral(" - ") + QDir::toNativeSeparators(folder);
}

bool txmlc::WriteProfile(const QString& path, const QByteArray& bytes) {
  // An empty reason means success; any other text is the reason shown to the user.
  const QString why = writeFileAtomically(path, bytes);
  if (why.isEmpty()) return true;
  const QString shown = QDir::toNativeSeparators(path);
  dialogs_.errorBox(
      pick(QStringLiteral("配置文件无法保存到 \"%1\": %2。原有的同名文件未被改动。").arg(shown, why),
           QStringLiteral("The profile could not be saved to \"%1\": %2. An existing file of that name is unchanged.")
               .arg(shown, why)));
  return false;
}

void txmlc::RefuseProfile(const QString& path, const QString& cn, const QString& en) {
  const QString shown = QDir::toNativeSeparators(path);
  dialogs_.errorBox(
      pick(QStringLiteral("配置文件 \"%1\" 无法载入: %2。字段未被改动。").arg(shown, cn),
           QStringLiteral("The profile \"%1\" cannot be loaded: %2. Nothing was changed.").arg(shown, en)));
}

std::optional<xml::Document> txmlc::ReadProfile(const QString& path) {
  // Everything that can make the file unusable as a whole is found before
  // any field changes.
  const auto refuse = [&](const QString& cn, const QString& en) { RefuseProfile(path, cn, en); };
  QFile file(path);
  // The size comes from the file's metadata before opening; a missing file reports 0 here and is
  // refused by the open below.
  const qint64 size = QFileInfo(path).size();
  if (size > xml::kMaxDocumentBytes) {
    refuse(QStringLiteral("文件有 %1 字节, 超过配置文件的上限 %2 字节").arg(size).arg(xml::kMaxDocumentBytes),
           QStringLiteral("it is %1 bytes long, more than a profile can be (%2 bytes)")
               .arg(size)
               .arg(xml::kMaxDocumentBytes));
    return std::nullopt;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    refuse(QStringLiteral("无法打开 (%1)").arg(file.errorString()),
           QStringLiteral("it cannot be opened (%1)").arg(file.errorString()));
    return std::nullopt;
  }
  // At most one byte past the limit is read. A file that grew after the size check is still caught
  // without reading all of it.
  const QByteArray bytes = file.read(xml::kMaxDocumentBytes + 1);
  if (bytes.size() > xml::kMaxDocumentBytes) {
    refuse(QStringLiteral("文件超过配置文件的上限 %1 字节").arg(xml::kMaxDocumentBytes),
           QStringLiteral("it is longer than a profile can be (%1 bytes)").arg(xml::kMaxDocumentBytes));
    return std::nullopt;
  }
  xml::ParseError perr;
  std::optional<xml::Document> doc = xml::parse(bytes, &perr);
  if (!doc) {
    const QString where =
        perr.element.isEmpty() ? QString() : QStringLiteral(", <%1>").arg(QString::fromLatin1(perr.element));
    const QString whereEn =
        perr.element.isEmpty() ? QString() : QStringLiteral(", in <%1>").arg(QString::fromLatin1(perr.element));
    refuse(QStringLiteral("第 %1 行%2: %3").arg(QString::number(perr.line), where, perr.reason),
           QStringLiteral("line %1%2: %3").arg(QString::number(perr.line), whereEn, perr.reason));
    return std::nullopt;
  }
  // A root with no child is refused here, so both loaders may dereference firstChild without a
  // check.
  if (!doc->root.firstChild()) {
    const QString line = QString::number(doc->root.line), root = QString::fromLatin1(doc->root.name);
    refuse(QStringLiteral("第 %1 行: 根元素 <%2> 中没有设置元素").arg(line, root),
           QStringLiteral("line %1: the root element <%2> holds no settings element").arg(line, root));
    return std::nullopt;
  }
  return doc;
}

void txmlc::SaveGatewayProfile() {
  const QByteArray bytes = xml::write(profiles::BuildGatewayProfile(fields_));
  const QString folder = folders_.forSaving();
  // The name is "configfile" plus fourteen digits of now_'s time, so the proposed names sort by
  // the time they were made.
  const QString proposed =
      QStringLiteral("configfile") + now_().toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".xml");
  const QString path = dialogs_.saveFile(title("导出配置文件", "Export Gateway Profile", folder),
                                         folder + QLatin1Char('/') + proposed, kFilter);
  // An empty path ends the command with nothing written.
  if (path.isEmpty()) return;
  // WriteProfile has already shown why the write failed.
  if (!WriteProfile(path, bytes)) return;
  ShowFileDone(fields_, captions_, Txt::TxtFileSaved, path);
  dialogs_.messageBox(kSaveComplete);
}

void txmlc::LoadGatewayProfile() {
  const QString folder = folders_.forLoading();
  const QString path = dialogs_.openFile(title("载入配置文件", "Load Gateway Profile", folder), folder, kFilter);
  if (path.isEmpty()) return;
  const QString shown = QDir::toNativeSeparators(path);

  const auto refuse = [&](const QString& cn, const QString& en) { RefuseProfile(path, cn, en); };
  const std::optional<xml::Document> doc = ReadProfile(path);
  if (!doc) return;
  // Never null: ReadProfile refused any root without a child.
  const xml::Element* settings = doc->root.firstChild();

  // A file of another kind would wipe the pages and then stop at the first
  // key; it is refused while the pages still hold their values.
  const QString settingsName = QString::fromLatin1(settings->name);
  switch (profiles::IdentifySettings(*settings)) {
    case profiles::SettingsKind::Gateway:
      break;
    case profiles::SettingsKind::Terminal:
      refuse(QStringLiteral("这是终端配置文件 (设置元素 <%1>), 不是网关配置文件; 请用 \"载入终端配置信息\" 载入")
                 .arg(settingsName),
             QStringLiteral("it is a terminal profile (settings element <%1>), not a gateway profile; load it with "
                            "\"Load KX-TH setting\"")
                 .arg(settingsName));
      return;
    case profiles::SettingsKind::Other:
      refuse(QStringLiteral("这不是网关配置文件: 设置元素 <%1> 中没有任何网关配置的键").arg(settingsName),
             QStringLiteral("it is not a gateway profile: its settings element <%1> holds none of the gateway "
                            "profile's keys")
                 .arg(settingsName));
      return;
  }

  // Without a reset_ the pages are not cleared, and the file's keys land over the values they
  // already hold.
  if (reset_) reset_(fields_);
  // The apply stops at the first bad key, and the fields before it already hold the file's values,
  // hence the "in part" message below.
  const std::optional<profiles::ApplyError> err = profiles::ApplyGatewayProfile(*settings, fields_);
  if (err) {
    // A missing key is reported as such; otherwise the reason is followed by the file's text for
    // that key.
    const QString whatEn = err->missing ? QStringLiteral("the key is missing")
                                        : QStringLiteral("%1 (\"%2\")").arg(err->reason, err->value);
    const QString whatCn =
        err->missing ? QStringLiteral("缺少此键") : QStringLiteral("%1 (\"%2\")").arg(err->reason, err->value);
    dialogs_.errorBox(pick(
        QStringLiteral("配置文件 \"%1\" 只载入了一部分: 第 %2 行, 键 \"%3\": %4。此键之前的字段已取文件中的值, "
                       "此键及其后的键未载入。")
            .arg(shown, QString::number(err->line), err->key, whatCn),
        QStringLiteral("The profile \"%1\" was loaded only in part: line %2, key \"%3\": %4. The fields before this "
                       "key hold the file's values; this key and the keys after it were not loaded.")
            .arg(shown, QString::number(err->line), err->key, whatEn)));
    return;
  }
  // The file's values stay in the fields to be put right there; saving the
  // gateway settings refuses them until then.
  if (const QString fault = params::CheckNumbers(fields_, captions_.lang()); !fault.isEmpty()) {
    dialogs_.errorBox(
        pick(QStringLiteral("配置文件 \"%1\" 已载入, 但其中一个数值网关无法保存: %2。请在写入网关参数前改正。")
                 .arg(shown, fault),
             QStringLiteral("The profile \"%1\" was loaded, but a number in it cannot be kept by the "
                            "gateway: %2. Correct it before saving the gateway settings.")
                 .arg(shown, fault)));
    return;
  }
  // Reached only when every key applied and every number passed CheckNumbers.
  ShowFileDone(fields_, captions_, Txt::TxtFileLoaded, path);
  dialogs_.messageBox(kLoadComplete);
}

}  // namespace gx
