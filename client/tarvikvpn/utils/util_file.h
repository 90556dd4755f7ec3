// Whole small files.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarvikvpn::UtilFile {

// None when the file is missing or cannot be read.
std::optional<QString> readFileContent(const QString& path);

// Replaces the file in one step, making its folder if need be. Only its owner may read it.
bool writePrivateFile(const QString& path, const QByteArray& content);

}  // namespace tarvikvpn::UtilFile
