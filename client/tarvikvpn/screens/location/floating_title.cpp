#include "client/tarvikvpn/screens/location/floating_title.h"

#include <algorithm>
#include <cmath>

namespace tarvikvpn {
namespace {

// An offset is a real, and shows as one even when it is whole.
QString realText(double value) {
  const QString text = QString::number(value, 'g', 15);
  return std::isfinite(value) && value == std::trunc(value) ? text + ".0" : text;
}

}  // namespace

QString HoverOffsetInfo::toString() const {
  return "HoverOffsetInfo{prevTitle: " + prevTitle + ", startOffset: " + realText(startOffset) +
         ", endOffset: " + realText(endOffset) + ", expend:" + (expend ? "true" : "false") + "}";
}

void FloatingTitle::compute(const QList<ServerCountryGroup>& countries, qsizetype index, bool expanded) {
  const bool replacing = table_.size() == countries.size();
  if (!replacing) table_ = QList<HoverOffsetInfo>(countries.size());
  double start = 0;
  for (qsizetype i = 0; i < countries.size(); ++i) {
    const ServerCountryGroup& country = countries[i];
    HoverOffsetInfo& entry = table_[i];
    const bool open = i == index ? expanded : replacing ? entry.expend : country.expand;
    const double end = start + kHeaderHeight + (open ? kRowHeight * double(country.groups.size()) : 0);
    entry = {.prevTitle = replacing ? entry.prevTitle : country.country,
             .startOffset = start,
             .endOffset = end,
             .backOffset = start,
             .expend = open};
    start = end;
  }
}

bool FloatingTitle::scrolled(double offset) {
  const bool wasVisible = visible_;
  visible_ = offset > 0;
  const double previous = lastOffset_;
  lastOffset_ = offset;
  if (index_ >= table_.size()) return visible_ != wasVisible;
  const HoverOffsetInfo entry = table_[index_];
  if (offset - previous > 0) {
    if (offset < entry.startOffset) {
      if (inSection_ == 0) return visible_ != wasVisible;
      apply(entry.prevTitle, 0);
    } else if (offset > entry.endOffset) {
      index_ = std::min(index_ + 1, table_.size() - 1);
      apply(entry.prevTitle, 0);
    } else {
      apply(entry.prevTitle, offset - entry.startOffset);
    }
  } else if (entry.startOffset <= offset && offset <= entry.endOffset) {
    apply(entry.prevTitle, offset - entry.startOffset);
  } else if (offset >= entry.backOffset) {
    if (inSection_ == 0) return visible_ != wasVisible;
    apply(entry.prevTitle, 0);
  } else {
    index_ = std::max<qsizetype>(index_ - 1, 0);
    apply(entry.prevTitle, 0);
  }
  return true;
}

void FloatingTitle::apply(const QString& title, double inSection) {
  text_ = title;
  inSection_ = inSection;
}

}  // namespace tarvikvpn
