// Lists the locations. It connects to none of them: it closes with the chosen api::Group as its result.
#pragma once

#include <QQuickItem>

#include "client/tarvikvpn/routes/screen.h"
#include "client/tarvikvpn/widget/rows_model.h"

namespace tarvikvpn {

class LocationScreen : public Screen {
  Q_OBJECT
  Q_PROPERTY(QAbstractItemModel* countries READ countries CONSTANT)
  Q_PROPERTY(QAbstractItemModel* favorites READ favorites CONSTANT)
  Q_PROPERTY(QAbstractItemModel* recents READ recents CONSTANT)
  // Whether the ad plug-in's banner is ready to be shown above the countries.
  Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY changed)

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

 private:
  void updateRows();

  RowsModel countries_;
  RowsModel favorites_;
  RowsModel recents_;
};

}  // namespace tarvikvpn
