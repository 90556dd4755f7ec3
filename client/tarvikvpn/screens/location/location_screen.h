// Lists the locations. It connects to none of them: it closes with the chosen api::Group as its result.
#pragma once

#include <QQuickItem>

#include "client/tarvikvpn/routes/screen.h"
#include "client/tarvikvpn/screens/location/floating_title.h"
#include "client/tarvikvpn/widget/rows_model.h"

namespace tarvikvpn {

class LocationScreen : public Screen {
  Q_OBJECT
  Q_PROPERTY(QAbstractItemModel* countries READ countries CONSTANT)
  Q_PROPERTY(QAbstractItemModel* favorites READ favorites CONSTANT)
  Q_PROPERTY(QAbstractItemModel* recents READ recents CONSTANT)
  // Whether the ad plug-in's banner is ready to be shown above the countries.
  Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY changed)
  // The name of the country at the top of the scrolled country list, and whether to show it.
  Q_PROPERTY(QString floatingTitle READ floatingTitle NOTIFY floatingTitleChanged)
  Q_PROPERTY(bool showsFloatingTitle READ showsFloatingTitle NOTIFY floatingTitleChanged)

 public:
  explicit LocationScreen(const ScreenContext& context);

  QString motion() const override { return "slide"; }

  RowsModel* countries() { return &countries_; }
  RowsModel* favorites() { return &favorites_; }
  RowsModel* recents() { return &recents_; }

  Q_INVOKABLE void toggleCountry(const QString& name);
  Q_INVOKABLE void toggleFavorite(const QString& groupId);
  Q_INVOKABLE void choose(const QString& groupId);
  bool showsBanner() const;
  // Puts the plug-in's banner view into the box.
  Q_INVOKABLE void placeBanner(QQuickItem* box);

  QString floatingTitle() const { return title_.text(); }
  bool showsFloatingTitle() const { return title_.visible(); }
  // The country list's scroll offset, from the top of its first header.
  Q_INVOKABLE void scrolled(double offset);
  const FloatingTitle& title() const { return title_; }

 signals:
  void floatingTitleChanged();

 private:
  void updateRows();
  // Counts the country at `index` as `expanded`, in the state holder and in the title's table.
  void expandCountry(qsizetype index, bool expanded);

  RowsModel countries_;
  RowsModel favorites_;
  RowsModel recents_;
  FloatingTitle title_;
  // A list of no countries shows no title.
  bool followsScrolling_ = false;
};

}  // namespace tarvikvpn
