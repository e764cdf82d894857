#include "app/dialogs/name_filters.h"

#include "shell/picture_scan.h"

namespace tamo {

QString NameFilter(std::string_view label, std::string_view patterns) {
  QString list = QString::fromUtf8(patterns.data(), static_cast<qsizetype>(patterns.size()));
  list.replace(QLatin1Char(';'), QLatin1Char(' '));
  // QFileDialog takes the last parenthesised group as the patterns, so a label that has its
  // own parentheses keeps them.
  return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())) +
         QStringLiteral(" (") + list + QLatin1Char(')');
}

QStringList PictureNameFilters() {
  QStringList filters;
  for (const PictureFileFilter& f : PictureFileFilters()) {
    filters << NameFilter(f.label, f.patterns);
  }
  return filters;
}

}  // namespace tamo
