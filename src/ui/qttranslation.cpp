// Qt's own texts in the window's language: the Yes, No, OK and Cancel of the
// questions and the file dialogs' captions come from Qt's translations, not
// from the caption tables; without them a Chinese window asks in English.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "base/captionset.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {
// Loads Qt's catalogue for lang into translator; false where the system has none (or for English).
bool loadQtCatalogue(QTranslator& translator, Lang lang) {
  if (lang != Lang::Chinese) return false;
  return translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
}  // namespace

void wireQtTranslation(TForm1& form, const Captions& captions) {
  auto* translator = new QTranslator(&form);
  auto follow = [translator, &captions] {
    QCoreApplication::removeTranslator(translator);
    if (loadQtCatalogue(*translator, captions.lang())) QCoreApplication::installTranslator(translator);
  };
  follow();
  QObject::connect(&form, &TForm1::captionsApplied, translator, follow);
}

}  // namespace gx::ui
