#include "tests/client/tarvikvpn/ui/driver.h"

#include <QGuiApplication>
#include <QTest>
#include <cmath>
#include <map>

namespace tarvikvpn::testing {
namespace {

// Later children lie on top, so they are tried first.
QQuickItem* search(QQuickItem* item, QStringList names) {
  if (!item->isVisible()) return nullptr;
  // The item of a popup has the popup as its parent object.
  const bool isPopup = item->inherits("QQuickPopupItem");
  if ((isPopup ? item->parent() : item)->objectName() == names.first()) names.removeFirst();
  if (names.isEmpty()) return item;

  std::multimap<qreal, QQuickItem*> children;
  for (QQuickItem* child : item->childItems()) children.emplace(child->z(), child);
  for (auto child = children.crbegin(); child != children.crend(); ++child) {
    if (QQuickItem* found = search(child->second, names)) return found;
  }
  return nullptr;
}

// What the window shows of the item, in its coordinates: the item cut by every ancestor that clips, and by
// the window. Events outside it do not reach the item.
QRectF visiblePart(const QQuickItem* item) {
  if (!item) return {};
  QRectF part = item->mapRectToScene(item->boundingRect());
  for (const QQuickItem* frame = item->parentItem(); frame; frame = frame->parentItem()) {
    if (frame->clip() || !frame->parentItem()) part &= frame->mapRectToScene(frame->boundingRect());
  }
  return part;
}

void waitUntil(const std::function<bool()>& condition, const std::function<QString()>& complaint) {
  try {
    eventually(condition);
  } catch (const std::runtime_error&) {
    throw std::runtime_error(complaint().toStdString());
  }
}

void failOnWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // These are about the machine: no login session, window functions that the offscreen platform lacks, and
  // calls of Windows that Wine has not implemented.
  if (message.startsWith("QStandardPaths:") || message.startsWith("This plugin does not support") ||
      message.endsWith("(Call not implemented.)")) {
    return;
  }
  ADD_FAILURE() << "Qt warns: " << message.toStdString();
}

}  // namespace

Gui::Gui() {
  if (QCoreApplication::instance()) return;
#ifndef Q_OS_WIN
  // On Windows the driven app runs under Wine, on a screen that the tests photograph.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  qputenv("QML_DISABLE_DISK_CACHE", "1");
  static int argc = 1;
  static char name[] = "tarvikvpn";
  static char* argv[] = {name, nullptr};
  // Never destroyed: by the time that statics go, Qt's own are gone.
  new QGuiApplication(argc, argv);
}

WarningsFail::WarningsFail() : previous_(qInstallMessageHandler(failOnWarning)) {}

WarningsFail::~WarningsFail() { qInstallMessageHandler(previous_); }

QQuickItem* Driver::find(const QString& path) const {
  return search(app_.window().contentItem(), path.split('/'));
}

QVariant Driver::property(const QString& path, const char* name) const {
  const QQuickItem* item = find(path);
  return item ? item->property(name) : QVariant();
}

QPoint Driver::centerOf(const QString& path) const {
  const QQuickItem* item = find(path);
  return item ? item->mapToScene(item->boundingRect().center()).toPoint() : QPoint(-1, -1);
}

QStringList Driver::routes() const {
  QStringList names;
  for (const Screen* screen : app_.navigator().screens()) {
    names.append(screen->route().isEmpty() ? screen->name() : screen->route());
  }
  return names;
}

void Driver::waitFor(const QString& path) const {
  waitUntil([&] { return shows(path); }, [&] { return path + " does not show"; });
}

void Driver::waitForRoutes(const QStringList& expected) const {
  waitUntil([&] { return routes() == expected; },
            [&] { return "the routes are " + routes().join(' ') + ", not " + expected.join(' '); });
  settle();
}

void Driver::waitForText(const QString& path, const QString& expected) const {
  waitUntil([&] { return shows(path) && text(path) == expected; },
            [&] { return QString("%1 reads '%2', not '%3'").arg(path, text(path), expected); });
}

void Driver::settle() const {
  const QQuickItem* host = find("routeHost");
  const auto popupsRest = [&] {
    // A dialog is released once its popup has gone.
    if (app_.navigator().findChildren<Dialog*>().size() != app_.navigator().dialogs().size()) return false;
    return std::ranges::all_of(app_.navigator().dialogs(), [&](const Dialog* dialog) {
      const QQuickItem* popup = find(dialog->name());
      return popup && popup->parent()->property("opened").toBool();
    });
  };
  eventually([&] { return !host->property("busy").toBool() && popupsRest(); });
  // Layouts take effect with the next frame.
  app_.window().grabWindow();
}

QPoint Driver::reach(const QString& path) const {
  // A row that is sliding open keeps its place while its clip grows, so its whole visible part has to stand.
  QRectF part;
  const auto standsInView = [&] {
    settle();
    const QRectF before = visiblePart(find(path));
    QTest::qWait(30);
    app_.window().grabWindow();
    const QQuickItem* item = find(path);
    part = visiblePart(item);
    return item && part.contains(item->mapToScene(item->boundingRect().center())) && part == before;
  };
  waitUntil(standsInView, [&] { return path + " is not in view"; });
  // Rounded down, as the point rounded to the nearest pixel can lie just past an edge that cuts the item.
  return {int(std::floor(part.center().x())), int(std::floor(part.center().y()))};
}

void Driver::click(const QString& path) { clickAt(reach(path)); }

void Driver::type(const QString& path, const QString& text) {
  // A person waits for a toast or the busy ring to go before typing; the window would drop the keys.
  waitUntil([&] { return !app_.overlay().blocksInput(); },
            [] { return QString("the window takes no input"); });
  click(path);
  press(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_Backspace);
  for (const QChar letter : text) QTest::keyClick(&app_.window(), letter.toLatin1());
}

void Driver::drag(const QString& path, QPoint distance) {
  constexpr int kSteps = 12;
  const QPoint start = reach(path);
  QTest::mousePress(&app_.window(), Qt::LeftButton, {}, start);
  for (int step = 1; step <= kSteps; ++step) {
    QTest::mouseMove(&app_.window(), start + distance * step / kSteps, 20);
    QTest::qWait(10);
  }
  QTest::mouseRelease(&app_.window(), Qt::LeftButton, {}, start + distance, 200);
}

void Driver::clickAt(QPoint position, Qt::MouseButton button) {
  QTest::mouseClick(&app_.window(), button, {}, position);
}

void Driver::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(&app_.window(), key, modifiers);
}

}  // namespace tarvikvpn::testing

// The font library keeps its tables until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }
