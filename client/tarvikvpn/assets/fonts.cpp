#include "client/tarvikvpn/assets/fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

namespace tarvikvpn {

void installFonts() {
  static bool installed = false;
  if (std::exchange(installed, true)) return;

  for (const QFileInfo& file : QDir(":/assets/fonts").entryInfoList()) {
    QFontDatabase::addApplicationFont(file.filePath());
  }
  // Persian words also turn up among English ones: in the language list, and in texts of the service.
  QFont::insertSubstitution("Inter", "Vazirmatn");
  QGuiApplication::setFont(QFont("Inter"));
}

}  // namespace tarvikvpn
