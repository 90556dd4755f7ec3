// The floating title of the country list: the name of the country whose section lies under the list's top
// edge. It works from the fixed heights of headers and group rows, so that a scroll change costs the same
// however long the list, and moves by at most one country per change.
#pragma once

#include <QList>
#include <QString>

#include "client/tarvikvpn/models/locations.h"

namespace tarvikvpn {

// One country's section, in scroll offsets.
struct HoverOffsetInfo {
  QString prevTitle;
  double startOffset = 0;
  double endOffset = 0;
  // Scrolling back up beyond this leaves the section for the one before it.
  double backOffset = 0;
  // Whether the section was counted open.
  bool expend = false;

  bool operator==(const HoverOffsetInfo&) const = default;
  QString toString() const;
};

class FloatingTitle {
 public:
  static constexpr double kHeaderHeight = 62;
  static constexpr double kRowHeight = 62;

  // Counts the country at `index` as `expanded`. The others keep how they were counted while the number of
  // countries stays; otherwise the table starts anew from the countries' own flags.
  void compute(const QList<ServerCountryGroup>& countries, qsizetype index, bool expanded);
  // Follows the list's scroll offset. True when the title's text or visibility may have changed.
  bool scrolled(double offset);

  bool visible() const { return visible_; }
  const QString& text() const { return text_; }
  const QList<HoverOffsetInfo>& table() const { return table_; }
  qsizetype index() const { return index_; }

 private:
  void apply(const QString& title, double inSection);

  QList<HoverOffsetInfo> table_;
  qsizetype index_ = 0;
  bool visible_ = false;
  QString text_;
  double lastOffset_ = 0;
  double inSection_ = 0;
};

}  // namespace tarvikvpn
