// The open-file dialogs' filter list in the form QFileDialog takes: each entry's label followed
// by its patterns in parentheses ("JPEG (*.jpg,*.jpeg,*.jpe) (*.jpg *.jpeg *.jpe)").
// User interface thread.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

namespace tamo {

// One filter entry: `label`, then the ";"-separated `patterns` as QFileDialog reads them.
QString NameFilter(std::string_view label, std::string_view patterns);

// The picture filter table, "All supported files " first.
QStringList PictureNameFilters();

}  // namespace tamo
