/*
 * Arranges one scene per test on a fresh stage for each language, lets it settle, and saves a
 * picture of the window if a folder is given.
 */
#include "tests/client/tarvikvpn/gallery/gallery.h"

#include <QDir>
#include <QTest>

namespace tarvikvpn::testing {

TEST_P(Gallery, Draws) {
  const QString folder = qEnvironmentVariable("TARVIK_PICTURES");
  for (const Locale& locale : L10n::all()) {
    Stage stage;
    stage.blocs.setting.setCurrentLocale(locale);
    stage.signIn();
    GetParam().arrange(stage);
    stage.ui.settle();
    if (folder.isEmpty()) continue;

    // Takes the pointer away, and lets colours and knobs come to rest.
    QTest::mouseMove(&stage.app.window(), {1, 1});
    // Real time must pass here, since the animations run on it.
    QTest::qWait(400);
    QDir().mkpath(folder);
    const QString file = QString("%1/%2.%3.png").arg(folder, GetParam().name, locale.language());
    EXPECT_TRUE(stage.app.window().grabWindow().save(file));
  }
}

}  // namespace tarvikvpn::testing
